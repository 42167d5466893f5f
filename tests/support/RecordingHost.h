// RecordingHost: a host for tests. Records every static call (found or not), answers what a test
// sets, and can run a host call-back on another thread the way a real host would.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "host/HostBridge.h"

namespace bw::test {

class RecordingHost : public HostBridge {
public:
    struct Call {
        std::string className, method, signature;
        std::vector<HostValue> args;
        bool found = false;
    };

    // Makes a method exist; a call answers `result` (monostate for void methods).
    void answer(const std::string& className, const std::string& method, const std::string& signature,
                HostValue result = {}) {
        m_classes.push_back(className);
        m_answers[{className, method, signature}] = std::move(result);
    }
    void addClass(const std::string& className) { m_classes.push_back(className); }

    bool hasClass(const std::string& className) const override {
        for (const auto& c : m_classes)
            if (c == className) return true;
        return false;
    }

    std::optional<HostValue> callStatic(const std::string& className, const std::string& method,
                                        const std::string& signature, const std::vector<HostValue>& args) override {
        std::lock_guard lock(m_mutex);
        auto it = m_answers.find({className, method, signature});
        bool found = it != m_answers.end() && argumentsFit(signature, args);
        m_calls.push_back({className, method, signature, args, found});
        if (!found) return std::nullopt;
        return it->second;
    }

    std::vector<Call> calls() const {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    std::vector<Call> callsOf(const std::string& method) const {
        std::vector<Call> out;
        for (auto& c : calls())
            if (c.method == method) out.push_back(c);
        return out;
    }
    void clearCalls() {
        std::lock_guard lock(m_mutex);
        m_calls.clear();
    }

    // Runs fn on a separate thread and waits for it (a host thread delivering a call-back).
    template <class Fn>
    static std::thread::id runOnHostThread(Fn fn) {
        std::thread::id id;
        std::thread t([&] {
            id = std::this_thread::get_id();
            fn();
        });
        t.join();
        return id;
    }

private:
    mutable std::mutex m_mutex;
    std::map<std::tuple<std::string, std::string, std::string>, HostValue> m_answers;
    std::vector<std::string> m_classes;
    std::vector<Call> m_calls;
};

} // namespace bw::test
