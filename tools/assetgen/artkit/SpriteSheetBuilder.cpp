// SpriteSheetBuilder: render, trim, pack and write one sheet (see SpriteSheetBuilder.h).
#include "artkit/SpriteSheetBuilder.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "artkit/Canvas.h"
#include "artkit/FileOut.h"
#include "artkit/PlistText.h"
#include "artkit/SkylinePacker.h"

namespace bw::art {

namespace {

// Draws each registered frame on its own canvas, cuts it to its visible pixels, packs the results
// on the smallest page that holds them and writes a PNG with a plist describing it. Drawing is
// deferred: adding a frame stores the callback, and writing runs it. Packing works on rectangles
// enlarged by this padding on all four sides, while the positions kept and published are those of
// the trimmed pixels inside it.
constexpr int kPadding = 2;

struct Rendered {
    // Borrowed from the builder's frame list, which must stay unchanged while this record is in
    // use.
    const std::string* name = nullptr;
    int sourceW = 0, sourceH = 0;
    int trimX = 0, trimY = 0, trimW = 0, trimH = 0; // trimmed rectangle inside the source, y down
    std::vector<std::uint32_t> pixels;              // trimW * trimH, premultiplied ARGB32
    int pageX = 0, pageY = 0;
};

// Smallest rectangle holding every non-transparent pixel, widened so that the margins left and
// right (and top and bottom) differ by an even count: offsets then stay whole pixels.
void trimRect(const Canvas& canvas, bool trim, Rendered* r) {
    const int w = canvas.width(), h = canvas.height();
    int x0 = 0, y0 = 0, x1 = w - 1, y1 = h - 1;
    if (trim) {
        const std::uint32_t* px = canvas.rows();
        const int stride = canvas.stride();
        // Starts inside out, so the first visible pixel sets all four edges and a negative x1
        // afterwards means none was found.
        x0 = w, y0 = h, x1 = -1, y1 = -1;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if ((px[y * stride + x] >> 24) != 0) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
            }
        }
        if (x1 < 0) { // nothing drawn: keep a 2 x 2 transparent centre
            x0 = std::max(0, w / 2 - 1);
            y0 = std::max(0, h / 2 - 1);
            x1 = std::min(w - 1, x0 + 1);
            y1 = std::min(h - 1, y0 + 1);
        }
        // Grows the rectangle by one pixel on the side with the larger margin when the margins
        // differ by an odd count. In a width of 10 with pixels 3..7 the margins are 3 and 2, so lo
        // becomes 2 and the margins match.
        auto balance = [](int& lo, int& hi, int size) {
            const int left = lo, right = size - 1 - hi;
            if ((left - right) % 2 != 0) {
                if (left > right && lo > 0) --lo;
                else if (hi < size - 1) ++hi;
                else if (lo > 0) --lo;
            }
        };
        balance(x0, x1, w);
        balance(y0, y1, h);
    }
    r->trimX = x0;
    r->trimY = y0;
    r->trimW = x1 - x0 + 1;
    r->trimH = y1 - y0 + 1;
    // The pixels are copied out because the canvas lasts for just one frame, while packing needs
    // the sizes of all of them.
    r->pixels.resize(static_cast<size_t>(r->trimW) * r->trimH);
    const std::uint32_t* px = canvas.rows();
    const int stride = canvas.stride();
    for (int y = 0; y < r->trimH; ++y)
        for (int x = 0; x < r->trimW; ++x)
            r->pixels[static_cast<size_t>(y) * r->trimW + x] = px[(y + y0) * stride + (x + x0)];
}

std::string fmtPoint(int a, int b) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "{%d,%d}", a, b);
    return buf;
}

std::string fmtRect(int x, int y, int w, int h) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "{{%d,%d},{%d,%d}}", x, y, w, h);
    return buf;
}

} // namespace

SpriteSheetBuilder::SpriteSheetBuilder(std::string sheetPath, int maxPageSize)
    : m_sheetPath(std::move(sheetPath)), m_maxPageSize(maxPageSize) {}

void SpriteSheetBuilder::add(const std::string& name, int width, int height, DrawFn draw, bool trim) {
    for (auto& f : m_frames) {
        if (f.name == name) { // a later definition replaces an earlier one
            // Replaced in place, so names stay unique, which the packing order and the name map in
            // write() rely on.
            f = Frame{name, width, height, trim, std::move(draw)};
            return;
        }
    }
    m_frames.push_back(Frame{name, width, height, trim, std::move(draw)});
}

bool SpriteSheetBuilder::contains(const std::string& name) const {
    return std::any_of(m_frames.begin(), m_frames.end(), [&](const Frame& f) { return f.name == name; });
}

