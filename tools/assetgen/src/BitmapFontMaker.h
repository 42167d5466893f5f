// BitmapFontMaker: bitmap fonts for numbers (AngelCode BMFont text format, one PNG page) drawn
// from the bold TTF through cairo-ft: digits and a few symbols, gold or white with a dark
// outline, for the bitmap-font labels of the layouts ("fonts/digits_gold.fnt", "fonts/digits_white.fnt").
#pragma once

#include <filesystem>
#include <string>

namespace bw::art {

class ArtOutput;

class BitmapFontMaker {
public:
    static constexpr const char* kGlyphs = "0123456789+-x/:%$.,";
    // Adds both fonts; does nothing (with a message) when the TTF cannot be opened.
    static void describe(ArtOutput& out, const std::filesystem::path& ttf);
};

} // namespace bw::art
