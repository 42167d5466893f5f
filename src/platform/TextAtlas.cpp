#include "platform/TextAtlas.h"

#include "platform/Log.h"
#include "platform/Renderer.h"

#include <algorithm>
#include <cstring>

namespace bw {

struct TextAtlas::Page {
    struct Span {
        int x, width;
    };
    struct Row {
        int y, height;
        int cursor = 0;          // first never-used column
        std::vector<Span> free;  // places given back
    };
    // Two textures take turns: a page that gets new text in a frame writes it to the one the
    // previous frame did not draw from, so the upload never waits for that frame's drawing to
    // finish (a software rasteriser would stall the frame thread for it). The one not on show
    // remembers what it lacks and catches up from the pixels when its turn comes.
    TexturePtr textures[2];
    std::vector<Area> behind[2];  // areas written since this texture was last on show
    int shown = 0;                // the texture labels draw from
    uint64_t shownFrom = 0;       // the renderer's framesEnded() when it went on show
    std::vector<uint8_t> pixels;  // the whole page, rows from the top
    uint64_t serial = 0;
    std::vector<Row> rows;
    int used = 0; // live slots
    int top = 0;  // first row not yet opened

    void give(int row, int x, int width) {
        if (row < 0 || row >= int(rows.size())) return;
        Row& r = rows[size_t(row)];
        if (x + width == r.cursor) r.cursor = x; // the row's last place: the tail grows back
        else r.free.push_back({x, width});
        --used;
        if (used == 0) {
            rows.clear();
            top = 0;
        }
    }
};

TextAtlas::Slot::~Slot() { release(); }

TextAtlas::Slot::Slot(Slot&& other) noexcept { *this = std::move(other); }

TextAtlas::Slot& TextAtlas::Slot::operator=(Slot&& other) noexcept {
    if (this == &other) return *this;
    release();
    m_page = std::move(other.m_page);
    m_row = other.m_row;
    m_x = other.m_x;
    m_y = other.m_y;
    m_width = other.m_width;
    m_height = other.m_height;
    other.m_page = nullptr;
    return *this;
}

void TextAtlas::Slot::release() {
    if (!m_page) return;
    m_page->give(m_row, m_x, m_width);
    m_page = nullptr;
}

const Texture2D* TextAtlas::Slot::texture() const { return m_page ? m_page->textures[m_page->shown].get() : nullptr; }

uint64_t TextAtlas::Slot::rendererSerial() const { return m_page ? m_page->serial : 0; }

TextAtlas::TextAtlas(Renderer& renderer) : m_renderer(renderer) {}

TextAtlas::~TextAtlas() = default;

bool TextAtlas::reserve(Page& page, int w, int h, Slot& slot) {
    // Rows a little taller than the picture take it, so similar texts share rows.
    for (size_t i = 0; i < page.rows.size(); ++i) {
        Page::Row& r = page.rows[i];
        if (h > r.height || h * 4 < r.height * 3) continue;
        for (size_t k = 0; k < r.free.size(); ++k) {
            Page::Span& s = r.free[k];
            if (s.width < w) continue;
            slot.m_row = int(i);
            slot.m_x = s.x;
            slot.m_y = r.y;
            if (s.width == w) {
                r.free.erase(r.free.begin() + std::ptrdiff_t(k));
            } else {
                s.x += w;
                s.width -= w;
            }
            return true;
        }
        if (kPageSize - r.cursor >= w) {
            slot.m_row = int(i);
            slot.m_x = r.cursor;
            slot.m_y = r.y;
            r.cursor += w;
            return true;
        }
    }
    if (kPageSize - page.top < h) return false;
    page.rows.push_back({page.top, h, w, {}});
    slot.m_row = int(page.rows.size() - 1);
    slot.m_x = 0;
    slot.m_y = page.top;
    page.top += h;
    return true;
}

TextAtlas::Slot TextAtlas::place(const ImageData& image) {
    Slot slot;
    if (image.format != PixelFormat::RGBA8888 || image.width <= 0 || image.height <= 0) return slot;
    const int w = image.width + 2, h = image.height + 2;
    if (w > kPageSize || h > kPageSize) return slot;
    if (image.pixels.size() < size_t(image.width) * image.height * 4) return slot;

    std::shared_ptr<Page> page;
    for (auto& p : m_pages)
        if (p->serial == m_renderer.serial() && reserve(*p, w, h, slot)) {
            page = p;
            break;
        }
    if (!page) {
        auto fresh = std::make_shared<Page>();
        // Left uninitialised on the GPU: only places (each with its border) are ever sampled.
        fresh->textures[0] = Texture2D::createBlank(m_renderer, PixelFormat::RGBA8888, kPageSize, kPageSize, true);
        if (!fresh->textures[0]) return slot;
        fresh->shownFrom = m_renderer.framesEnded();
        fresh->pixels.assign(size_t(kPageSize) * kPageSize * 4, 0);
        fresh->serial = m_renderer.serial();
        if (!reserve(*fresh, w, h, slot)) return slot;
        m_pages.push_back(fresh);
        page = fresh;
    }
    ++page->used;
    slot.m_page = page;
    slot.m_width = w;
    slot.m_height = h;

    // The picture inside a transparent border, onto the page's pixels.
    for (int y = 0; y < h; ++y) {
        uint8_t* row = &page->pixels[(size_t(slot.m_y + y) * kPageSize + size_t(slot.m_x)) * 4];
        if (y == 0 || y == h - 1) {
            std::memset(row, 0, size_t(w) * 4);
            continue;
        }
        std::memset(row, 0, 4);
        std::memcpy(row + 4, &image.pixels[size_t(y - 1) * image.width * 4], size_t(image.width) * 4);
        std::memset(row + size_t(w - 1) * 4, 0, 4);
    }
    upload(*page, {slot.m_x, slot.m_y, w, h});
    return slot;
}

void TextAtlas::upload(Page& page, const Area& area) {
    const uint64_t frame = m_renderer.framesEnded();
    if (page.shownFrom != frame) {
        // The texture on show may be in a frame still being drawn: write to the other one.
        const int next = 1 - page.shown;
        if (!page.textures[next]) {
            page.textures[next] = Texture2D::createBlank(m_renderer, PixelFormat::RGBA8888, kPageSize, kPageSize, true);
            if (page.textures[next]) page.textures[next]->updateRegion(0, 0, kPageSize, kPageSize, page.pixels.data());
        } else {
            for (const Area& a : page.behind[next]) copyArea(page, next, a);
        }
        page.behind[next].clear();
        if (page.textures[next]) {
            page.shown = next;
            page.shownFrom = frame;
        }
    }
    copyArea(page, page.shown, area);
    if (page.textures[1 - page.shown]) {
        // Many scattered areas catch up as one.
        std::vector<Area>& behind = page.behind[1 - page.shown];
        behind.push_back(area);
        if (behind.size() > kMaxBehind) {
            int x0 = kPageSize, y0 = kPageSize, x1 = 0, y1 = 0;
            for (const Area& a : behind) {
                x0 = std::min(x0, a.x);
                y0 = std::min(y0, a.y);
                x1 = std::max(x1, a.x + a.width);
                y1 = std::max(y1, a.y + a.height);
            }
            behind.assign(1, {x0, y0, x1 - x0, y1 - y0});
        }
    }
}

void TextAtlas::copyArea(Page& page, int texture, const Area& a) {
    if (!page.textures[texture]) return;
    m_scratch.resize(size_t(a.width) * a.height * 4);
    for (int y = 0; y < a.height; ++y)
        std::memcpy(&m_scratch[size_t(y) * a.width * 4], &page.pixels[(size_t(a.y + y) * kPageSize + size_t(a.x)) * 4],
                    size_t(a.width) * 4);
    page.textures[texture]->updateRegion(a.x, a.y, a.width, a.height, m_scratch.data());
}

void TextAtlas::purgeEmptyPages() {
    m_pages.erase(std::remove_if(m_pages.begin(), m_pages.end(), [](const std::shared_ptr<Page>& p) { return p->used == 0; }),
                  m_pages.end());
}

} // namespace bw
