// ContactSheet: grid view of a sheet (see ContactSheet.h).
#include "artkit/ContactSheet.h"

#include <algorithm>
#include <cmath>

#include "artkit/Canvas.h"
#include "artkit/FontFile.h"
#include "artkit/SpriteSheetReader.h"

namespace bw::art {

// Draws the frames of one or more sprite sheets as a labelled grid and saves it as a PNG. The
// single-sheet call forwards to the list version, which works in three stages: it loads all sheets
// and collects the frames that pass the filter, sizes the grid from those frames, and then draws
// cell by cell. Page surfaces have to live until the last cell is drawn, and they are released by
// hand before each return that follows loading.
bool ContactSheet::render(const std::filesystem::path& sheetPlist, const std::filesystem::path& outPng,
                          std::string* error, const Options& options) {
    return render(std::vector<std::filesystem::path>{sheetPlist}, outPng, error, options);
}

bool ContactSheet::render(const std::vector<std::filesystem::path>& sheetPlists, const std::filesystem::path& outPng,
                          std::string* error, const Options& options) {
    SheetInfo info;
    std::vector<cairo_surface_t*> pages;
    // Runs parallel to info.frames: entry i is the index in `pages` of frame i's page, so both
    // must be pushed together.
    std::vector<size_t> pageOf;
    auto releasePages = [&pages] {
        for (auto* p : pages) cairo_surface_destroy(p);
    };
    for (const auto& sheetPlist : sheetPlists) {
        SheetInfo one;
        if (!SpriteSheetReader::read(sheetPlist, &one, error)) {
            releasePages();
            return false;
        }
        const std::filesystem::path pagePath = sheetPlist.parent_path() / one.textureFileName;
        cairo_surface_t* page = cairo_image_surface_create_from_png(pagePath.string().c_str());
        if (cairo_surface_status(page) != CAIRO_STATUS_SUCCESS) {
            if (error) *error = pagePath.string() + ": cannot read page";
            cairo_surface_destroy(page);
            releasePages();
            return false;
        }
        pages.push_back(page);
        for (auto& f : one.frames) {
            if (!options.filter.empty() && f.name.find(options.filter) == std::string::npos) continue;
            info.frames.push_back(f);
            pageOf.push_back(pages.size() - 1);
        }
    }
    const double zoom = options.zoom > 0 ? options.zoom : 1.0;
    const int cell = static_cast<int>(options.cell * zoom);
    int largest = 16;
    for (const auto& f : info.frames)
        largest = std::max({largest, static_cast<int>(f.sourceW * zoom), static_cast<int>(f.sourceH * zoom)});
    // Small frames get small cells. With cell 128 and zoom 2 the limit is 256, but if the largest
    // frame is 40 x 30 the box is only 80.
    const int box = std::min(cell, largest);
    const int label = 14;
    // Names need room, so a cell is at least 96 wide plus a margin of 4 on each side. A box of 80
    // gives cells of 104 x 102.
    const int cellW = std::max(box, 96) + 8, cellH = box + label + 8;
    const int n = static_cast<int>(info.frames.size());
    // With 104-pixel cells and maxWidth 2400, 23 columns fit, and 50 frames take 3 rows. When no
    // frame passes the filter, one blank cell is still written.
    const int cols = std::max(1, std::min(n, std::max(1, options.maxWidth / cellW)));
    const int rows = std::max(1, (n + cols - 1) / cols);
    Canvas out(cols * cellW, rows * cellH);
    cairo_t* cr = out.cr();
    cairo_set_source_rgb(cr, 0.16, 0.17, 0.2);
    cairo_paint(cr);
    // Names in the game's own font when it can be found: no system font lookup.
    FontFile font;
    bool haveFont = !options.font.empty() && font.open(options.font);
    // Climbs from the first sheet's folder until a font opens. A relative path ends when its
    // parent is empty; an absolute one ends at the root, which is its own parent and would
    // otherwise loop forever.
    for (auto dir = sheetPlists.empty() ? std::filesystem::path() : sheetPlists[0].parent_path();
         !haveFont && !dir.empty(); dir = dir.parent_path()) {
        const auto candidate = dir / "fonts/my_ttf.ttf";
        if (std::filesystem::exists(candidate)) haveFont = font.open(candidate);
        if (dir == dir.parent_path()) break;
    }
    if (haveFont) {
        font.select(cr, 10);
    } else {
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 10);
    }
    for (int i = 0; i < n; ++i) {
        const SheetFrameInfo& f = info.frames[static_cast<size_t>(i)];
        cairo_surface_t* page = pages[pageOf[static_cast<size_t>(i)]];
        const double cx = (i % cols) * cellW + 4, cy = (i / cols) * cellH + 4;
        // Uses the zoom unless the longer edge would leave the box: a 300 x 100 frame in a box of
        // 128 is drawn at about 0.43, as 128 x 43.
        const double s = std::min(zoom, static_cast<double>(box) / std::max(f.sourceW, f.sourceH));
        const double w = f.sourceW * s, h = f.sourceH * s;
        const double ox = cx + (cellW - 8 - w) / 2, oy = cy + (box - h) / 2;
        // checkerboard under the source rectangle
        for (int ty = 0; ty < static_cast<int>(std::ceil(h / 8)); ++ty) {
            for (int tx = 0; tx < static_cast<int>(std::ceil(w / 8)); ++tx) {
                const double g = ((tx + ty) % 2) ? 0.42 : 0.55;
                cairo_set_source_rgb(cr, g, g, g);
                // The last tiles are cut so that the board ends exactly at the source rectangle.
                cairo_rectangle(cr, ox + tx * 8, oy + ty * 8, std::min(8.0, w - tx * 8), std::min(8.0, h - ty * 8));
                cairo_fill(cr);
            }
        }
        cairo_save(cr);
        cairo_rectangle(cr, ox, oy, w, h);
        // Keeps a frame with a wrong offset from spilling into other cells; the part outside its
        // source rectangle is cut off.
        cairo_clip(cr);
        cairo_translate(cr, ox, oy);
        cairo_scale(cr, s, s);
        // The trimmed rectangle goes where its offset says, measured from the source centre.
        const double dx = f.sourceW / 2.0 + f.offsetX - f.w / 2.0;
        // offsetY points up, so it is subtracted. A 60 x 40 trim of a 100 x 80 source with offset
        // (10, 5) starts at (30, 15).
        const double dy = f.sourceH / 2.0 - f.offsetY - f.h / 2.0;
        cairo_rectangle(cr, dx, dy, f.w, f.h);
        // Narrows the clip to the trimmed rectangle, since the whole page is the source and its
        // neighbours would show.
        cairo_clip(cr);
        cairo_set_source_surface(cr, page, dx - f.x, dy - f.y);
        // Only enlarged frames get hard pixel edges; shrunk ones keep cairo's default smoothing.
        if (s > 1.0) cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_set_source_rgb(cr, 0.96, 0.92, 0.82);
        // The whole name: a smaller face for long ones; only names too long even at the smallest
        // size lose their start (the end is what tells frames apart), marked with "...".
        std::string name = f.name;
        cairo_text_extents_t te;
        double size = 10;
        cairo_set_font_size(cr, size);
        // Steps down from 10 by 0.5 until the name fits or the size reaches 6.5.
        for (cairo_text_extents(cr, name.c_str(), &te); te.x_advance > cellW - 6 && size > 6.5;
             cairo_text_extents(cr, name.c_str(), &te))
            cairo_set_font_size(cr, size -= 0.5);
        bool cut = false;
        // The first test measures the bare name, which may fit as it is. Once a character has
        // gone, the dots are measured too, because they will be added. At least four characters
        // are kept.
        for (cairo_text_extents(cr, name.c_str(), &te); te.x_advance > cellW - 6 && name.size() > 4;
             cairo_text_extents(cr, ("..." + name).c_str(), &te)) {
            name.erase(0, 1);
            cut = true;
        }
        if (cut) name = "..." + name;
        cairo_move_to(cr, cx, cy + box + label - 2);
        cairo_show_text(cr, name.c_str());
        cairo_set_font_size(cr, 10);
    }
    releasePages();
    return out.writePng(outPng.string(), error);
}

} // namespace bw::art
