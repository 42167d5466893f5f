// The GLES2 backend against pixels read back from an offscreen frame: orientation, blending,
// pixel formats, sub-image updates, clipping, batching and programs.
#include "platform/GLES2Renderer.h"
#include "platform/QuadGeometry.h"
#include "platform/ImageCodec.h"
#include "platform/Screenshot.h"
#include "support/RenderTestSupport.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace bw {
namespace {

using test::OffscreenGL;

struct Px {
    int r, g, b;
};

Px pixelAt(const std::vector<uint8_t>& rgba, int width, int x, int yFromTop) {
    const uint8_t* p = &rgba[(size_t(yFromTop) * width + x) * 4];
    return {p[0], p[1], p[2]};
}

void expectPixel(const std::vector<uint8_t>& rgba, int width, int x, int yFromTop, Px want, int tol = 3) {
    Px got = pixelAt(rgba, width, x, yFromTop);
    EXPECT_NEAR(got.r, want.r, tol) << "at " << x << "," << yFromTop;
    EXPECT_NEAR(got.g, want.g, tol) << "at " << x << "," << yFromTop;
    EXPECT_NEAR(got.b, want.b, tol) << "at " << x << "," << yFromTop;
}

Quad quadAt(float x, float y, float w, float h, uint8_t opacity = 255, Color3 color = {}) {
    Quad q;
    fillQuad(q, Affine::identity(), Rect(x, y, w, h), TexRegion{}, color, opacity);
    return q;
}

class RendererGL : public ::testing::Test {
protected:
    OffscreenGL gl{64, 48};
    void SetUp() override { ASSERT_TRUE(gl.ok()) << "no offscreen GLES2 context"; }
};

TEST_F(RendererGL, TextureRowsFromTopDrawUprightWithYUpDesignSpace) {
    auto pattern = test::quadrantPattern(8, 8);
    auto tex = Texture2D::fromPixels(gl.renderer(), PixelFormat::RGBA8888, 8, 8, pattern.data());
    tex->setSampling(Sampling::Nearest);
    gl.renderer().beginFrame(gl.view(), {0, 0, 0, 255});
    gl.renderer().drawQuad(tex.get(), nullptr, BlendMode::Normal, quadAt(0, 0, 32, 32));
    gl.renderer().endFrame();
    auto frame = gl.readFrame();
    // The quad sits in the lower-left corner of the window (design y up); the picture's red
    // top-left quadrant must appear at its top-left.
    expectPixel(frame, 64, 4, 48 - 28, {255, 0, 0});
    expectPixel(frame, 64, 28, 48 - 28, {0, 255, 0});
    expectPixel(frame, 64, 4, 48 - 4, {0, 0, 255});
    expectPixel(frame, 64, 28, 48 - 4, {255, 255, 255});
    expectPixel(frame, 64, 40, 10, {0, 0, 0});
}

TEST_F(RendererGL, PremultipliedNormalAndAdditiveBlending) {
    auto& r = gl.renderer();
    r.beginFrame(gl.view(), {0, 0, 100, 255});
    // White at opacity 128 over blue: half white, half blue.
    r.drawQuad(nullptr, nullptr, BlendMode::Normal, quadAt(0, 0, 32, 48, 128));
    // Additive red at half opacity adds 128 red to the blue.
    r.drawQuad(nullptr, nullptr, BlendMode::Additive, quadAt(32, 0, 32, 48, 128, {255, 0, 0}));
    r.endFrame();
    auto frame = gl.readFrame();
    expectPixel(frame, 64, 10, 20, {128, 128, 128 + 100 * 127 / 255});
    expectPixel(frame, 64, 50, 20, {128, 0, 100});
    EXPECT_EQ(r.lastFrameStats().drawCalls, 2);
    EXPECT_EQ(r.lastFrameStats().quads, 2);
}

TEST_F(RendererGL, EveryPixelFormatUploadsAndRereadsThroughSubImage) {
    struct Case {
        PixelFormat format;
        std::vector<uint8_t> pixel; // one texel, as bytes in memory
        Px expected;                // drawn over (0, 0, 200)
    };
    const std::vector<Case> cases = {
        {PixelFormat::RGBA8888, {200, 100, 50, 255}, {200, 100, 50}},
        {PixelFormat::RGB565, {0x00, 0xF8}, {255, 0, 0}},          // 0xF800 little-endian word: red
        {PixelFormat::A8, {128}, {0, 0, 100}},                      // a mask: darkens the blue by half
        {PixelFormat::RGBA4444, {0xFF, 0x00}, {0, 0, 255}},         // 0x00FF: blue, opaque
        {PixelFormat::RGB5A1, {0x3F, 0x00}, {0, 0, 255}},           // 0x003F: blue with the alpha bit
    };
    auto& r = gl.renderer();
    for (const auto& c : cases) {
        SCOPED_TRACE(pixelFormatName(c.format));
        // Start with a texel of zeros, then replace it through the sub-image path.
        std::vector<uint8_t> zero(bytesPerPixel(c.format), 0);
        auto tex = Texture2D::fromPixels(r, c.format, 1, 1, zero.data(), true);
        ASSERT_TRUE(tex);
        EXPECT_TRUE(tex->updateRegion(0, 0, 1, 1, c.pixel.data()));
        EXPECT_EQ(tex->pixels(), c.pixel);
        r.beginFrame(gl.view(), {0, 0, 200, 255});
        r.drawQuad(tex.get(), nullptr, BlendMode::Normal, quadAt(0, 0, 64, 48));
        r.endFrame();
        auto frame = gl.readFrame();
        expectPixel(frame, 64, 32, 24, c.expected);
    }
}

TEST_F(RendererGL, ClipRectanglesNestAndRestore) {
    auto& r = gl.renderer();
    r.beginFrame(gl.view(), {0, 0, 0, 255});
    r.pushClip(Rect(0, 0, 32, 48));
    r.pushClip(Rect(16, 0, 32, 24)); // intersection: x 16..32, y 0..24
    r.drawQuad(nullptr, nullptr, BlendMode::Normal, quadAt(0, 0, 64, 48, 255, {255, 0, 0}));
    r.popClip();
    r.popClip();
    r.drawQuad(nullptr, nullptr, BlendMode::Normal, quadAt(60, 44, 4, 4, 255, {0, 255, 0}));
    r.endFrame();
    auto frame = gl.readFrame();
    expectPixel(frame, 64, 20, 40, {255, 0, 0}); // inside both
    expectPixel(frame, 64, 8, 40, {0, 0, 0});    // outside the inner clip
    expectPixel(frame, 64, 20, 10, {0, 0, 0});   // above the inner clip
    expectPixel(frame, 64, 40, 40, {0, 0, 0});   // outside the outer clip
    expectPixel(frame, 64, 62, 1, {0, 255, 0});  // clipping is gone after the pops
}

TEST_F(RendererGL, QuadsSharingTextureProgramAndBlendGoOutInOneDrawCall) {
    auto& r = gl.renderer();
    auto pattern = test::quadrantPattern(4, 4);
    auto a = Texture2D::fromPixels(r, PixelFormat::RGBA8888, 4, 4, pattern.data());
    auto b = Texture2D::fromPixels(r, PixelFormat::RGBA8888, 4, 4, pattern.data());
    r.beginFrame(gl.view());
    for (int i = 0; i < 100; ++i) r.drawQuad(a.get(), nullptr, BlendMode::Normal, quadAt(float(i % 60), 0, 4, 4));
    r.endFrame();
    EXPECT_EQ(r.lastFrameStats().drawCalls, 1);
    EXPECT_EQ(r.lastFrameStats().quads, 100);

    r.beginFrame(gl.view());
    r.drawQuad(a.get(), nullptr, BlendMode::Normal, quadAt(0, 0, 4, 4));
    r.drawQuad(b.get(), nullptr, BlendMode::Normal, quadAt(0, 0, 4, 4));              // texture change: same draw
    r.drawQuad(b.get(), r.program("grayscale"), BlendMode::Normal, quadAt(0, 0, 4, 4)); // program change: same draw
    r.drawQuad(b.get(), r.program("grayscale"), BlendMode::Additive, quadAt(0, 0, 4, 4)); // blend change
    r.drawQuad(b.get(), r.program("grayscale"), BlendMode::Additive, quadAt(4, 0, 4, 4));
    r.endFrame();
    EXPECT_EQ(r.lastFrameStats().drawCalls, 2);
    EXPECT_EQ(r.lastFrameStats().quads, 5);
}

// One-texel textures of distinct colours drawn as interleaved columns: each column must show its own
// texture, and a custom program's column its own shading of its texture, whether everything goes
// out in one draw (the custom program a branch of the batched one) or one texture at a time.
TEST_F(RendererGL, InterleavedTexturesInOneBatchEachSampleTheirOwn) {
    auto& r = gl.renderer();
    ASSERT_GE(r.textureSlots(), 8) << "GLES2 promises 8 fragment texture units";
    const int kinds = std::min(r.textureSlots(), 16);
    std::vector<TexturePtr> textures;
    std::vector<Px> colours;
    for (int i = 0; i < kinds; ++i) {
        const uint8_t px[4] = {uint8_t(i * 15), uint8_t(255 - i * 15), uint8_t(i % 2 ? 200 : 40), 255};
        textures.push_back(Texture2D::fromPixels(r, PixelFormat::RGBA8888, 1, 1, px));
        colours.push_back({px[0], px[1], px[2]});
    }
    const char* swap = R"(
        precision mediump float;
        varying vec2 v_texCoord;
        varying vec4 v_color;
        uniform sampler2D u_texture;
        void main() { gl_FragColor = texture2D(u_texture, v_texCoord).bgra * v_color; }
    )";
    ShaderProgram* swapped = r.addProgram("swapRedBlue", swap);
    ASSERT_NE(swapped, nullptr);
    // 64 columns of one pixel; the program column reads texture 5, which already sits in a slot.
    auto drawColumns = [&] {
        r.beginFrame(gl.view(), {0, 0, 0, 255});
        for (int x = 0; x < 64; ++x) {
            const ShaderProgram* p = x == 40 ? swapped : nullptr;
            r.drawQuad(textures[size_t(x == 40 ? 5 : x % kinds)].get(), p, BlendMode::Normal, quadAt(float(x), 0, 1, 48));
        }
        r.endFrame();
        return gl.readFrame();
    };
    auto expectColumns = [&](const std::vector<uint8_t>& frame) {
        for (int x = 0; x < 64; ++x) {
            Px want = colours[size_t(x == 40 ? 5 : x % kinds)];
            if (x == 40) std::swap(want.r, want.b);
            expectPixel(frame, 64, x, 20, want, 1);
        }
    };
    const auto batched = drawColumns();
    expectColumns(batched);
    EXPECT_EQ(r.lastFrameStats().drawCalls, 1);

