// BattlePreview: mock battle picture (see BattlePreview.h).
#include "artkit/BattlePreview.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "artkit/Canvas.h"
#include "artkit/FontFile.h"
#include "artkit/Painter.h"
#include "artkit/Palette.h"
#include "artkit/SpriteSheetReader.h"

namespace bw::art {

namespace {

// Composes two mock game screens from generated art, each written as one PNG. Both public methods
// fill a local Sheets first and then paint onto a Canvas from back to front, since later draws
// cover earlier ones. Sheets owns one cairo surface per page and destroys them with itself, so it
// has to stay alive while frames are drawn. A sheet or full picture that cannot be loaded ends the
// run with false before the PNG is written, while an unknown frame name only prints a line to
// stderr and leaves a gap.
struct Sheets {
    // Frame names from all added sheets share this map, with the page pointer borrowed from
    // `pages`. A name that occurs twice keeps the frame of the sheet added last.
    std::map<std::string, std::pair<SheetFrameInfo, cairo_surface_t*>> frames;
    std::vector<cairo_surface_t*> pages;
    ~Sheets() {
        for (auto* p : pages) cairo_surface_destroy(p);
    }
    bool add(const std::filesystem::path& plist, std::string* error) {
        SheetInfo info;
        if (!SpriteSheetReader::read(plist, &info, error)) return false;
        cairo_surface_t* page = cairo_image_surface_create_from_png((plist.parent_path() / info.textureFileName).string().c_str());
        if (cairo_surface_status(page) != CAIRO_STATUS_SUCCESS) {
            // cairo returns an error surface rather than null on failure, so it still has to be
            // destroyed. Nothing of this sheet has been stored yet.
            cairo_surface_destroy(page);
            if (error) *error = plist.string() + ": page unreadable";
            return false;
        }
        pages.push_back(page);
        for (auto& f : info.frames) frames[f.name] = {f, page};
        return true;
    }
    // Draws a frame centred on (x, y) at `scale`, as the engine would (offset y up).
    void draw(cairo_t* cr, const std::string& name, double x, double y, double scale, double rotationDeg = 0) const {
        auto it = frames.find(name);
        if (it == frames.end()) {
            std::fprintf(stderr, "preview: no frame %s\n", name.c_str());
            return;
        }
        const SheetFrameInfo& f = it->second.first;
        cairo_save(cr);
        // Moving to (x, y) before turning and scaling makes both act around the frame's centre.
        cairo_translate(cr, x, y);
        cairo_rotate(cr, rotationDeg * 3.14159265358979 / 180.0);
        cairo_scale(cr, scale, scale);
        // Top-left corner of the frame relative to that centre. offsetY counts upwards and cairo's
        // y downwards, hence the minus: a 40 x 20 frame with offset (3, 5) starts at (-17, -15).
        const double dx = -f.w / 2.0 + f.offsetX, dy = -f.h / 2.0 - f.offsetY;
        cairo_rectangle(cr, dx, dy, f.w, f.h);
        // The source is the whole page, so without this clip the neighbouring frames would be
        // painted too.
        cairo_clip(cr);
        // Shifts the page so that its pixel (f.x, f.y) lands on (dx, dy).
        cairo_set_source_surface(cr, it->second.second, dx - f.x, dy - f.y);
        cairo_paint(cr);
        cairo_restore(cr);
    }
};

// Here (x, y) is the top-left corner, unlike the centre in Sheets::draw. Returns false and paints
// nothing when the file cannot be read.
bool paintFile(cairo_t* cr, const std::filesystem::path& png, double x, double y, double scale) {
    cairo_surface_t* img = cairo_image_surface_create_from_png(png.string().c_str());
    const bool ok = cairo_surface_status(img) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, img, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_surface_destroy(img);
    return ok;
}

} // namespace

bool BattlePreview::renderLevelSelect(const std::filesystem::path& root, const std::filesystem::path& outPng,
                                      std::string* error) {
    Sheets sheets;
    if (!sheets.add(root / "images/pictures1.plist", error)) return false;
    const int W = 1120, H = 720;
    Canvas canvas(W, H);
    cairo_t* cr = canvas.cr();
    // Fits the picture to the canvas height: 720 / 810 turns a width of 1440 into 1280, so x
    // becomes -80 and 80 pixels fall off each side.
    const double backdrop = static_cast<double>(H) / 810;
    if (!paintFile(cr, root / "images/select_beijing.png", (W - 1440 * backdrop) / 2, 0, backdrop) ||
        !paintFile(cr, root / "images/select_map1.png", 60, 110, 1000.0 / 1200) ||
        !paintFile(cr, root / "images/currency_beijing.png", (W - 660 * 0.8) / 2, 8, 0.8)) {
        if (error) *error = "level-select pictures missing";
        return false;
    }
    // level markers at the documented spots, scaled with the page
    const int spots[12][2] = {{80, 540}, {95, 390}, {110, 230}, {330, 140}, {460, 260}, {500, 440},
                              {660, 520}, {780, 390}, {700, 230}, {830, 120}, {990, 220}, {1080, 400}};
    // Must match the scale and the (60, 110) origin used for select_map1.png, or the markers slide
    // off the map. Spot (80, 540) lands at about (127, 560).
    const double k = 1000.0 / 1200;
    for (int i = 0; i < 12; ++i) {
        const double x = 60 + spots[i][0] * k, y = 110 + spots[i][1] * k;
        sheets.draw(cr, i < 5 ? "images/select_lubiao.png" : "images/select_lubiao_disable.png", x, y - 10, 0.8);
        if (i < 4) {
            // The first four markers get 3, 2, 1 and 3 stars. The row is centred on the marker:
            // three stars sit at x - 24, x and x + 24, a single one at x.
            const int stars = 3 - i % 3;
            for (int s = 0; s < stars; ++s) sheets.draw(cr, "images/currency_xing.png", x - (stars - 1) * 12 + s * 24, y + 28, 0.5);
        }
        if (i == 4) sheets.draw(cr, "images/select_qizi_2.png", x + 10, y - 40, 1);
    }
    sheets.draw(cr, "images/icon_gem.png", W / 2.0 - 190, 36, 0.8);
    sheets.draw(cr, "images/icon_coin.png", W / 2.0 - 15, 36, 0.8);
    sheets.draw(cr, "images/icon_star.png", W / 2.0 + 160, 36, 0.8);
    sheets.draw(cr, "images/btn_round_back.png", 60, 50, 0.9);
    sheets.draw(cr, "images/btn_round_cart.png", W - 60, 50, 0.9);
    sheets.draw(cr, "images/btn_round_left_disabled.png", 40, H / 2.0 + 60, 0.8);
    sheets.draw(cr, "images/btn_round_right.png", W - 40, H / 2.0 + 60, 0.8);
    FontFile font;
    // A missing font is no error: the counters then use cairo's sans-serif face, which depends on
    // the machine.
    if (font.open(root / "fonts/my_ttf.ttf")) {
        font.select(cr, 20);
    } else {
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 20);
    }
    Palette::text.setSource(cr);
    const char* counts[] = {"120", "2500", "9"};
    for (int i = 0; i < 3; ++i) {
        // The texts start at x 395, 570 and 745, each 25 pixels right of the centre of its icon
        // above.
        cairo_move_to(cr, W / 2.0 - 165 + i * 175, 43);
        cairo_show_text(cr, counts[i]);
    }
    return canvas.writePng(outPng.string(), error);
}

