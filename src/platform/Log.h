// Log: the engine's debug log with levels. Lines go to stderr (and to an optional sink, which
// tests use to check messages). Game code writes its messages exactly as they should read.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>

namespace bw {

enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3, Off = 4 };

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void setLevel(LogLevel level);
    static LogLevel level();
    // Parses "debug", "info", "warn", "error" or "off"; returns false for anything else.
    static bool parseLevel(const std::string& text, LogLevel& out);

    // A sink sees every line at or above the level, as well as stderr. Pass nullptr to remove it.
    static void setSink(Sink sink);

    static void write(LogLevel level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    static void writev(LogLevel level, const char* fmt, va_list args);
};

#define BW_LOG_DEBUG(...) ::bw::Log::write(::bw::LogLevel::Debug, __VA_ARGS__)
#define BW_LOG_INFO(...) ::bw::Log::write(::bw::LogLevel::Info, __VA_ARGS__)
#define BW_LOG_WARN(...) ::bw::Log::write(::bw::LogLevel::Warn, __VA_ARGS__)
#define BW_LOG_ERROR(...) ::bw::Log::write(::bw::LogLevel::Error, __VA_ARGS__)

} // namespace bw