    r.setTextureSlotLimit(1);
    EXPECT_EQ(r.textureSlots(), 1);
    const auto single = drawColumns();
    expectColumns(single);
    // The columns share no pixel, so each texture's columns go out together: one draw a texture
    // and one for the program's column.
    EXPECT_EQ(r.lastFrameStats().drawCalls, kinds + 1);
    EXPECT_EQ(batched, single);
    r.setTextureSlotLimit(Renderer::kMaxTextureSlots);
}

// A crowd of half-transparent, rotated and additive quads from three textures, as a y-sorted map
// draws them: grouping calls by texture must leave every pixel as drawing them one by one does
// (here each in a clip segment of its own, which nothing crosses).
TEST_F(RendererGL, CallsGroupedByTextureBlendEveryPixelInTheOrderDrawn) {
    auto& r = gl.renderer();
    std::vector<TexturePtr> textures;
    for (int i = 0; i < 3; ++i) {
        const uint8_t px[4] = {uint8_t(i == 0 ? 150 : 0), uint8_t(i == 1 ? 150 : 0), uint8_t(i == 2 ? 150 : 0), 150};
        textures.push_back(Texture2D::fromPixels(r, PixelFormat::RGBA8888, 1, 1, px));
    }
    auto scatter = [](int i, int salt) {
        uint32_t h = uint32_t(i) * 2654435761u ^ uint32_t(salt) * 40503u;
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        return float((h ^ (h >> 15)) % 1000u) / 1000.0f;
    };
    auto drawCrowd = [&](bool oneByOne) {
        r.beginFrame(gl.view(), {0, 0, 0, 255});
        for (int i = 0; i < 120; ++i) {
            Affine at;
            const float turn = scatter(i, 3) < 0.3f ? scatter(i, 4) * 6.3f : 0.0f;
            at.a = at.d = std::cos(turn);
            at.b = std::sin(turn);
            at.c = -at.b;
            at.tx = scatter(i, 1) * 60;
            at.ty = scatter(i, 2) * 44;
            Quad q;
            fillQuad(q, at, Rect(0, 0, 2 + scatter(i, 5) * 10, 2 + scatter(i, 6) * 8), TexRegion{}, {255, 255, 255},
                     uint8_t(120 + i % 100));
            const BlendMode blend = i % 7 == 0 ? BlendMode::Additive : BlendMode::Normal;
            if (oneByOne) r.pushClip(Rect(0, 0, 64, 48));
            r.drawQuad(textures[size_t(i * 5 % 3)].get(), nullptr, blend, q);
            if (oneByOne) r.popClip();
        }
        r.endFrame();
        return gl.readFrame();
    };
    for (int slots : {1, Renderer::kMaxTextureSlots}) {
        SCOPED_TRACE(testing::Message() << slots << " slots");
        r.setTextureSlotLimit(slots);
        const auto grouped = drawCrowd(false);
        const int groupedDraws = r.lastFrameStats().drawCalls;
        const auto oneByOne = drawCrowd(true);
        EXPECT_EQ(r.lastFrameStats().drawCalls, 120);
        EXPECT_LT(groupedDraws, 120);
        EXPECT_TRUE(grouped == oneByOne) << "the grouped frame differs";
    }
}