bool BattlePreview::render(const std::filesystem::path& root, const std::filesystem::path& outPng, std::string* error) {
    Sheets sheets;
    for (int n = 1; n <= 7; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "images/pictures%d.plist", n);
        // All 19 sheets are required; the first that fails ends the run.
        if (!sheets.add(root / name, error)) return false;
    }
    for (int k = 7; k <= 18; ++k) {
        char name[64];
        std::snprintf(name, sizeof name, "images/turret/t%03d.plist", k);
        if (!sheets.add(root / name, error)) return false;
    }
    const int W = 1000, H = 600, T = 50;
    Canvas canvas(W, H);
    cairo_t* cr = canvas.cr();
    Painter p(cr, 1);
    // grass checker and a road along row 5 and column 12
    for (int r = 0; r < H / T; ++r)
        for (int c = 0; c < W / T; ++c) {
            p.flat(Shapes::rect(c * T, r * T, T, T), ((r + c) % 2) ? Palette::grass : Palette::grass.darker(0.04));
        }
    // Both roads are two tiles wide: y 250 to 350 across and x 600 to 700 down. The edge lines are
    // drawn last and so also run over the crossing.
    p.flat(Shapes::rect(0, 5 * T, W, T * 2), Palette::road);
    p.flat(Shapes::rect(12 * T, 0, T * 2, H), Palette::road);
    p.flat(Shapes::rect(0, 5 * T, W, 3), Palette::roadEdge);
    p.flat(Shapes::rect(0, 7 * T - 3, W, 3), Palette::roadEdge);
    // turrets along the road, each kind at levels 1..3
    int slot = 0;
    for (int k = 7; k <= 18; ++k) {
        // These kinds have one frame per angle in their names; the other four have a single frame
        // per level.
        const bool turns = k != 12 && k != 13 && k != 17 && k != 18;
        for (int level = 1; level <= 3; ++level, ++slot) {
            // Eighteen turrets fit in a row, and columns 12 and 13 are skipped for the road. Slot
            // 12 goes to column 14 and slot 17 to column 19; slot 18 starts again at column 0, in
            // row 8 instead of row 3.
            const int col = slot % 18 + (slot % 18 >= 12 ? 2 : 0);
            const int row = (slot / 18) * 1 + (slot / 18 >= 1 ? 7 : 3);
            if (col >= W / T) continue;
            const double x = col * T + T / 2.0, y = row * T + T / 2.0;
            char name[64];
            // The last number runs 10, 50, 90 up to 330 and repeats after nine slots, so
            // neighbours face different ways. Slot 1 gives t007_level2_50.png.
            if (turns) std::snprintf(name, sizeof name, "t%03d_level%d_%d.png", k, level, (slot * 40) % 360 / 20 * 20 + 10);
            else std::snprintf(name, sizeof name, "t%03d_level%d.png", k, level);
            sheets.draw(cr, name, x, y, 0.5);
            if (k == 12) {
                std::snprintf(name, sizeof name, "t012_level%d_top.png", level);
                // Drawn second at the same centre, so it lies over the base frame.
                sheets.draw(cr, name, x, y, 0.5);
            }
        }
    }
    // enemies walking on the road
    const int enemies[] = {14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 41, 43};
    int i = 0;
    for (int e : enemies) {
        char name[64];
        // The first 13 enemies walk along the horizontal road and the last four down the vertical
        // one.
        const bool vertical = i >= 13;
        std::snprintf(name, sizeof name, "e%03d_move_%s_%d.png", e, vertical ? "down" : "right", 1 + i % 4);
        // Odd and even indexes alternate between the two lanes. Index 0 stands at (30, 275), index
        // 1 at (88, 325), and index 13 opens the vertical road at (675, 40).
        const double x = vertical ? 12 * T + 25 + (i % 2) * 50 : 30 + i * 58;
        const double y = vertical ? 40 + (i - 13) * 70 : 5 * T + 25 + (i % 2) * 50;
        sheets.draw(cr, name, x, y, 0.5);
        ++i;
    }
    // Index 2 stands at (146, 275), so both bars sit 20 pixels above its centre, the normal one
    // over the filled one.
    sheets.draw(cr, "images/enemy_health_bar_filled.png", 30 + 2 * 58, 5 * T + 5, 1);
    sheets.draw(cr, "images/enemy_health_bar_normal.png", 30 + 2 * 58, 5 * T + 5, 1);
    // a few battle pieces
    sheets.draw(cr, "images/item_dilei.png", 17 * T + 25, 5 * T + 25, 0.5);
    sheets.draw(cr, "images/item_xijinzhuangzhi.png", 18 * T + 25, 8 * T + 25, 0.5);
    sheets.draw(cr, "images/play_tiled_tip_1.png", 16 * T + 25, 9 * T + 25, 1);
    sheets.draw(cr, "images/play_tiled_tip_2.png", 17 * T + 25, 9 * T + 25, 1);
    for (int a = 0; a < 4; ++a) sheets.draw(cr, "images/play_map_path_arrow.png", 2 * T + 25 + a * 30, 6 * T + 25, 1);
    // The base has to come before the cannon, which shares its centre at (850, 100).
    sheets.draw(cr, "images/super_turret_base.png", 17 * T, 2 * T, 0.5);
    sheets.draw(cr, "images/super_turret_cannon_3.png", 17 * T, 2 * T, 0.5);
    sheets.draw(cr, "images/fx_red_explode_3.png", 9 * T, 6 * T, 0.5);
    sheets.draw(cr, "images/play_bnt_zenting.png", W - 60, 40, 1);
    sheets.draw(cr, "images/play_bnt_qianjin.png", W - 140, 40, 1);
    return canvas.writePng(outPng.string(), error);
}

} // namespace bw::art
