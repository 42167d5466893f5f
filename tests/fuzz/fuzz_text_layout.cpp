// Feeds arbitrary bytes as a text to the two-font layout (line breaks between CJK characters,
// at spaces, inside over-long words) and paints it, at a wrap width taken from the input.
#include <cstddef>
#include <cstdint>
#include <string>

#include <SDL_ttf.h>

#include "platform/FallbackText.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace {
TTF_Font* g_font = nullptr;
TTF_Font* g_fallback = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bw::Log::setLevel(bw::LogLevel::Off);
    if (TTF_Init() != 0) return 0;
    bw::Files files;
    g_font = TTF_OpenFont(files.fullPath("fonts/my_ttf.ttf").c_str(), 14);
    g_fallback = TTF_OpenFont(bw::FallbackText::kSystemFont, 14);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!g_font || !g_fallback || size < 1) return 0;
    const int wrap = data[0];  // 0: only at line breaks
    const std::string text(reinterpret_cast<const char*>(data + 1), std::min<size_t>(size - 1, 400));
    const bw::FallbackText::Layout layout = bw::FallbackText::layout(g_font, g_fallback, text, wrap, bw::HAlign::Center);
    bw::ImageData out;
    bw::FallbackText::paint(layout, g_font, g_fallback, g_font, g_fallback, {255, 255, 255}, 1, out);
    bw::FallbackText::missingGlyphs(g_font, g_fallback, text);
    return 0;
}