TEST(RendererGLPreference, SoftwareRasterisersStartWithOneSlotAndMayBeRaised) {
    OffscreenGL gl{16, 16};
    ASSERT_TRUE(gl.ok());
    auto& r = gl.renderer();
    const std::string name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    GLES2Renderer fresh;
    const bool software = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos;
    EXPECT_EQ(fresh.textureSlots() == 1, software) << name;
    fresh.setTextureSlotLimit(Renderer::kMaxTextureSlots);
    EXPECT_EQ(fresh.textureSlots(), r.textureSlots());
    EXPECT_GE(fresh.textureSlots(), 8);
}

// Past the 16-bit index range the draw goes on from a new attribute offset.
TEST_F(RendererGL, FramesPastTheIndexRangeDrawEveryQuad) {
    auto& r = gl.renderer();
    std::vector<Quad> filler(Renderer::kMaxQuadsPerBatch - 1, quadAt(0, 0, 1, 1, 255, {255, 0, 0}));
    r.beginFrame(gl.view(), {0, 0, 0, 255});
    r.drawQuads(nullptr, nullptr, BlendMode::Normal, filler.data(), filler.size());
    // These straddle the boundary: the first is the range's last quad, the others start the next.
    r.drawQuad(nullptr, nullptr, BlendMode::Normal, quadAt(10, 10, 4, 4, 255, {0, 255, 0}));
    r.drawQuad(nullptr, nullptr, BlendMode::Normal, quadAt(30, 10, 4, 4, 255, {0, 0, 255}));
    r.drawQuad(nullptr, nullptr, BlendMode::Normal, quadAt(50, 10, 4, 4, 255, {255, 255, 0}));
    r.endFrame();
    auto frame = gl.readFrame();
    EXPECT_EQ(r.lastFrameStats().drawCalls, 2);
    expectPixel(frame, 64, 0, 47, {255, 0, 0});
    expectPixel(frame, 64, 12, 48 - 12, {0, 255, 0});
    expectPixel(frame, 64, 32, 48 - 12, {0, 0, 255});
    expectPixel(frame, 64, 52, 48 - 12, {255, 255, 0});
}

