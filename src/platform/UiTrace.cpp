#include "platform/UiTrace.h"

#include <cstdio>

namespace bw {

void UiTrace::line(const char* kind, const std::string& text) {
    if (!s_enabled) return;
    std::printf("%s: %s\n", kind, text.c_str());
    std::fflush(stdout);
}

} // namespace bw
