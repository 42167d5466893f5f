// TitleArt: the title picture (see TitleArt.h).
#include "TitleArt.h"

#include <cstdio>
#include <memory>

#include "ArtOutput.h"
#include "artkit/FontFile.h"
#include "artkit/Painter.h"
#include "artkit/Palette.h"

namespace bw::art {

// Draws the title picture in layers from back to front: shield, offset text shadow, dark outline,
// gradient fill and a thin light edge. With an empty font path it registers nothing, and with a
// font that cannot be opened it prints a message and also registers nothing. The drawing function
// shares ownership of the font, so the font lives as long as that function does.
void TitleArt::describe(ArtOutput& out, const std::filesystem::path& ttf) {
    if (ttf.empty()) return;
    auto font = std::make_shared<FontFile>();
    if (!font->open(ttf)) {
        std::fprintf(stderr, "assetgen: cannot open %s; title picture skipped\n", ttf.string().c_str());
        return;
    }
    const int W = 760, H = 260;
    out.image("images/main_logo.png", W, H, [font, W, H](cairo_t* cr) {
        using P = Palette;
        Painter p(cr, 1);
        // shield behind the name
        const double cx = W / 2.0;
        const PathFn shield = Shapes::polygon({{cx - 95, 20}, {cx + 95, 20}, {cx + 105, 120}, {cx, 245}, {cx - 105, 120}});
        p.shadow(shield, 6, 5, 0.45);
        p.solid(shield, P::panelLight, 3, 3);
        p.stroke(Shapes::polygon({{cx - 80, 34}, {cx + 80, 34}, {cx + 88, 118}, {cx, 225}, {cx - 88, 118}}), P::brass, 4);
        p.glow(cx, 120, 70, P::glow.withAlpha(0.25));
        // the name
        font->select(cr, 112);
        cairo_text_extents_t te;
        cairo_text_extents(cr, "BULWARK", &te);
        // Centres the visible ink, not the advance width. With a width of 600 and a bearing of 4,
        // x is 380 - 300 - 4 = 76, and the ink starts at 80.
        const double x = cx - te.width / 2 - te.x_bearing, y = 168;
        cairo_save(cr);
        cairo_translate(cr, 6, 7);
        cairo_move_to(cr, x, y);
        cairo_text_path(cr, "BULWARK");
        cairo_set_source_rgba(cr, 0.05, 0.04, 0.08, 0.45);
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_move_to(cr, x, y);
        cairo_text_path(cr, "BULWARK");
        Painter::outlineColor(P::brass).darker(0.4).setSource(cr);
        cairo_set_line_width(cr, 12);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The stroke straddles the glyph edge, so the fill must come later to cover its inner 6
        // px. Preserving the path lets the fill and the light edge reuse it.
        cairo_stroke_preserve(cr);
        cairo_pattern_t* pat = cairo_pattern_create_linear(0, y - 90, 0, y);
        P::fire1.lighter(0.3).addStop(pat, 0.0);
        P::uiGold.addStop(pat, 0.55);
        P::bronze.addStop(pat, 1.0);
        cairo_set_source(cr, pat);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(pat);
        P::white.withAlpha(0.5).setSource(cr);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    });
}

} // namespace bw::art