TEST_F(RendererGL, GrayscaleAndCustomProgramsShadeTheSameQuad) {
    auto& r = gl.renderer();
    ASSERT_NE(r.program("grayscale"), nullptr);
    // A custom program written against the documented names.
    const char* swap = R"(
        precision mediump float;
        varying vec2 v_texCoord;
        varying vec4 v_color;
        uniform sampler2D u_texture;
        void main() { vec4 c = texture2D(u_texture, v_texCoord) * v_color; gl_FragColor = c.bgra; })";
    ShaderProgram* custom = r.addProgram("swap", swap);
    ASSERT_NE(custom, nullptr);
    {
        test::LogCapture log;
        EXPECT_EQ(r.addProgram("broken", "void main() { nonsense }"), nullptr);
        EXPECT_TRUE(log.contains("\"broken\" does not build"));
    }
    r.beginFrame(gl.view(), {0, 0, 0, 255});
    r.drawQuad(nullptr, r.program("grayscale"), BlendMode::Normal, quadAt(0, 0, 32, 48, 255, {255, 0, 0}));
    r.drawQuad(nullptr, custom, BlendMode::Normal, quadAt(32, 0, 32, 48, 255, {255, 0, 0}));
    r.endFrame();
    auto frame = gl.readFrame();
    expectPixel(frame, 64, 10, 20, {76, 76, 76});
    expectPixel(frame, 64, 50, 20, {0, 0, 255});
}

TEST_F(RendererGL, ScreenshotWritesTheFrameAsPng) {
    auto& r = gl.renderer();
    r.beginFrame(gl.view(), {10, 200, 30, 255});
    r.endFrame();
    auto path = test::scratchDir() / "shot.png";
    ASSERT_TRUE(Screenshot::savePng(r, path.string()));
    ImageData back;
    std::string error;
    ASSERT_TRUE(ImageCodec::decodeFile(path.string(), back, error, false)) << error;
    EXPECT_EQ(back.width, 64);
    EXPECT_EQ(back.height, 48);
    EXPECT_EQ(back.pixels[0], 10);
    EXPECT_EQ(back.pixels[1], 200);
    EXPECT_EQ(back.pixels[2], 30);
}

} // namespace
} // namespace bw
