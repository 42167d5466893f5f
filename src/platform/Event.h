// Event: what a listener receives besides its data; a listener may stop its propagation.
#pragma once

#include <string>

namespace bw {

class Event {
public:
    virtual ~Event() = default;
    void stopPropagation() { m_stopped = true; }
    bool isStopped() const { return m_stopped; }

private:
    bool m_stopped = false;
};

// A named custom event with an optional pointer to user data (owned by the poster).
class CustomEvent : public Event {
public:
    CustomEvent(std::string name, void* userData) : m_name(std::move(name)), m_userData(userData) {}
    const std::string& name() const { return m_name; }
    void* userData() const { return m_userData; }

private:
    std::string m_name;
    void* m_userData;
};

} // namespace bw
