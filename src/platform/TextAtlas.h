// TextAtlas: the shared pages that TrueType labels put their rasterised text on, so labels draw
// from a few textures instead of one each and join the batches around them. A label asks for a
// place of its picture's size and gets a Slot: a rectangle on a page, kept until the Slot goes
// (a new text, a destroyed label). Pages are shelves of rows; a freed place is reused by the next
// picture that fits its row. Pictures larger than a page are refused (the label keeps a texture of
// its own). Every place has a one-pixel transparent border, so filtering never reads a neighbour.
// New text never goes into a texture a frame already handed to the renderer drew from (an upload
// into a texture still being drawn from waits for that drawing): each page keeps its pixels and
// becomes a new texture at the first new text of a frame (see Page). Frame-thread only.
#pragma once

#include "platform/Texture2D.h"

#include <memory>
#include <vector>

namespace bw {

class Renderer;

class TextAtlas {
public:
    static constexpr int kPageSize = 1024;

    struct Page;
    // A place on a page; frees itself when destroyed. Empty (no page) when default-made.
    class Slot {
    public:
        Slot() = default;
        ~Slot();
        Slot(Slot&& other) noexcept;
        Slot& operator=(Slot&& other) noexcept;
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;

        explicit operator bool() const { return m_page != nullptr; }
        const Texture2D* texture() const;
        // The picture's rectangle on the page (inside the border), in pixels from the top-left.
        int x() const { return m_x + 1; }
        int y() const { return m_y + 1; }
        int width() const { return m_width - 2; }
        int height() const { return m_height - 2; }
        uint64_t rendererSerial() const;

    private:
        friend class TextAtlas;
        void release();
        std::shared_ptr<Page> m_page;
        int m_row = -1;
        int m_x = 0, m_y = 0, m_width = 0, m_height = 0; // with the border
    };

    explicit TextAtlas(Renderer& renderer);
    ~TextAtlas();
    TextAtlas(const TextAtlas&) = delete;
    TextAtlas& operator=(const TextAtlas&) = delete;

    // Puts premultiplied RGBA8888 pixels (rows from the top) on a page; an empty Slot when the
    // picture is empty or larger than a page.
    Slot place(const ImageData& image);
    size_t pageCount() const { return m_pages.size(); }
    // Drops pages nothing is placed on any more.
    void purgeEmptyPages();

private:
    struct Area {
        int x, y, width, height;
    };
    bool reserve(Page& page, int width, int height, Slot& slot);
    void upload(Page& page, const Area& area);

    Renderer& m_renderer;
    std::vector<std::shared_ptr<Page>> m_pages;
    std::vector<uint8_t> m_scratch; // an area of a page, reused
};

} // namespace bw
