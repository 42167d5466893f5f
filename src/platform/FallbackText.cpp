/*
 * Turns UTF-8 text into code points, gives each one of two fonts, cuts the sequence into lines and
 * groups each line into single-font runs with pixel positions. Painting is a separate step: it
 * renders each run with SDL_ttf and merges the results into one RGBA image, so one layout can be
 * painted again with other fonts. Nothing is kept between calls, and the fonts stay the caller's
 * to close. Lines are index ranges into the decoded glyphs, and measuring and painting turn those
 * ranges back into UTF-8 for SDL_ttf.
 */
#include "platform/FallbackText.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

namespace bw {

namespace {

// The inverse of decodeUtf8 for one code point. 0x3042, for instance, takes the three-byte branch
// and becomes E3 81 82.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Ideographs, kana and full-width forms: a line may break before or after any of them.
bool isCjk(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           (cp >= 0x20000 && cp <= 0x2FFFF);
}

// Never at the start of a line.
bool isClosing(uint32_t cp) {
    // Small kana and the long-vowel mark stand here beside the punctuation. The ASCII marks matter
    // next to a CJK character, because layout does not consult this list for a break after a
    // space.
    static const uint32_t kClosing[] = {0x3001, 0x3002, 0xFF0C, 0xFF0E, 0xFF01, 0xFF1F, 0xFF1A, 0xFF1B, 0xFF09,
                                        0x300D, 0x300F, 0x3011, 0x30FC, 0x30FB, 0x2026, 0x3009, 0x300B, 0x3015,
                                        0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7,
                                        0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087,
                                        '.', ',', '!', '?', ':', ';', ')', '%'};
    return std::find(std::begin(kClosing), std::end(kClosing), cp) != std::end(kClosing);
}

// Never at the end of a line.
bool isOpening(uint32_t cp) {
    return cp == 0x300C || cp == 0x300E || cp == 0x3010 || cp == 0xFF08 || cp == 0x3008 || cp == 0x300A ||
           cp == 0x3014 || cp == '(';
}

// A null font provides nothing, so without a fallback each glyph stays with the label's font.
bool provided(TTF_Font* font, uint32_t cp) { return font && TTF_GlyphIsProvided32(font, cp) != 0; }

struct Glyph {
    uint32_t cp;
    int font;
};

// Width in pixels of the glyphs in [from, to). Each stretch of one font is measured as a whole
// string, so kerning inside it counts; a stretch SDL_ttf cannot measure adds nothing.
int measure(TTF_Font* font, TTF_Font* fallback, const std::vector<Glyph>& glyphs, size_t from, size_t to) {
    int total = 0;
    size_t i = from;
    while (i < to) {
        size_t j = i;
        std::string utf8;
        while (j < to && glyphs[j].font == glyphs[i].font) appendUtf8(utf8, glyphs[j++].cp);
        int w = 0, h = 0;
        if (TTF_SizeUTF8(glyphs[i].font ? fallback : font, utf8.c_str(), &w, &h) == 0) total += w;
        i = j;
    }
    return total;
}

} // namespace

// Malformed input does not stop decoding: each byte that cannot start or complete a sequence
// yields U+FFFD. The bytes E3 81 41 give U+FFFD, U+FFFD and 'A'.
std::vector<uint32_t> FallbackText::decodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const uint32_t lead = s[i];
        size_t extra = 0;
        uint32_t cp = lead;
        if (lead < 0x80) {
            extra = 0;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, cp = lead & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool bad = false;
        for (size_t k = 1; k <= extra && !bad; ++k) {
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80) bad = true;
            else cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Step over the lead byte alone, not the whole expected length, so a valid character right
        // behind a truncated sequence is still read.
        if (bad) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// Also true for a character that neither font has, as only the label's font is asked. Line breaks
// are exempt because layout consumes them and does not draw them.
bool FallbackText::needsFallback(TTF_Font* font, const std::string& text) {
    bool ascii = true;
    for (unsigned char c : text) ascii = ascii && c < 0x80;
    if (ascii) return false;  // the label fonts cover ASCII; most texts stop here
    for (uint32_t cp : decodeUtf8(text))
        if (cp != '\n' && !provided(font, cp)) return true;
    return false;
}

// Each character is listed once, in order of first appearance.
std::vector<uint32_t> FallbackText::missingGlyphs(TTF_Font* font, TTF_Font* fallback, const std::string& text) {
    std::vector<uint32_t> out;
    for (uint32_t cp : decodeUtf8(text))
        if (cp != '\n' && !provided(font, cp) && !provided(fallback, cp) &&
            std::find(out.begin(), out.end(), cp) == out.end())
            out.push_back(cp);
    return out;
}

FallbackText::Layout FallbackText::layout(TTF_Font* font, TTF_Font* fallback, const std::string& text, int wrapWidth,
                                          HAlign align) {
    std::vector<Glyph> glyphs;
    bool usesFallback = false;
    for (uint32_t cp : decodeUtf8(text)) {
        // A glyph neither font has stays with font 0, so the label's own font draws its box.
        const int f = provided(font, cp) || !provided(fallback, cp) ? 0 : 1;
        usesFallback = usesFallback || f == 1;
        glyphs.push_back({cp, f});
    }
    Layout out;
    out.lineSkip = TTF_FontLineSkip(font);
    out.ascent = TTF_FontAscent(font);
    // A line has to hold both fonts on one baseline, so the larger values win: ascents of 20 and
    // 24 put the baseline 24 pixels below the line's top. Text without fallback glyphs keeps the
    // label font's metrics.
    if (usesFallback && fallback) {
        out.lineSkip = std::max(out.lineSkip, TTF_FontLineSkip(fallback));
        out.ascent = std::max(out.ascent, TTF_FontAscent(fallback));
    }

    // Lines as glyph ranges [begin, end), greedy: the last break opportunity before the line
    // overflows ends it; a word wider than the line is cut where it overflows.
    const size_t n = glyphs.size();
    std::vector<std::pair<size_t, size_t>> lines;
    size_t start = 0;
    for (;;) {
        // lastBreak is the index of the glyph that would open the next line; npos means this line
        // has offered no break yet.
        size_t i = start, lastBreak = std::string::npos;
        bool forced = false;
        while (i < n) {
            if (glyphs[i].cp == '\n') {
                forced = true;
                break;
            }
            // The i > start test lets every line take at least one glyph, even one wider than
            // wrapWidth; without it the outer loop would not advance.
            if (wrapWidth > 0 && i > start && measure(font, fallback, glyphs, start, i + 1) > wrapWidth) break;
            ++i;
            if (i < n) {
                const uint32_t before = glyphs[i - 1].cp, after = glyphs[i].cp;
                const bool cjk = (isCjk(before) || isCjk(after)) && !isClosing(after) && !isOpening(before) && after != ' ';
                // In "ab cd" the space at index 2 sets lastBreak to 3. If 'd' overflows, the line
                // ends at 3, is trimmed to [0, 2), and the next one starts at 'c'.
                if (before == ' ' || cjk) lastBreak = i;
            }
        }
        size_t end = i, next = i;
        // The line break itself belongs to no line. Text that ends with one still gets a last,
        // empty line, because the loop goes round again after a forced break.
        if (forced) next = i + 1;
        else if (i < n && lastBreak != std::string::npos) end = next = lastBreak;
        // Trailing spaces are left out of the range so that they do not shift centred or
        // right-aligned lines.
        size_t trimmed = end;
        while (trimmed > start && glyphs[trimmed - 1].cp == ' ') --trimmed;
        lines.push_back({start, trimmed});
        if (!forced && i >= n) break;
        start = next;
        // Spaces are swallowed only after a wrap; those following an explicit line break are kept
        // as indentation.
        if (!forced)
            while (start < n && glyphs[start].cp == ' ') ++start;
    }

    // All widths come first, because aligning any line needs the widest one.
    for (size_t l = 0; l < lines.size(); ++l) {
        const auto [b, e] = lines[l];
        out.lineWidths.push_back(measure(font, fallback, glyphs, b, e));
        out.width = std::max(out.width, out.lineWidths.back());
    }
    for (size_t l = 0; l < lines.size(); ++l) {
        const auto [b, e] = lines[l];
        // With a widest line of 100, a line of 61 starts at 19 when centred and at 39 when
        // right-aligned.
        int x = align == HAlign::Center  ? (out.width - out.lineWidths[l]) / 2
                : align == HAlign::Right ? out.width - out.lineWidths[l]
                                         : 0;
        size_t i = b;
        while (i < e) {
            Run run;
            run.font = glyphs[i].font;
            run.line = int(l);
            run.x = x;
            size_t j = i;
            while (j < e && glyphs[j].font == run.font) appendUtf8(run.utf8, glyphs[j++].cp);
            // The next run starts where this one ends, measured with the same fonts that decided
            // the wrapping.
            x += measure(font, fallback, glyphs, i, j);
            out.runs.push_back(std::move(run));
            i = j;
        }
    }
    if (out.lineWidths.empty()) out.lineWidths.push_back(0);
    return out;
}

bool FallbackText::paint(const Layout& layout, TTF_Font* font, TTF_Font* fallback, TTF_Font* metricsFont,
                         TTF_Font* metricsFallback, Color3 color, int pad, ImageData& out) {
    const int lines = int(layout.lineWidths.size());
    out = {};
    // A width of 100 and two lines of 24 with a pad of 2 give an image of 104 by 52.
    out.width = layout.width + 2 * pad;
    out.height = lines * layout.lineSkip + 2 * pad;
    out.format = PixelFormat::RGBA8888;
    out.premultiplied = false;
    // Empty text is a success with no pixels, not a failure.
    if (out.width <= 0 || out.height <= 0) return true;
    out.pixels.assign(size_t(out.width) * size_t(out.height) * 4, 0);
    SDL_Color c{color.r, color.g, color.b, 255};
    for (const Run& run : layout.runs) {
        if (run.utf8.empty()) continue;
        TTF_Font* f = run.font ? fallback : font;
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, run.utf8.c_str(), c);
        if (!s) return false;
        // RGBA32 means the bytes lie in the order R, G, B, A on any byte order, which the alpha
        // test and the four-byte copy below rely on.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!rgba) return false;
        // Every run sits on the line's common baseline, measured with the plain fonts.
        const int ascent = TTF_FontAscent(run.font ? metricsFallback : metricsFont);
        const int ox = run.x;
        // A font whose ascent is 20 in a layout with ascent 24 is moved down by 4, which brings
        // both fonts to one baseline.
        const int oy = run.line * layout.lineSkip + (layout.ascent - ascent);
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; ++y) {
            const int dy = y + oy;
            if (dy < 0 || dy >= out.height) continue;
            // Rows are found through pitch, since SDL may pad them beyond four bytes per pixel.
            const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
            for (int x = 0; x < rgba->w; ++x) {
                const int dx = x + ox;
                if (dx < 0 || dx >= out.width) continue;
                const uint8_t* p = row + size_t(x) * 4;
                uint8_t* d = &out.pixels[(size_t(dy) * size_t(out.width) + size_t(dx)) * 4];
                // Runs do not overlap much; where they touch, keep the stronger coverage.
                if (p[3] > d[3]) std::memcpy(d, p, 4);
            }
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    }
    return true;
}

} // namespace bw
