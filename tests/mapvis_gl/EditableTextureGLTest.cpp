// The editable texture as GL draws it: each pixel format's packing agrees with GL's reading of
// it, edits stay off screen until update(), and a point's pixel lands where the picture shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "map/GAMETexture2d.h"
#include "platform/GLES2Renderer.h"
#include "platform/GameWindow.h"
#include "platform/Sprite.h"

using bw::Color4;
using bw::PixelFormat;

namespace {

constexpr int kWidth = 64, kHeight = 48;
constexpr int kTexel = 8;  // the picture is drawn 8 times its size
constexpr Color4 kClear{0, 0, 200, 255};

struct Rgb {
    int r, g, b;
};

class EditableTextureGL : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        bw::GameWindow::Options o;
        o.width = kWidth;
        o.height = kHeight;
        o.hidden = true;
        o.resizable = false;
        o.vsync = false;
        ASSERT_TRUE(window.open(o)) << "no offscreen window";
        renderer = std::make_unique<bw::GLES2Renderer>();
        ASSERT_TRUE(renderer->ok()) << "no offscreen GLES2 context";
    }
    void TearDown() override {
        renderer.reset();
        window.close();
    }

    // Draws the texture through a sprite at the lower-left corner and reads the frame back.
    std::vector<uint8_t> draw(const bw::TexturePtr& texture) {
        auto sprite = bw::Sprite::createWithTexture(texture);
        sprite->setAnchorPoint({0, 0});
        sprite->setScale(kTexel);
        renderer->beginFrame(bw::DesignView::identity(kWidth, kHeight), kClear);
        sprite->visit(*renderer, bw::Affine::identity());
        renderer->endFrame();
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(renderer->readPixels(w, h, rgba));
        return rgba;
    }

    // The drawn colour of the picture's pixel (x, y), y counted from the bottom.
    static Rgb texelOnScreen(const std::vector<uint8_t>& frame, int x, int y) {
        const int sx = x * kTexel + kTexel / 2, syFromTop = kHeight - 1 - (y * kTexel + kTexel / 2);
        const uint8_t* p = &frame.at((size_t(syFromTop) * kWidth + sx) * 4);
        return {p[0], p[1], p[2]};
    }

    bw::GameWindow window;
    std::unique_ptr<bw::GLES2Renderer> renderer;
};

// What a premultiplied texel of this colour looks like over the clear colour. GL reads A8 as
// black with that alpha, where the texture's own reader reports white.
Rgb expectedOnScreen(PixelFormat format, Color4 c) {
    Color4 t = GAMETexture2d::readPixel(format, [&] {
        static uint8_t px[4];
        GAMETexture2d::writePixel(format, c, px);
        return px;
    }());
    if (format == PixelFormat::A8) t.r = t.g = t.b = 0;
    // Blending ONE, ONE_MINUS_SRC_ALPHA; a colour kept under zero alpha adds to what is below.
    const int keep = 255 - t.a;
    auto blend = [keep](int src, int dst) { return std::min(255, src + dst * keep / 255); };
    return {blend(t.r, kClear.r), blend(t.g, kClear.g), blend(t.b, kClear.b)};
}

::testing::AssertionResult close(Rgb got, Rgb want, int tolerance = 10) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "drawn (" << got.r << ", " << got.g << ", " << got.b << "), expected ("
                                         << want.r << ", " << want.g << ", " << want.b << ")";
}

}  // namespace

TEST_F(EditableTextureGL, EachFormatDrawsWhatItPacksAndEditsShowOnlyAfterUpdate) {
    struct Case {
        PixelFormat format;
        Color4 before, after;
    } cases[] = {
        {PixelFormat::RGBA8888, {200, 100, 50, 255}, {40, 220, 120, 255}},
        {PixelFormat::RGB565, {200, 100, 50, 255}, {40, 220, 120, 255}},
        {PixelFormat::RGBA4444, {204, 102, 51, 255}, {34, 221, 119, 255}},
        {PixelFormat::RGB5A1, {200, 96, 48, 255}, {40, 216, 120, 0}},
        {PixelFormat::A8, {255, 255, 255, 255}, {255, 255, 255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(bw::pixelFormatName(c.format));
        bw::ImageData image;
        image.width = 4;
        image.height = 2;
        image.format = c.format;
        const size_t bpp = bw::bytesPerPixel(c.format);
        image.pixels.resize(8 * bpp);
        for (size_t i = 0; i < 8; ++i) GAMETexture2d::writePixel(c.format, c.before, &image.pixels[i * bpp]);
        auto t = GAMETexture2d::createWithImage(*renderer, std::move(image));
        ASSERT_TRUE(t);

        EXPECT_TRUE(close(texelOnScreen(draw(t), 2, 1), expectedOnScreen(c.format, c.before)));
        t->fill(c.after);
        EXPECT_TRUE(close(texelOnScreen(draw(t), 2, 1), expectedOnScreen(c.format, c.before))) << "before update";
        t->update();
        EXPECT_TRUE(close(texelOnScreen(draw(t), 2, 1), expectedOnScreen(c.format, c.after))) << "after update";
    }
}

TEST_F(EditableTextureGL, PointsLandOnThePixelsThePictureShows) {
    bw::ImageData image;
    image.width = 4;
    image.height = 2;
    image.pixels.resize(4 * 2 * 4);
    for (size_t i = 0; i < 8; ++i) {
        image.pixels[i * 4 + 0] = 0;
        image.pixels[i * 4 + 1] = 160;
        image.pixels[i * 4 + 2] = 0;
        image.pixels[i * 4 + 3] = 255;
    }
    auto t = GAMETexture2d::createWithImage(*renderer, std::move(image));
    ASSERT_TRUE(t);
    const Rgb green{0, 160, 0}, red{255, 0, 0}, clear{kClear.r, kClear.g, kClear.b};

    // (0, 0) is the bottom-left pixel; (3, 1) the top-right one, punched out to transparent.
    ASSERT_TRUE(t->setPixelAt({0, 0}, {255, 0, 0, 255}));
    ASSERT_TRUE(t->setOpacityAt({3.5f, 1.5f}, 0));
    t->update();
    auto frame = draw(t);
    EXPECT_TRUE(close(texelOnScreen(frame, 0, 0), red));
    EXPECT_TRUE(close(texelOnScreen(frame, 1, 0), green));
    EXPECT_TRUE(close(texelOnScreen(frame, 0, 1), green));
    EXPECT_TRUE(close(texelOnScreen(frame, 3, 1), clear));

    // Putting the originals back shows the picture as loaded.
    t->setOriginalPixelAt({0, 0});
    t->setOriginalPixelAt({3, 1});
    t->update();
    frame = draw(t);
    EXPECT_TRUE(close(texelOnScreen(frame, 0, 0), green));
    EXPECT_TRUE(close(texelOnScreen(frame, 3, 1), green));
}
