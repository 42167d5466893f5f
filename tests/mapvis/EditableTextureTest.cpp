// Editable map texture without a GPU: the packing of each pixel format, coordinates from the
// bottom, the original buffer behind fades and restores, loading from a file, and that edits
// reach the renderer only through update(). (tests/mapvis_gl checks what GL then draws.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "map/GAMETexture2d.h"
#include "platform/GraphicsContext.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/NullRenderer.h"
#include "support/ScratchDir.h"

using bw::Color4;
using bw::PixelFormat;
using bw::Vec2;

namespace {

// Exercises the texture's pixel packing, its editing calls and its loading against a NullRenderer,
// which counts uploads and live textures. The packing tests call writePixel and readPixel directly
// on small byte arrays; the others build a texture with blank or patterned and compare its working
// pixels with expected colours or with the original buffer. Blank textures suit tests of one
// format or of fill, while patterned ones give each pixel its own colour, so a wrong position
// shows up as a wrong colour.
bw::Rc<GAMETexture2d> blank(bw::Renderer& r, PixelFormat format, int w, int h) {
    bw::ImageData image;
    image.width = w;
    image.height = h;
    image.format = format;
    image.pixels.assign(size_t(w) * h * bw::bytesPerPixel(format), 0);
    return GAMETexture2d::createWithImage(r, std::move(image));
}

// Distinct opaque colours, pixel (x, y) of the picture counted from the bottom-left.
Color4 patternAt(int x, int y) { return {uint8_t(10 + 40 * x), uint8_t(20 + 30 * y), 200, 255}; }

// The buffer starts with the top row while patternAt counts y from the bottom, hence the flip:
// with h = 3, row 0 gets y = 2 and row 2 gets y = 0. Keep w to 7 and h to 8 at most, since beyond
// that the 8-bit channels of patternAt wrap around.
bw::Rc<GAMETexture2d> patterned(bw::Renderer& r, int w, int h) {
    bw::ImageData image;
    image.width = w;
    image.height = h;
    image.pixels.resize(size_t(w) * h * 4);
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            Color4 c = patternAt(x, h - 1 - row);
            std::memcpy(&image.pixels[(size_t(row) * w + x) * 4], &c, 4);
        }
    return GAMETexture2d::createWithImage(r, std::move(image));
}

// Copies the bytes rather than casting the pointer, because a byte buffer need not be aligned for
// a 16-bit read.
uint16_t wordAt(const uint8_t* p) {
    uint16_t w;
    std::memcpy(&w, p, 2);
    return w;
}

}  // namespace

