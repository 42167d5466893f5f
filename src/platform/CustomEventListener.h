// CustomEventListener: a custom event by name ("enemyDead", "nextRound", ...).
#pragma once

#include <functional>
#include <string>

#include "platform/Event.h"
#include "platform/EventListener.h"

namespace bw {

class CustomEventListener : public EventListener {
public:
    CustomEventListener(std::string eventName, std::function<void(CustomEvent&)> fn)
        : EventListener(Kind::Custom), m_eventName(std::move(eventName)), onEvent(std::move(fn)) {}
    static Rc<CustomEventListener> create(std::string eventName, std::function<void(CustomEvent&)> fn) {
        return makeRc<CustomEventListener>(std::move(eventName), std::move(fn));
    }
    // EventDispatcher compares this name exactly to choose listeners, and it stays fixed after
    // construction.
    const std::string& eventName() const { return m_eventName; }

private:
    std::string m_eventName;

public:
    // May be empty, as the dispatcher tests it before the call. It can call stopPropagation() on
    // the event to keep later listeners from getting it.
    std::function<void(CustomEvent&)> onEvent;
};

} // namespace bw
