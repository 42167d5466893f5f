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
    // A texture a submitted frame drew from is never written again: an upload into it would wait
    // until that frame is drawn (on a software rasteriser, up to a whole frame's drawing, often
    // longer under load). The first new text of a frame makes the page a new texture from its
    // pixels; later ones that frame go into that one, which nothing has drawn from yet.
    TexturePtr texture;
    uint64_t madeAt = 0;          // the renderer's framesEnded() when the texture was made
    std::vector<uint8_t> pixels;  // the whole page, rows from the top
    uint64_t serial = 0;
    std::vector<Row> rows;
    int used = 0; // live slots
    int top = 0;  // first row not yet opened

    // Undoes one reservation. A span ending at the cursor moves the cursor back, while one in the
    // middle of the row goes to the free list for a later picture of the same width or less.
    void give(int row, int x, int width) {
        if (row < 0 || row >= int(rows.size())) return;
        Row& r = rows[size_t(row)];
        if (x + width == r.cursor) r.cursor = x; // the row's last place: the tail grows back
        else r.free.push_back({x, width});
        --used;
        // With nothing placed any more, dropping the rows lets the next pictures choose new row
        // heights; the texture itself is kept.
        if (used == 0) {
            rows.clear();
            top = 0;
        }
    }
};

TextAtlas::Slot::~Slot() { release(); }

// The default member values leave m_page null here, so the release inside the assignment has
// nothing to give back.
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

const Texture2D* TextAtlas::Slot::texture() const { return m_page ? m_page->texture.get() : nullptr; }

uint64_t TextAtlas::Slot::rendererSerial() const { return m_page ? m_page->serial : 0; }

TextAtlas::TextAtlas(Renderer& renderer) : m_renderer(renderer) {}

TextAtlas::~TextAtlas() = default;

bool TextAtlas::reserve(Page& page, int w, int h, Slot& slot) {
    // Rows a little taller than the picture take it, so similar texts share rows.
    for (size_t i = 0; i < page.rows.size(); ++i) {
        Page::Row& r = page.rows[i];
        // A row takes heights from three quarters of its own up to all of it: a row of 40 accepts
        // 30 to 40 and turns away 29.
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
    // A new row gets exactly this picture's height, and its cursor starts at w because the picture
    // occupies columns 0 to w - 1.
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
        fresh->texture = Texture2D::createBlank(m_renderer, PixelFormat::RGBA8888, kPageSize, kPageSize, true);
        if (!fresh->texture) return slot;
        fresh->madeAt = m_renderer.framesEnded();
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

void TextAtlas::upload(Page& page, const Area& a) {
    const uint64_t frame = m_renderer.framesEnded();
    if (page.madeAt != frame) {
        // The texture may be in a frame still being drawn: the page becomes a new one.
        TexturePtr fresh = Texture2D::fromPixels(m_renderer, PixelFormat::RGBA8888, kPageSize, kPageSize, page.pixels.data());
        if (fresh) {
            fresh->setPremultiplied(true);
            page.texture = std::move(fresh);
            page.madeAt = frame;
            return; // the new texture has every place already
        }
    }
    m_scratch.resize(size_t(a.width) * a.height * 4);
    for (int y = 0; y < a.height; ++y)
        std::memcpy(&m_scratch[size_t(y) * a.width * 4], &page.pixels[(size_t(a.y + y) * kPageSize + size_t(a.x)) * 4],
                    size_t(a.width) * 4);
    page.texture->updateRegion(a.x, a.y, a.width, a.height, m_scratch.data());
}

void TextAtlas::purgeEmptyPages() {
    m_pages.erase(std::remove_if(m_pages.begin(), m_pages.end(), [](const std::shared_ptr<Page>& p) { return p->used == 0; }),
                  m_pages.end());
}

} // namespace bw
