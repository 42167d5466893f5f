// BitmapFontMaker: BMFont text output (see BitmapFontMaker.h). Glyph metrics are measured once
// here; the page is drawn later like any other picture.
#include "BitmapFontMaker.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "ArtOutput.h"
#include "artkit/Canvas.h"
#include "artkit/FontFile.h"
#include "artkit/Palette.h"

namespace bw::art {

namespace {

// Builds bitmap fonts in the BMFont text format from one TrueType file. The glyphs are first
// measured on a scratch canvas and packed in rows into cells, and the page height follows from the
// rows. The same cells then serve both colour variants, each getting a .fnt text and a page
// closure that draws the glyphs at the stored positions. Measuring and drawing must use the same
// font size, or the ink would no longer fit its cells.
struct Glyph {
    char ch;
    int x, y, w, h, xoffset, yoffset, xadvance;
    double drawX, drawY; // pen position inside the cell
};

} // namespace

// An empty path returns silently and a font that cannot be opened is reported on stderr; in both
// cases no font output is registered.
void BitmapFontMaker::describe(ArtOutput& out, const std::filesystem::path& ttf) {
    if (ttf.empty()) return;
    auto font = std::make_shared<FontFile>();
    if (!font->open(ttf)) {
        std::fprintf(stderr, "assetgen: cannot open %s; bitmap fonts skipped\n", ttf.string().c_str());
        return;
    }
    const double size = 44;
    const int pad = 4; // room for the outline
    // Measure on a scratch canvas.
    Canvas scratch(8, 8);
    font->select(scratch.cr(), size);
    cairo_font_extents_t fe;
    cairo_font_extents(scratch.cr(), &fe);
    const int base = static_cast<int>(std::ceil(fe.ascent));
    const int lineHeight = static_cast<int>(std::ceil(fe.ascent + fe.descent));
    std::vector<Glyph> glyphs;
    int penX = 2, penY = 2, rowH = 0;
    const int pageW = 256;
    for (const char* c = kGlyphs; *c; ++c) {
        // Each byte becomes a string of its own, so kGlyphs has to hold single-byte characters.
        const char text[2] = {*c, 0};
        cairo_text_extents_t te;
        cairo_text_extents(scratch.cr(), text, &te);
        Glyph g{};
        g.ch = *c;
        g.w = static_cast<int>(std::ceil(te.width)) + 2 * pad;
        g.h = static_cast<int>(std::ceil(te.height)) + 2 * pad;
        // Starts a new row when the cell plus a 2 px gap would pass the page edge. A 50 px cell
        // still fits at x = 204 (204 + 50 + 2 = 256) but wraps at 205.
        if (penX + g.w + 2 > pageW) {
            penX = 2;
            penY += rowH + 2;
            rowH = 0;
        }
        g.x = penX;
        g.y = penY;
        // Cancels the bearing so the ink starts pad pixels into the cell: with x_bearing 3 the pen
        // is at 1 and the ink at 4. y_bearing is negative above the baseline, so -32 puts the pen
        // at 36.
        g.drawX = pad - te.x_bearing;
        g.drawY = pad - te.y_bearing;
        // Moves the cell back by the padding, so the outline's room does not shift the glyph;
        // x_bearing 3 gives -1. The advance below leaves the padding out too, which keeps the
        // font's own spacing.
        g.xoffset = static_cast<int>(std::floor(te.x_bearing)) - pad;
        g.yoffset = base + static_cast<int>(std::floor(te.y_bearing)) - pad;
        g.xadvance = static_cast<int>(std::lround(te.x_advance));
        penX += g.w + 2;
        rowH = std::max(rowH, g.h);
        glyphs.push_back(g);
    }
    // Doubles from 64 until the last row and its gap fit; a need of 100 gives 128.
    int pageH = 64;
    while (pageH < penY + rowH + 2) pageH *= 2;

    struct Variant {
        const char* name;
        Color top, bottom, outline;
    };
    const Variant variants[] = {{"digits_gold", Palette::fire1, Palette::uiGold.darker(0.1), Palette::panel.darker(0.5)},
                                {"digits_white", Palette::white, Palette::text.darker(0.08), Palette::panel.darker(0.5)}};
    for (const Variant& v : variants) {
        const std::string png = std::string("fonts/") + v.name + ".png";
        std::string fnt;
        char line[256];
        std::snprintf(line, sizeof line,
                      "info face=\"DejaVu Sans Bold\" size=%d bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=2,2\n",
                      static_cast<int>(size));
        fnt += line;
        std::snprintf(line, sizeof line, "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n", lineHeight, base,
                      pageW, pageH);
        fnt += line;
        fnt += std::string("page id=0 file=\"") + v.name + ".png\"\n";
        std::snprintf(line, sizeof line, "chars count=%zu\n", glyphs.size());
        fnt += line;
        for (const Glyph& g : glyphs) {
            // The cast through unsigned char keeps ids from turning negative where char is signed.
            std::snprintf(line, sizeof line,
                          "char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15\n",
                          static_cast<int>(static_cast<unsigned char>(g.ch)), g.x, g.y, g.w, g.h, g.xoffset, g.yoffset,
                          g.xadvance);
            fnt += line;
        }
        out.text(std::string("fonts/") + v.name + ".fnt", fnt);
        // Each page gets a face of its own: pages are drawn on different threads.
        auto own = std::make_shared<FontFile>();
        if (!own->open(ttf)) continue;
        // The shared pointer keeps the face alive as long as the closure; glyphs and the variant
        // are copied because both are locals of describe().
        out.image(png, pageW, pageH, [font = own, glyphs, v, size](cairo_t* cr) {
            font->select(cr, size);
            for (const Glyph& g : glyphs) {
                const char text[2] = {g.ch, 0};
                cairo_save(cr);
                cairo_translate(cr, g.x + g.drawX, g.y + g.drawY);
                // Without a current point the text path starts at the translated origin, which is
                // the glyph's pen position.
                cairo_new_path(cr);
                cairo_text_path(cr, text);
                v.outline.setSource(cr);
                cairo_set_line_width(cr, 5);
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                // Half of the 5 px line lies outside the glyph, 2.5 px, within the 4 px padding.
                // Preserving the path lets the fill cover the inner half.
                cairo_stroke_preserve(cr);
                // Runs from 33 px above the baseline (44 * 0.75) down to it; ink beyond either end
                // keeps the end colour.
                cairo_pattern_t* pat = cairo_pattern_create_linear(0, -size * 0.75, 0, 0);
                v.top.addStop(pat, 0);
                v.bottom.addStop(pat, 1);
                cairo_set_source(cr, pat);
                cairo_fill(cr);
                cairo_pattern_destroy(pat);
                cairo_restore(cr);
            }
        });
    }
}

} // namespace bw::art
