// The null renderer: counts batches exactly like the GL one and keeps texture sizes, with no GL.
#include "platform/NullRenderer.h"
#include "platform/QuadGeometry.h"
#include "platform/Texture2D.h"

#include <gtest/gtest.h>

namespace bw {
namespace {

Quad unitQuad() {
    Quad q;
    fillQuad(q, Affine::identity(), Rect(0, 0, 1, 1), TexRegion{}, {}, 255);
    return q;
}

TEST(NullRenderer, CountsDrawCallsAndQuadsByBatchKey) {
    NullRenderer r;
    auto a = Texture2D::fromPixels(r, PixelFormat::RGBA8888, 2, 2, nullptr);
    auto b = Texture2D::fromPixels(r, PixelFormat::RGB565, 3, 5, nullptr);
    const Quad q = unitQuad();
    r.beginFrame(DesignView::forWindow(1120, 720));
    for (int i = 0; i < 10; ++i) r.drawQuad(a.get(), nullptr, BlendMode::Normal, q);
    r.drawQuad(b.get(), nullptr, BlendMode::Normal, q);   // another texture: same batch
    r.drawQuad(b.get(), nullptr, BlendMode::Additive, q); // blend change
    r.drawQuad(b.get(), r.program("grayscale"), BlendMode::Additive, q); // another program: same batch
    r.drawQuad(nullptr, nullptr, BlendMode::Normal, q); // blend change; the white texture
    r.drawQuad(a.get(), nullptr, BlendMode::Normal, q);
    EXPECT_EQ(r.currentFrameStats().drawCalls, 0); // quads are batched when the frame (or a clip) ends
    r.endFrame();
    EXPECT_EQ(r.lastFrameStats().drawCalls, 3);
    EXPECT_EQ(r.lastFrameStats().quads, 15);
    EXPECT_EQ(r.lastFrameStats().textureSwitches, 3); // a, b and white each bound once

    // A clip change splits a batch even with the same key; slots stay bound across frames.
    r.beginFrame(DesignView::forWindow(1120, 720));
    r.drawQuad(a.get(), nullptr, BlendMode::Normal, q);
    r.pushClip(Rect(0, 0, 10, 10));
    EXPECT_TRUE(r.clipActive());
    r.drawQuad(a.get(), nullptr, BlendMode::Normal, q);
    r.popClip();
    EXPECT_FALSE(r.clipActive());
    r.drawQuad(a.get(), nullptr, BlendMode::Normal, q);
    r.endFrame();
    EXPECT_EQ(r.lastFrameStats().drawCalls, 3);
    EXPECT_EQ(r.lastFrameStats().textureSwitches, 0);
}

// Textures interleaved quad by quad, as a y-sorted map draws its sheets.
TEST(NullRenderer, InterleavedTexturesShareBatchesUpToTheSlotCount) {
    struct Case {
        int slotLimit;
        int textures;
        int drawCalls;
        int switches;
    };
    const Case cases[] = {
        {16, 16, 1, 16}, // all fit: one draw however they interleave
        {16, 17, 4, 51},  // one too many: a batch closes every 16 quads, each new texture evicts one
        {4, 3, 1, 3},
        {1, 3, 30, 30},  // one slot: the old rule, a texture change is a new draw
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slotLimit << " slots, " << c.textures << " textures");
        NullRenderer r;
        r.setTextureSlotLimit(c.slotLimit);
        EXPECT_EQ(r.textureSlots(), c.slotLimit);
        std::vector<TexturePtr> textures;
        for (int i = 0; i < c.textures; ++i)
            textures.push_back(Texture2D::fromPixels(r, PixelFormat::RGBA8888, 1, 1, nullptr));
        r.beginFrame(DesignView::identity(100, 100));
        const int quads = c.textures == 17 ? 17 * 3 : 30;
        for (int i = 0; i < quads; ++i) r.drawQuad(textures[size_t(i % c.textures)].get(), nullptr, BlendMode::Normal, unitQuad());
        r.endFrame();
        EXPECT_EQ(r.lastFrameStats().quads, quads);
        EXPECT_EQ(r.lastFrameStats().drawCalls, c.drawCalls);
        EXPECT_EQ(r.lastFrameStats().textureSwitches, c.switches);
    }
}

// Custom programs written to the documented contract join the batched program; one that samples
// its texture some other way draws with its own program, one texture at a time.
TEST(NullRenderer, CustomProgramsJoinTheBatchWhenTheyFitTheContract) {
    struct Case {
        const char* source;
        bool joins;
        int drawCalls; // a, a (custom), b (custom), a
    };
    const Case cases[] = {
        {"precision mediump float;\nvarying vec2 v_texCoord;\nvarying vec4 v_color;\nuniform sampler2D u_texture;\n"
         "// tinted: u_texture in a comment is fine\n"
         "void main() { gl_FragColor = texture2D(u_texture, v_texCoord) * v_color * 0.5; }",
         true, 1},
        {"precision mediump float; uniform float u_time; void main(void) { gl_FragColor = vec4(u_time); }", true, 1},
        {"precision mediump float; varying vec4 v_color; uniform sampler2D u_texture;\n"
         "void main() { gl_FragColor = texture2DProj(u_texture, v_color.xyz); }",
         false, 4},
        {"precision mediump float; void bw_helper() {} void main() { gl_FragColor = vec4(1.0); }", false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        NullRenderer r;
        ShaderProgram* custom = r.addProgram("custom", c.source);
        ASSERT_NE(custom, nullptr);
        EXPECT_EQ(custom->effect >= 0, c.joins);
        ASSERT_NE(r.batchedProgram(), nullptr);
        auto a = Texture2D::fromPixels(r, PixelFormat::RGBA8888, 1, 1, nullptr);
        auto b = Texture2D::fromPixels(r, PixelFormat::RGBA8888, 1, 1, nullptr);
        r.beginFrame(DesignView::identity(100, 100));
        r.drawQuad(a.get(), nullptr, BlendMode::Normal, unitQuad());
        r.drawQuad(a.get(), custom, BlendMode::Normal, unitQuad());
        r.drawQuad(b.get(), custom, BlendMode::Normal, unitQuad());
        r.drawQuad(a.get(), nullptr, BlendMode::Normal, unitQuad());
        r.endFrame();
        EXPECT_EQ(r.lastFrameStats().drawCalls, c.drawCalls);
    }
    // One slot: no batched program, every program draws apart.
    NullRenderer single;
    single.setTextureSlotLimit(1);
    EXPECT_EQ(single.batchedProgram(), nullptr);
    EXPECT_EQ(single.defaultProgram()->effect, -1);
}

// With one slot, calls of a texture, program and blend go out together as long as no quad drawn
// in between shares a pixel with the one that moves back.
TEST(NullRenderer, CallsJoinAnEarlierDrawOfTheirKeyOnlyPastQuadsTheyDoNotOverlap) {
    struct Step {
        char texture; // 'a', 'b' or 'c'; '[' and ']' push and pop a clip
        float x, y;   // a 10 x 10 quad's corner
        BlendMode blend = BlendMode::Normal;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int drawCalls;
    };
    const BlendMode add = BlendMode::Additive;
    const Case cases[] = {
        {"apart: each texture once", {{'a', 0, 0}, {'b', 20, 0}, {'a', 40, 0}, {'b', 60, 0}, {'a', 80, 0}}, 2},
        {"stacked: the order holds", {{'a', 0, 0}, {'b', 5, 5}, {'a', 0, 0}, {'b', 5, 5}}, 4},
        {"touching edges share no pixel", {{'a', 0, 0}, {'b', 10, 0}, {'a', 20, 0}}, 2},
        {"stops at the first overlap on the way back",
         {{'a', 0, 0}, {'b', 50, 0}, {'c', 30, 0}, {'a', 55, 5}}, 4},
        {"passes a group whose quads it misses though their bounds cover it",
         {{'a', 40, 40}, {'b', 0, 0}, {'b', 80, 80}, {'a', 40, 60}}, 2},
        {"an overlap starts a second group, which later calls join",
         {{'a', 0, 0}, {'b', 20, 0}, {'a', 20, 0}, {'c', 60, 0}, {'a', 80, 0}}, 4},
        {"blend is part of the key", {{'a', 0, 0}, {'b', 20, 0}, {'a', 40, 0, add}, {'b', 60, 0}}, 3},
        {"nothing moves across a clip", {{'a', 0, 0}, {'['}, {'b', 20, 0}, {']'}, {'a', 40, 0}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NullRenderer r;
        r.setTextureSlotLimit(1);
        TexturePtr textures[3];
        for (auto& t : textures) t = Texture2D::fromPixels(r, PixelFormat::RGBA8888, 1, 1, nullptr);
        r.beginFrame(DesignView::identity(100, 100));
        int quads = 0;
        for (const Step& s : c.steps) {
            if (s.texture == '[') r.pushClip(Rect(0, 0, 100, 100));
            else if (s.texture == ']') r.popClip();
            else {
                Quad q;
                fillQuad(q, Affine::identity(), Rect(s.x, s.y, 10, 10), TexRegion{}, {}, 255);
                r.drawQuad(textures[s.texture - 'a'].get(), nullptr, s.blend, q);
                ++quads;
            }
        }
        r.endFrame();
        EXPECT_EQ(r.lastFrameStats().drawCalls, c.drawCalls);
        EXPECT_EQ(r.lastFrameStats().quads, quads);
    }
}

TEST(NullRenderer, TexturesReleasedDuringAFrameGoAtItsEnd) {
    NullRenderer r;
    const size_t before = r.liveTextureCount();
    auto t = Texture2D::fromPixels(r, PixelFormat::RGBA8888, 1, 1, nullptr);
    r.beginFrame(DesignView::identity(100, 100));
    r.drawQuad(t.get(), nullptr, BlendMode::Normal, unitQuad());
    t = nullptr; // the recorded draw still needs it
    EXPECT_EQ(r.liveTextureCount(), before + 1);
    r.endFrame();
    EXPECT_EQ(r.liveTextureCount(), before);
    // A new texture in the freed slot is bound afresh, not taken for the old one.
    auto fresh = Texture2D::fromPixels(r, PixelFormat::RGBA8888, 1, 1, nullptr);
    r.beginFrame(DesignView::identity(100, 100));
    r.drawQuad(fresh.get(), nullptr, BlendMode::Normal, unitQuad());
    r.endFrame();
    EXPECT_EQ(r.lastFrameStats().textureSwitches, 1);
}

TEST(NullRenderer, TexturesMayOutliveTheirRenderer) {
    TexturePtr survivor;
    {
        NullRenderer r;
        survivor = Texture2D::fromPixels(r, PixelFormat::RGBA8888, 4, 4, nullptr, true);
        ASSERT_TRUE(survivor);
    }
    // Edits and release after the renderer is gone do nothing (and do not touch freed memory).
    survivor->setSampling(Sampling::Nearest);
    survivor->uploadPixels();
    EXPECT_TRUE(survivor->updateRegion(0, 0, 1, 1, survivor->pixels().data()));
    survivor = nullptr;
}

TEST(NullRenderer, BatchesLargerThanTheIndexRangeSplit) {
    NullRenderer r;
    std::vector<Quad> quads(Renderer::kMaxQuadsPerBatch + 10, unitQuad());
    r.beginFrame(DesignView::identity(100, 100));
    r.drawQuads(nullptr, nullptr, BlendMode::Normal, quads.data(), quads.size());
    r.endFrame();
    EXPECT_EQ(r.lastFrameStats().drawCalls, 2);
    EXPECT_EQ(r.lastFrameStats().quads, int(quads.size()));
}

TEST(NullRenderer, TexturesKeepSizesAndFreeTheirObjects) {
    NullRenderer r;
    size_t before = r.liveTextureCount();
    {
        auto t = Texture2D::fromPixels(r, PixelFormat::A8, 7, 3, nullptr, true);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->contentSize(), Size(7, 3));
        EXPECT_EQ(t->pixels().size(), 21u);
        EXPECT_EQ(r.liveTextureCount(), before + 1);
    }
    EXPECT_EQ(r.liveTextureCount(), before);
    EXPECT_EQ(Texture2D::fromPixels(r, PixelFormat::RGBA8888, 0, 5, nullptr), nullptr);
    int w = -1, h = -1;
    std::vector<uint8_t> none;
    EXPECT_FALSE(r.readPixels(w, h, none));
    EXPECT_EQ(w, 0);
}

TEST(DesignView, FixedHeightFollowsTheWindowAspect) {
    struct Case {
        int w, h;
        float visibleWidth, scale;
    };
    for (const Case& c : {Case{1120, 720, 1120, 1}, Case{1920, 1080, 1280, 1.5f}, Case{720, 720, 960, 0.75f},
                          Case{560, 360, 1120, 0.5f}, Case{2400, 1080, 1600, 1.5f}}) {
        DesignView v = DesignView::forWindow(c.w, c.h);
        EXPECT_FLOAT_EQ(v.visibleSize.height, 720);
        EXPECT_FLOAT_EQ(v.visibleSize.width, c.visibleWidth) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(v.scale, c.scale);
        EXPECT_EQ(v.visibleOrigin, Vec2(0, 0));
    }
    DesignView minimised = DesignView::forWindow(0, 0);
    EXPECT_GT(minimised.scale, 0);
    DesignView v = DesignView::forWindow(1920, 1080);
    EXPECT_EQ(v.windowToDesign(0, 1080), Vec2(0, 0));
    EXPECT_EQ(v.windowToDesign(1920, 0), Vec2(1280, 720));
    EXPECT_EQ(v.designToPixelsYUp({640, 360}), Vec2(960, 540));
}

} // namespace
} // namespace bw
