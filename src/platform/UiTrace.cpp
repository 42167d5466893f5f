/*
 * Hands a trace line to the observer even while tracing is off, and prints it only when tracing is
 * on.
 */
#include "platform/UiTrace.h"

#include <cstdio>

namespace bw {

std::function<void(const std::string&)>& UiTrace::observer() {
    static std::function<void(const std::string&)> fn;
    return fn;
}

void UiTrace::line(const char* kind, const std::string& text) {
    if (observer()) observer()(std::string(kind) + ": " + text);
    if (!s_enabled) return;
    std::printf("%s: %s\n", kind, text.c_str());
    std::fflush(stdout);
}

} // namespace bw
