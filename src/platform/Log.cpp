/*
 * Formats printf-style messages, drops those below the current level and passes the rest to stderr
 * and the sink. write only wraps its arguments for writev, which does the work. One mutex guards
 * the level and the sink and keeps lines from mixing.
 */
#include "platform/Log.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace bw {
namespace {

struct LogState {
    std::mutex mutex;
    LogLevel level = LogLevel::Info;
    Log::Sink sink;
};

// Built on first use, so logging works even from the constructors of other static objects.
LogState& state() {
    static LogState s;
    return s;
}

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warn: return "warn";
    case LogLevel::Error: return "error";
    case LogLevel::Off: return "off";
    }
    return "?";
}

} // namespace

void Log::setLevel(LogLevel level) {
    std::lock_guard lock(state().mutex);
    state().level = level;
}

LogLevel Log::level() {
    std::lock_guard lock(state().mutex);
    return state().level;
}

// Matching is exact and case-sensitive; out is untouched on failure.
bool Log::parseLevel(const std::string& text, LogLevel& out) {
    static const std::pair<const char*, LogLevel> names[] = {
        {"debug", LogLevel::Debug}, {"info", LogLevel::Info}, {"warn", LogLevel::Warn},
        {"error", LogLevel::Error}, {"off", LogLevel::Off}};
    for (const auto& [name, value] : names) {
        if (text == name) {
            out = value;
            return true;
        }
    }
    return false;
}

void Log::setSink(Sink sink) {
    std::lock_guard lock(state().mutex);
    state().sink = std::move(sink);
}

void Log::write(LogLevel level, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    writev(level, fmt, args);
    va_end(args);
}

void Log::writev(LogLevel level, const char* fmt, va_list args) {
    char small[512];
    va_list copy;
    // A va_list can be walked only once, and a long message needs a second pass.
    va_copy(copy, args);
    int needed = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    std::string line;
    if (needed < 0) {
        line = fmt;
    } else if (static_cast<size_t>(needed) < sizeof small) {
        line.assign(small, static_cast<size_t>(needed));
    } else {
        std::vector<char> big(static_cast<size_t>(needed) + 1);
        std::vsnprintf(big.data(), big.size(), fmt, args);
        line.assign(big.data(), static_cast<size_t>(needed));
    }

    Sink sink;
    {
        std::lock_guard lock(state().mutex);
        if (level < state().level) return;
        sink = state().sink;
        std::fprintf(stderr, "[%s] %s\n", levelName(level), line.c_str());
    }
    // Called on a copy after the mutex is released, so a sink may itself log or call setSink
    // without deadlocking.
    if (sink) sink(level, line);
}

} // namespace bw
