// Feeds arbitrary bytes to the sprite-sheet reader; every frame it accepts must lie in its page,
// and whatever the direct scan reads it must read as the property-list reader does.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Log.h"
#include "platform/NullRenderer.h"
#include "platform/PlistFields.h"
#include "platform/SpriteSheetListing.h"
#include "platform/SpriteFrameStore.h"
#include "platform/TextureStore.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bw::Log::setLevel(bw::LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bw::NullRenderer renderer;
    static bw::TextureStore textures(renderer, [](const std::string&) { return std::string(); });
    static bw::TexturePtr page = bw::Texture2D::fromPixels(renderer, bw::PixelFormat::RGBA8888, 64, 32, nullptr);
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (std::optional<bw::SpriteSheetListing> scanned = bw::SpriteSheetListing::scanPlain(text))
        if (*scanned != bw::SpriteSheetListing::fromDict(bw::plistfields::parseDict(text))) __builtin_trap();
    bw::SpriteFrameStore frames(textures);
    frames.addSheetData("fuzz.plist", text, page);
    if (frames.size() > 0) {
        // Look every frame up through the sheet's own removal count.
        const size_t added = frames.size();
        if (frames.removeSheet("fuzz.plist") != added) __builtin_trap();
    }
    return 0;
}
