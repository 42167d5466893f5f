// FallbackText: lays out and renders text whose glyphs come from two fonts, glyph by glyph: the
// label's own font where it has the glyph, else the fallback (a CJK font for Chinese and
// Japanese). Lines wrap at spaces and between CJK characters (never before closing punctuation
// nor after an opening bracket). Text the label's font covers alone never comes here, so its
// pictures stay exactly those SDL_ttf's own wrapped rendering gives.
#pragma once

#include "platform/TextAlignment.h"
#include "platform/Texture2D.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace bw {

class FallbackText {
public:
    // The fallback font by name through the data folders; on the desktop the font package's file
    // when the data folders have none.
    static constexpr const char* kFontName = "fonts/wqy-microhei.ttc";
    static constexpr const char* kSystemFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

    static std::vector<uint32_t> decodeUtf8(const std::string& text);
    // True when some character (other than a line break) is not in the font.
    static bool needsFallback(TTF_Font* font, const std::string& text);
    // Characters neither font has (they would show as boxes).
    static std::vector<uint32_t> missingGlyphs(TTF_Font* font, TTF_Font* fallback, const std::string& text);

    struct Run {
        std::string utf8;
        int font = 0;  // 0: the label's font, 1: the fallback
        int x = 0;
        int line = 0;
    };
    struct Layout {
        std::vector<Run> runs;
        std::vector<int> lineWidths;
        int width = 0;
        int lineSkip = 0;
        int ascent = 0;
    };
    // Wraps at wrapWidth pixels (0: only at line breaks) and aligns each line within the widest.
    static Layout layout(TTF_Font* font, TTF_Font* fallback, const std::string& text, int wrapWidth, HAlign align);
    // Paints a layout with fonts (the same two, or their outlined twins) into straight-alpha RGBA,
    // the image being pad pixels larger on every side than the layout. False when SDL_ttf refuses.
    static bool paint(const Layout& layout, TTF_Font* font, TTF_Font* fallback, TTF_Font* metricsFont,
                      TTF_Font* metricsFallback, Color3 color, int pad, ImageData& out);
};

} // namespace bw