bool SpriteSheetBuilder::write(const std::filesystem::path& root, std::string* error) const {
    // Sized once up front, because the packing order below holds pointers into this vector.
    std::vector<Rendered> rendered(m_frames.size());
    long long area = 0;
    for (size_t i = 0; i < m_frames.size(); ++i) {
        const Frame& f = m_frames[i];
        // Cairo needs at least one pixel to draw on, so smaller sizes are raised to 1, and the
        // source size is then read back from the canvas.
        Canvas canvas(std::max(1, f.width), std::max(1, f.height));
        cairo_save(canvas.cr());
        f.draw(canvas.cr());
        cairo_restore(canvas.cr());
        Rendered& r = rendered[i];
        r.name = &f.name;
        r.sourceW = canvas.width();
        r.sourceH = canvas.height();
        trimRect(canvas, f.trim, &r);
        // Counts the padding as well, since that is the size handed to the packer.
        area += static_cast<long long>(r.trimW + 2 * kPadding) * (r.trimH + 2 * kPadding);
    }

    // Tallest first, then widest, then by name: a fixed order gives the same page every run.
    std::vector<Rendered*> order;
    for (auto& r : rendered) order.push_back(&r);
    std::sort(order.begin(), order.end(), [](const Rendered* a, const Rendered* b) {
        if (a->trimH != b->trimH) return a->trimH > b->trimH;
        if (a->trimW != b->trimW) return a->trimW > b->trimW;
        return *a->name < *b->name;
    });

    int pageW = 0, pageH = 0;
    // Tries 64 x 64, 128 x 64, 128 x 128, 256 x 128 and so on, and stops at the first page that
    // takes every frame. With no frames at all the first page allowed is accepted empty.
    for (int side = 64; side <= m_maxPageSize && pageW == 0; side *= 2) {
        for (int variant = 0; variant < 2 && pageW == 0; ++variant) {
            const int w = variant == 0 ? side : side * 2;
            const int h = side;
            // A page with less area than the frames need cannot work, so packing is not attempted;
            // enough area is still no guarantee.
            if (w > m_maxPageSize || static_cast<long long>(w) * h < area) continue;
            // Each attempt starts with an empty packer and overwrites the positions of the one
            // before, so the values that remain belong to the page that succeeded.
            SkylinePacker packer(w, h);
            bool ok = true;
            for (Rendered* r : order) {
                auto spot = packer.insert(r->trimW + 2 * kPadding, r->trimH + 2 * kPadding);
                if (!spot) {
                    ok = false;
                    break;
                }
                // Skips the padding, so the position points at the frame's first real pixel.
                r->pageX = spot->x + kPadding;
                r->pageY = spot->y + kPadding;
            }
            if (ok) {
                pageW = w;
                pageH = h;
            }
        }
    }
    if (pageW == 0) {
        if (error) *error = m_sheetPath + ": frames do not fit on one " + std::to_string(m_maxPageSize) + " page";
        return false;
    }

    Canvas page(pageW, pageH);
    std::uint32_t* dst = page.rows();
    const int stride = page.stride();
    for (const Rendered& r : rendered) {
        // Copy with the edge pixels repeated one pixel outwards (and the outer pixel of the padding left clear).
        for (int y = -1; y <= r.trimH; ++y) {
            // Clamping maps the row at -1 to 0 and the row at trimH to trimH - 1, which repeats
            // the border. Smooth texture sampling at a frame's edge then blends with the same
            // colour instead of transparency. The padding of 2 keeps these writes inside the page
            // and off the neighbours.
            const int sy = std::clamp(y, 0, r.trimH - 1);
            for (int x = -1; x <= r.trimW; ++x) {
                const int sx = std::clamp(x, 0, r.trimW - 1);
                dst[(r.pageY + y) * stride + (r.pageX + x)] = r.pixels[static_cast<size_t>(sy) * r.trimW + sx];
            }
        }
    }
    // Cairo must be told that the pixels were changed directly before it uses the surface again.
    cairo_surface_mark_dirty(page.surface());

    const std::filesystem::path pngPath = root / (m_sheetPath + ".png");
    const std::filesystem::path plistPath = root / (m_sheetPath + ".plist");
    if (!FileOut::ensureParent(pngPath, error)) return false;
    const auto tmp = FileOut::temporaryFor(pngPath);
    // The picture goes to a temporary path first and is committed only after it was written; the
    // plist follows only if both steps succeed.
    if (!page.writePng(tmp.string(), error) || !FileOut::commit(tmp, pngPath, error)) return false;

    // Sorted by name, so the plist does not depend on the order in which frames were added.
    std::map<std::string, const Rendered*> byName;
    for (const auto& r : rendered) byName[*r.name] = &r;
    PlistText doc;
    doc.beginDict();
    doc.key("frames");
    doc.beginDict();
    for (const auto& [name, r] : byName) {
        doc.key(name);
        doc.beginDict();
        doc.key("frame");
        doc.string(fmtRect(r->pageX, r->pageY, r->trimW, r->trimH));
        doc.key("offset");
        // Distance from the source's centre to the trimmed centre. For a source 64 wide with
        // pixels 10..29 it is (20 + 20 - 64) / 2 = -12. The balanced margins make the division
        // exact for trimmed frames.
        const int ox = (2 * r->trimX + r->trimW - r->sourceW) / 2;
        // Negated because the offset counts y upwards, while the trimmed rectangle counts it
        // downwards.
        const int oy = -((2 * r->trimY + r->trimH - r->sourceH) / 2);
        doc.string(fmtPoint(ox, oy));
        doc.key("rotated");
        doc.boolean(false);
        doc.key("sourceColorRect");
        doc.string(fmtRect(r->trimX, r->trimY, r->trimW, r->trimH));
        doc.key("sourceSize");
        doc.string(fmtPoint(r->sourceW, r->sourceH));
        doc.endDict();
    }
    doc.endDict();
    doc.key("metadata");
    doc.beginDict();
    doc.key("format");
    doc.integer(2);
    doc.key("size");
    doc.string(fmtPoint(pageW, pageH));
    doc.key("textureFileName");
    doc.string(pngPath.filename().string());
    doc.endDict();
    doc.endDict();
    return FileOut::writeText(plistPath, doc.finish(), error);
}

} // namespace bw::art
