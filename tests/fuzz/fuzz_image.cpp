// Feeds arbitrary bytes to the picture decoder: it refuses or gives exactly width x height RGBA
// pixels within the limits, and never allocates past them (the size check comes from the header).
#include <cstddef>
#include <cstdint>

#include "platform/ImageCodec.h"
#include "platform/Log.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bw::Log::setLevel(bw::LogLevel::Off);
    bw::ImageCodec::setMaxSide(2048);  // a small GPU: keeps every run well inside the memory limit
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bw::ImageData image;
    std::string error;
    if (!bw::ImageCodec::decodeMemory(data, size, image, error)) {
        check(!error.empty());
        return 0;
    }
    check(image.width > 0 && image.height > 0 && image.width <= 2048 && image.height <= 2048);
    check(image.pixels.size() == size_t(image.width) * size_t(image.height) * 4);
    check(image.premultiplied);
    return 0;
}
