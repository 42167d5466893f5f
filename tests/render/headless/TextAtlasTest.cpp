// The text atlas: places with a transparent border, reuse of freed places, pages added when one
// is full and dropped when empty, pictures too large for a page refused, and new text never
// written into a texture the previous frame drew from.
#include "platform/NullRenderer.h"
#include "platform/TextAtlas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

namespace bw {
namespace {

ImageData picture(int w, int h) {
    ImageData image;
    image.width = w;
    image.height = h;
    image.pixels.assign(size_t(w) * h * 4, 200);
    return image;
}

TEST(TextAtlas, PlacesReuseFreedRoomAndFillPagesRowByRow) {
    NullRenderer renderer;
    TextAtlas atlas(renderer);
    TextAtlas::Slot a = atlas.place(picture(100, 20));
    TextAtlas::Slot b = atlas.place(picture(100, 20));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a.texture(), b.texture());
    EXPECT_EQ(a.x(), 1); // inside its border
    EXPECT_EQ(a.y(), 1);
    EXPECT_EQ(b.x(), 103);
    EXPECT_EQ(b.width(), 100);
    EXPECT_EQ(b.height(), 20);

    a = {}; // freed: a picture of the same size takes its place
    TextAtlas::Slot c = atlas.place(picture(90, 18));
    EXPECT_EQ(c.x(), 1);
    EXPECT_EQ(c.y(), 1);
    // A much smaller text opens a row of its own rather than wasting a tall one.
    TextAtlas::Slot small = atlas.place(picture(10, 8));
    EXPECT_EQ(small.y(), 23);

    // Ten rows of 102 pixels fill a page; the eleventh picture opens a second one.
    std::vector<TextAtlas::Slot> rows;
    for (int i = 0; i < 9; ++i) rows.push_back(atlas.place(picture(TextAtlas::kPageSize - 2, 100)));
    EXPECT_EQ(atlas.pageCount(), 1u);
    rows.push_back(atlas.place(picture(TextAtlas::kPageSize - 2, 100)));
    EXPECT_EQ(atlas.pageCount(), 2u);
    EXPECT_NE(rows.back().texture(), b.texture());

    EXPECT_FALSE(atlas.place(picture(TextAtlas::kPageSize, 10))) << "wider than a page with its border";
    EXPECT_FALSE(atlas.place(ImageData{}));

    rows.clear();
    atlas.purgeEmptyPages();
    EXPECT_EQ(atlas.pageCount(), 1u) << "the first page still holds b, c and small";
    b = {};
    c = {};
    small = {};
    atlas.purgeEmptyPages();
    EXPECT_EQ(atlas.pageCount(), 0u);
}

// Keeps every texture's pixels, so a test can look at what a page really holds, and notes which
// textures were written in the frame under way.
class PixelKeepingRenderer final : public Renderer {
public:
    PixelKeepingRenderer() = default;
    ~PixelKeepingRenderer() override { releaseAll(); }
    const char* backendName() const override { return "pixels"; }
    bool hasGpu() const override { return false; }
    uint32_t createTextureObject() override { return m_next++; }
    void uploadTexture(uint32_t id, PixelFormat, int width, int height, const void* pixels) override {
        Picture& p = m_pictures[id];
        p.width = width;
        p.pixels.assign(size_t(width) * height * 4, 0);
        if (pixels) std::memcpy(p.pixels.data(), pixels, p.pixels.size());
        written.insert(id);
    }
    void updateTextureRegion(uint32_t id, PixelFormat, int x, int y, int width, int height, const void* pixels) override {
        Picture& p = m_pictures[id];
        for (int row = 0; row < height; ++row)
            std::memcpy(&p.pixels[(size_t(y + row) * p.width + x) * 4], static_cast<const uint8_t*>(pixels) + size_t(row) * width * 4,
                        size_t(width) * 4);
        written.insert(id);
    }
    void setTextureSampling(uint32_t, Sampling) override {}
    bool readPixels(int&, int&, std::vector<uint8_t>&) override { return false; }
    // One pixel of a texture, as RGBA packed into an int (the first byte is enough here).
    uint8_t red(const Texture2D* texture, int x, int y) const {
        const Picture& p = m_pictures.at(texture->id());
        return p.pixels[(size_t(y) * p.width + x) * 4];
    }
    std::set<uint32_t> written;

protected:
    int maxTextureUnits() const override { return 16; }
    void onBeginFrame(const DesignView&, Color4) override { written.clear(); }
    void submitFrame(const Vertex*, size_t, const DrawCommand*, size_t) override {}
    void onDeleteTextureObject(uint32_t id) override { m_pictures.erase(id); }
    bool compileProgram(ShaderProgram&, std::string&) override { return true; }
    void releaseProgram(ShaderProgram&) override {}

private:
    struct Picture {
        int width = 0;
        std::vector<uint8_t> pixels;
    };
    std::map<uint32_t, Picture> m_pictures;
    uint32_t m_next = 1;
};

ImageData filled(int w, int h, uint8_t value) {
    ImageData image = picture(w, h);
    std::fill(image.pixels.begin(), image.pixels.end(), value);
    return image;
}

// Frame after frame a label gets a new text (sometimes many at once, sometimes into a place just
// freed): the page's texture on show always holds every live text with its clear border, and no
// frame writes to a texture an earlier frame drew from.
TEST(TextAtlas, NewTextNeverGoesToATextureAnEarlierFrameDrew) {
    PixelKeepingRenderer renderer;
    TextAtlas atlas(renderer);
    struct Live {
        TextAtlas::Slot slot;
        uint8_t value;
    };
    std::vector<Live> live;
    std::set<uint32_t> drawnBefore;
    for (int frame = 0; frame < 12; ++frame) {
        renderer.beginFrame(DesignView::forWindow(1280, 720));
        // Frame 3 frees two texts; frames 4 and 7 place more than a texture may fall behind by.
        if (frame == 3) live.erase(live.begin(), live.begin() + 2);
        const int count = frame == 4 || frame == 7 ? 40 : 1 + frame % 2;
        for (int i = 0; i < count; ++i) {
            const uint8_t value = uint8_t(10 + frame * 7 + i);
            live.push_back({atlas.place(filled(30 + i % 5, 12 + frame % 3, value)), value});
            ASSERT_TRUE(live.back().slot);
        }
        const Texture2D* shown = live.back().slot.texture();
        for (uint32_t id : renderer.written) EXPECT_FALSE(drawnBefore.count(id)) << "frame " << frame;
        for (const Live& l : live) {
            ASSERT_EQ(l.slot.texture(), shown);
            EXPECT_EQ(renderer.red(shown, l.slot.x(), l.slot.y()), l.value) << "frame " << frame;
            EXPECT_EQ(renderer.red(shown, l.slot.x() + l.slot.width() - 1, l.slot.y() + l.slot.height() - 1), l.value);
            EXPECT_EQ(renderer.red(shown, l.slot.x() - 1, l.slot.y()), 0) << "border, frame " << frame;
        }
        drawnBefore.insert(shown->id());
        renderer.endFrame();
    }
    EXPECT_EQ(atlas.pageCount(), 1u);
}

TEST(TextAtlas, SlotsOutliveTheirAtlas) {
    TextAtlas::Slot survivor;
    {
        NullRenderer renderer;
        TextAtlas atlas(renderer);
        survivor = atlas.place(picture(4, 4));
        ASSERT_TRUE(survivor);
    }
    survivor = {}; // gives its place back to a page nothing else holds
    EXPECT_FALSE(survivor);
}

} // namespace
} // namespace bw
