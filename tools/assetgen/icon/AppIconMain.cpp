// bulwark-appicon --out DIR: draws the desktop icon of the game (a brass-rimmed shield with the
// colony wall and a twin-barrelled turret) at every usual icon-theme size, as
// DIR/hicolor/NxN/apps/bulwark.png. The picture is drawn from vectors at each size, so the small
// sizes are not blurred copies of the big one; the smallest ones drop the finer details.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "artkit/Canvas.h"
#include "artkit/Painter.h"
#include "artkit/Palette.h"

namespace {

using bw::art::Canvas;
using bw::art::Painter;
using bw::art::Palette;
using bw::art::PathFn;
using bw::art::Shapes;

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
constexpr double kDesign = 256.0;  // drawn in a 256-unit square, scaled to each size

PathFn shieldPath(double inset) {
    return Shapes::polygon({{24 + inset, 14 + inset * 0.9},
                            {232 - inset, 14 + inset * 0.9},
                            {242 - inset * 1.1, 118},
                            {128, 246 - inset * 1.4},
                            {14 + inset * 1.1, 118}});
}

// The wall: a band of stone with merlons along its top.
PathFn wallPath() {
    return [](cairo_t* cr) {
        const double top = 150, bottom = 196, merlon = 22;
        cairo_move_to(cr, 10, bottom);
        cairo_line_to(cr, 10, top);
        for (double x = 10; x < 246; x += 2 * merlon) {
            cairo_line_to(cr, x, top - 18);
            cairo_line_to(cr, x + merlon, top - 18);
            cairo_line_to(cr, x + merlon, top);
            cairo_line_to(cr, std::min(x + 2 * merlon, 246.0), top);
        }
        cairo_line_to(cr, 246, bottom);
        cairo_close_path(cr);
    };
}

void drawIcon(cairo_t* cr, int size) {
    using P = Palette;
    const bool small = size <= 32;
    cairo_scale(cr, size / kDesign, size / kDesign);
    // Outlines and bevels are in design units: thick enough to survive the scaling down.
    const double line = small ? 10 : 6;
    Painter p(cr, 1);

    const PathFn shield = shieldPath(0);
    if (!small) p.shadow(shield, 6, 5, 0.4);
    p.solid(shield, P::panelLight, 6, line);

    // Everything inside stays within the shield's rim.
    cairo_save(cr);
    shieldPath(10)(cr);
    cairo_clip(cr);
    p.gradient(Shapes::rect(0, 0, kDesign, 150), P::sky, 0.25);
    p.glow(196, 58, 70, P::glow.withAlpha(0.45));
    p.solid(wallPath(), P::stone, small ? 4 : 3, line * 0.7);
    if (!small) {
        for (double x : {52.0, 128.0, 204.0}) p.stroke(Shapes::rect(x - 30, 170, 60, 0.1), P::stoneDark, 3);
        for (double x : {90.0, 166.0}) p.stroke(Shapes::rect(x, 150, 0.1, 46), P::stoneDark, 3);
    }
    p.flat(Shapes::rect(0, 196, kDesign, 60), P::grassDark);
    cairo_restore(cr);

    // The turret on the wall: twin barrels towards the swarm's glow, a domed base with a trim ring.
    const double cx = 124, cy = 124, angle = -0.72;  // barrels point up and to the right
    const double dx = std::cos(angle), dy = std::sin(angle), nx = -dy, ny = dx;
    const double reach = 84, spread = small ? 0 : 12, barrel = small ? 13 : 9;
    if (!small) p.shadow(Shapes::circle(cx, cy, 44), 5, 4, 0.35);
    const int barrels = small ? 1 : 2;
    for (int i = 0; i < barrels; ++i) {
        const double side = barrels == 1 ? 0.0 : (i == 0 ? -1.0 : 1.0);
        const double ox = nx * spread * side, oy = ny * spread * side;
        p.solid(Shapes::capsule(cx + ox, cy + oy, cx + ox + dx * reach, cy + oy + dy * reach, barrel), P::metalDark, 2,
                line * 0.7);
    }
    p.solid(Shapes::circle(cx, cy, 44), P::metal, 4, line);
    p.solid(Shapes::ring(cx, cy, 44, 34), P::bronze, 2, small ? 0.01 : 2);
    p.solid(Shapes::circle(cx, cy, 22), P::metalLight, 3, line * 0.6);

    // The brass rim last, over the edge of everything.
    p.stroke(shieldPath(7), P::brass, small ? 9 : 7);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::string(argv[1]) != "--out") {
        std::fprintf(stderr, "usage: bulwark-appicon --out DIR\n");
        return 2;
    }
    const std::filesystem::path root = argv[2];
    for (int size : kSizes) {
        const std::string dim = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path dir = root / "hicolor" / dim / "apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            std::fprintf(stderr, "bulwark-appicon: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
            return 1;
        }
        Canvas canvas(size, size);
        drawIcon(canvas.cr(), size);
        std::string error;
        if (!canvas.writePng((dir / "bulwark.png").string(), &error)) {
            std::fprintf(stderr, "bulwark-appicon: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
