// Feeds arbitrary bytes to the window settings reader; whatever it accepts must be in range and
// must come back unchanged through the text the game writes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Log.h"
#include "platform/WindowSettings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bw::Log::setLevel(bw::LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    bw::WindowPlacement placement;
    std::string reason;
    if (!bw::WindowSettings::parse(text, placement, reason)) {
        if (reason.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    if (placement.width < 64 || placement.height < 64 || placement.width > 32768 || placement.height > 32768)
        __builtin_trap();
    bw::WindowSettings settings("");
    settings.setPlacement(placement);
    bw::WindowPlacement again;
    if (!bw::WindowSettings::parse(settings.serialize(), again, reason) || !(again == placement)) __builtin_trap();
    return 0;
}