// Low bits are cut off, not rounded. In RGB565, red 200 >> 3 = 25, green 100 >> 2 = 25 and blue 50
// >> 3 = 6, and reading shifts back with zeros below, so blue returns as 48. RGBA4444 instead
// multiplies by 17, so red 200 becomes 12 and then 204. A8 keeps alpha alone and reads its colour
// as white.
TEST(EditableTexturePacking, EachFormatPacksAndUnpacksAsItsBitLayoutSays) {
    const Color4 in{200, 100, 50, 128};
    struct Case {
        PixelFormat format;
        uint32_t stored;  // the 16-bit word, the byte (A8) or the bytes R, G, B, A little-endian
        Color4 readBack;
    } cases[] = {
        {PixelFormat::RGBA8888, 0x80'32'64'C8u, {200, 100, 50, 128}},
        // R 25 << 11 | G 25 << 5 | B 6; alpha is not stored.
        {PixelFormat::RGB565, (25u << 11) | (25u << 5) | 6u, {200, 100, 48, 255}},
        {PixelFormat::A8, 128u, {255, 255, 255, 128}},
        // Four bits each, read back times 17.
        {PixelFormat::RGBA4444, (12u << 12) | (6u << 8) | (3u << 4) | 8u, {204, 102, 51, 136}},
        // Five bits of each colour, one of alpha.
        {PixelFormat::RGB5A1, (25u << 11) | (12u << 6) | (6u << 1) | 1u, {200, 96, 48, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(bw::pixelFormatName(c.format));
        // The filler bytes reveal a write that runs past the pixel; the loop below checks those
        // after the format's own size.
        uint8_t px[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        ASSERT_TRUE(GAMETexture2d::writePixel(c.format, in, px));
        const size_t bpp = bw::bytesPerPixel(c.format);
        uint32_t stored = 0;
        if (bpp == 1) stored = px[0];
        else if (bpp == 2) stored = wordAt(px);
        else std::memcpy(&stored, px, 4);
        EXPECT_EQ(stored, c.stored);
        for (size_t i = bpp; i < 4; ++i) EXPECT_EQ(px[i], 0xEE) << "wrote past the pixel";
        EXPECT_EQ(GAMETexture2d::readPixel(c.format, px), c.readBack);
    }
}

TEST(EditableTexturePacking, FullScaleChannelsSurviveEveryFormat) {
    // White and black come back exactly in every format (no channel loses its top value).
    for (PixelFormat f : {PixelFormat::RGBA8888, PixelFormat::RGB565, PixelFormat::RGBA4444, PixelFormat::RGB5A1}) {
        // The bound of 248 is what a full five-bit channel gives when shifted back: 31 << 3 = 248.
        // A8 is left out of the list because it stores no colour.
        SCOPED_TRACE(bw::pixelFormatName(f));
        uint8_t px[4];
        GAMETexture2d::writePixel(f, {255, 255, 255, 255}, px);
        Color4 white = GAMETexture2d::readPixel(f, px);
        EXPECT_GE(white.r, 248);
        EXPECT_GE(white.g, 248);
        EXPECT_GE(white.b, 248);
        EXPECT_EQ(white.a, 255);
        // Alpha is not checked for black, since RGB565 has nowhere to store it and reads 255 even
        // here.
        GAMETexture2d::writePixel(f, {0, 0, 0, 0}, px);
        Color4 black = GAMETexture2d::readPixel(f, px);
        EXPECT_EQ(black.r, 0);
        EXPECT_EQ(black.g, 0);
        EXPECT_EQ(black.b, 0);
    }
}

// The single alpha bit is set for any alpha above zero, not from the midpoint up: 1 already reads
// back as 255. A very faint pixel therefore still counts as seen, and only 0 counts as hidden.
TEST(EditableTexture, RGB5A1KeepsOnlyWhetherAPixelIsSeen) {
    bw::NullRenderer r;
    auto t = blank(r, PixelFormat::RGB5A1, 2, 2);
    ASSERT_TRUE(t);
    struct {
        uint8_t written, read;
    } cases[] = {{0, 0}, {1, 255}, {127, 255}, {128, 255}, {255, 255}};
    for (const auto& c : cases) {
        ASSERT_TRUE(t->setPixelAt({1, 1}, {80, 160, 240, c.written}));
        EXPECT_EQ(t->getPixelAt({1, 1}).a, c.read) << "alpha " << int(c.written);
    }
}

TEST(EditableTexture, PointsCountFromTheBottomLeftAndOutsideIsTransparentBlack) {
    bw::NullRenderer r;
    auto t = patterned(r, 4, 3);
    ASSERT_TRUE(t);
    // (0, 0) is the first pixel of the last buffer row.
    EXPECT_EQ(t->getPixelAt({0, 0}), patternAt(0, 0));
    EXPECT_EQ(t->getPixelAt({3, 2}), patternAt(3, 2));
    ASSERT_TRUE(t->setPixelAt({1, 0}, {1, 2, 3, 4}));
    // The last of the three rows starts at 2 rows x 4 pixels x 4 bytes = 32. Pixel 1 of that row
    // takes bytes 4 to 7, so its red is at 4 and its alpha at 7.
    const uint8_t* bottomRow = t->getMapData() + size_t(2) * 4 * 4;
    EXPECT_EQ(bottomRow[4], 1);
    EXPECT_EQ(bottomRow[7], 4);

    // Fractions pick the pixel that covers them: y 0.5 lies in the bottom row, y 2.99 in the top.
    EXPECT_EQ(t->getPixelAt({2.7f, 0.5f}), patternAt(2, 0));
    EXPECT_EQ(t->getPixelAt({0.2f, 2.99f}), patternAt(0, 2));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Width 4 and height 3 are themselves just outside. The value -0.01 has to be refused before
    // any conversion to an integer, which would turn it into 0, a valid pixel. NaN fails every
    // ordered comparison, so a check written only as "below 0 or at least the size" would let it
    // through.
    const Vec2 outside[] = {{-0.01f, 0}, {0, -0.01f}, {4, 0}, {0, 3}, {4, 3}, {nan, 1}, {1, nan}, {-1e9f, 1e9f}};
    for (Vec2 p : outside) {
        SCOPED_TRACE(testing::Message() << "(" << p.x << ", " << p.y << ")");
        EXPECT_EQ(t->getPixelAt(p), Color4(0, 0, 0, 0));
        EXPECT_EQ(t->getOriginalPixelAt(p), Color4(0, 0, 0, 0));
        EXPECT_FALSE(t->setPixelAt(p, {9, 9, 9, 9}));
        EXPECT_FALSE(t->setOriginalPixelAt(p));
        EXPECT_FALSE(t->setOpacityAt(p, 0));
    }
}

TEST(EditableTexture, OpacityFadesTheOriginalColourAndRestoresIt) {
    bw::NullRenderer r;
    auto t = patterned(r, 4, 3);
    ASSERT_TRUE(t);
    const Vec2 p{2, 1};
    const Color4 o = patternAt(2, 1);  // (90, 50, 200, 255)
    ASSERT_TRUE(t->setPixelAt(p, {1, 1, 1, 1}));  // the fade starts from the original, not this

    // Fading to 0 wipes the working pixel completely, so the colour seen in the next steps can
    // only come from the original buffer.
    ASSERT_TRUE(t->setOpacityAt(p, 0));
    EXPECT_EQ(t->getPixelAt(p), Color4(0, 0, 0, 0));
    ASSERT_TRUE(t->setOpacityAt(p, 128));
    // Colour is scaled along with alpha, as premultiplied pixels need, and integer division drops
    // the fraction: (90, 50, 200) at 128 becomes (45, 25, 100).
    const Color4 half{uint8_t(o.r * 128 / 255), uint8_t(o.g * 128 / 255), uint8_t(o.b * 128 / 255), 128};
    EXPECT_EQ(t->getPixelAt(p), half);
    ASSERT_TRUE(t->setOpacityAt(p, 255));
    EXPECT_EQ(t->getPixelAt(p), o);
    ASSERT_TRUE(t->setOpacityAt(p, 1000));  // above 255 counts as fully opaque
    EXPECT_EQ(t->getPixelAt(p), o);
    EXPECT_EQ(t->getOriginalPixelAt(p), o);
}

TEST(EditableTexture, OriginalBufferIsUntouchedByEditsAndPutsPixelsBack) {
    bw::NullRenderer r;
    auto t = patterned(r, 4, 3);
    ASSERT_TRUE(t);
    // A copy is needed because getMapData points at the working pixels, which fill is about to
    // overwrite.
    const std::vector<uint8_t> loaded(t->getMapData(), t->getMapData() + t->pixels().size());
    ASSERT_EQ(std::memcmp(t->getOriginalData(), loaded.data(), loaded.size()), 0);

    t->fill({0, 0, 0, 0});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(t->getPixelAt({float(x), float(y)}), Color4(0, 0, 0, 0));
    EXPECT_EQ(std::memcmp(t->getOriginalData(), loaded.data(), loaded.size()), 0);

    // Restoring one pixel must leave its neighbour cleared; the loop further down then restores
    // all twelve, and the whole buffer has to match the loaded bytes again.
    ASSERT_TRUE(t->setOriginalPixelAt({3, 0}));
    EXPECT_EQ(t->getPixelAt({3, 0}), patternAt(3, 0));
    EXPECT_EQ(t->getPixelAt({2, 0}), Color4(0, 0, 0, 0));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) t->setOriginalPixelAt({float(x), float(y)});
    EXPECT_EQ(std::memcmp(t->getMapData(), loaded.data(), loaded.size()), 0);
}

TEST(EditableTexture, FillWritesEveryPixelInEachFormat) {
    bw::NullRenderer r;
    for (PixelFormat f : {PixelFormat::RGBA8888, PixelFormat::RGB565, PixelFormat::A8, PixelFormat::RGBA4444,
                          PixelFormat::RGB5A1}) {
        SCOPED_TRACE(bw::pixelFormatName(f));
        auto t = blank(r, f, 3, 5);  // odd width: rows are not word-aligned
        ASSERT_TRUE(t);
        t->fill({255, 0, 255, 255});
        uint8_t one[4];
        // The expected bytes come from writePixel, so this test shows that fill agrees with it;
        // whether the packing itself is right is settled by the packing tests above.
        GAMETexture2d::writePixel(f, {255, 0, 255, 255}, one);
        const size_t bpp = bw::bytesPerPixel(f);
        for (size_t at = 0; at < t->pixels().size(); at += bpp)
            ASSERT_EQ(std::memcmp(t->getMapData() + at, one, bpp), 0) << "byte " << at;
    }
}

TEST(EditableTexture, EditsReachTheRendererOnlyThroughUpdate) {
    bw::NullRenderer r;
    auto t = patterned(r, 4, 3);
    ASSERT_TRUE(t);
    // Taken after the texture exists, so that uploads made while creating it don't count. The four
    // edits must leave the number unchanged, and one update then sends them together as a single
    // upload.
    const int uploads = r.uploadCount();
    t->fill({0, 0, 0, 0});
    t->setPixelAt({1, 1}, {255, 255, 255, 255});
    t->setOpacityAt({2, 2}, 10);
    t->setOriginalPixelAt({0, 0});
    EXPECT_EQ(r.uploadCount(), uploads);
    const std::vector<uint8_t> edited = t->pixels();
    t->update();
    EXPECT_EQ(r.uploadCount(), uploads + 1);
    EXPECT_EQ(t->pixels(), edited);  // re-uploading the working pixels leaves them as they are
}

TEST(EditableTexture, LoadsAPrivatePremultipliedCopyWithNearestSampling) {
    bw::test::ScratchDir scratch;
    // Straight alpha on disk: red at half opacity, opaque green.
    const uint8_t rgba[] = {255, 0, 0, 128, 0, 255, 0, 255};
    ASSERT_TRUE(bw::ImageCodec::writePng(scratch.file("ring.png"), 2, 1, rgba));
    const std::string dir = scratch.path();
    bw::GraphicsContext graphics(std::make_unique<bw::NullRenderer>(), [dir](const std::string& name) {
        std::string full = dir + "/" + name;
        return std::filesystem::exists(full) ? full : std::string();
    });
    // The create calls below receive only a file name and no renderer, so the context has to be
    // installed before them.
    graphics.install();

    auto a = GAMETexture2d::createGAMETexture2d("ring.png");
    auto b = GAMETexture2d::createGAMETexture2d("ring.png");
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_NE(a.get(), b.get());  // each ring edits its own picture
    EXPECT_EQ(a->format(), PixelFormat::RGBA8888);
    EXPECT_EQ(a->sampling(), bw::Sampling::Nearest);
    EXPECT_TRUE(a->premultiplied());
    EXPECT_EQ(a->pixelWidth(), 2);
    EXPECT_EQ(a->pixelHeight(), 1);
    // Loading multiplies colour by alpha: red 255 x 128 / 255 = 128. The opaque green pixel is
    // unchanged by this.
    EXPECT_EQ(a->getPixelAt({0, 0}), Color4(128, 0, 0, 128));
    EXPECT_EQ(a->getOriginalPixelAt({1, 0}), Color4(0, 255, 0, 255));
    // Clearing the pixel in one texture must not show in the other, although both came from the
    // same file.
    a->setPixelAt({0, 0}, {0, 0, 0, 0});
    EXPECT_EQ(b->getPixelAt({0, 0}), Color4(128, 0, 0, 128));

    std::vector<std::string> lines;
    // The sink writes into the local vector by reference, so it has to be removed before the test
    // returns, or a later log line would reach a destroyed object.
    bw::Log::setSink([&](bw::LogLevel, const std::string& line) { lines.push_back(line); });
    scratch.write("broken.png", "not a picture");
    EXPECT_FALSE(GAMETexture2d::createGAMETexture2d("missing.png"));
    EXPECT_FALSE(GAMETexture2d::createGAMETexture2d("broken.png"));
    EXPECT_FALSE(GAMETexture2d::createGAMETexture2d(""));
    EXPECT_FALSE(GAMETexture2d::createGAMETexture2d(nullptr));
    bw::Log::setSink(nullptr);
    // One line for each refused load: a missing file, a file that is not a picture, an empty name
    // and a null name.
    EXPECT_EQ(lines.size(), 4u);
}

TEST(EditableTexture, RefusesImagesWithTooFewBytesOrNoSize) {
    bw::NullRenderer r;
    bw::ImageData shortImage;
    shortImage.width = 4;
    shortImage.height = 4;
    shortImage.format = PixelFormat::RGB565;
    // A 4 x 4 image at two bytes per pixel needs 32 bytes.
    shortImage.pixels.assign(31, 0);  // one byte short
    EXPECT_FALSE(GAMETexture2d::createWithImage(r, std::move(shortImage)));
    bw::ImageData empty;
    EXPECT_FALSE(GAMETexture2d::createWithImage(r, std::move(empty)));
    // Neither refusal may leave a texture behind in the renderer.
    EXPECT_EQ(r.liveTextureCount(), 0u);
}
