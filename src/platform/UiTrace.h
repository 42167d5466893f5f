// UiTrace: the interface's trace lines for tests and designers (--trace-ui): "key: ACTION",
// "tooltip: WHAT ID", "card: enemy ID", "refused: REASON". Off unless switched on; one line each,
// flushed at once so a test reading the output sees it in order with the other traces.
#pragma once

#include <functional>
#include <string>

namespace bw {

class UiTrace {
public:
    static void setEnabled(bool on) { s_enabled = on; }
    static bool enabled() { return s_enabled; }
    // Prints "KIND: TEXT" when on, and hands it to the observer (tests) if one is set.
    static void line(const char* kind, const std::string& text);
    static void setObserver(std::function<void(const std::string& line)> fn) { observer() = std::move(fn); }

private:
    static std::function<void(const std::string&)>& observer();
    static inline bool s_enabled = false;
};

} // namespace bw
