// Drawable nodes on the null renderer: geometry, batching, particles' determinism, tile
// layers, bitmap fonts and the purge of unused resources.
#include "platform/BitmapLabel.h"
#include "platform/actions/FramePlayer.h"
#include "platform/NullRenderer.h"
#include "platform/ParticleBatchNode.h"
#include "platform/ParticleSystem.h"
#include "platform/ProgressIndicator.h"
#include "platform/SceneTransition.h"
#include "platform/Sprite.h"
#include "platform/TileLayerBatch.h"
#include "support/RenderTestSupport.h"
#include "support/TestScenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

namespace bw {
namespace {

// A renderer that remembers the quads it was given, to look at geometry without GL.
class RecordingRenderer : public Renderer {
public:
    using Renderer::DrawCommand;
    RecordingRenderer() { installStandardPrograms(); }
    // Cleanup is called from this class because virtual calls no longer reach its overrides once
    // the base destructor runs. The same rule holds for the setup call in the constructor.
    ~RecordingRenderer() override { releaseAll(); }
    const char* backendName() const override { return "recording"; }
    bool hasGpu() const override { return false; }
    uint32_t createTextureObject() override { return ++m_next; }
    void uploadTexture(uint32_t, PixelFormat, int, int, const void*) override {}
    void updateTextureRegion(uint32_t, PixelFormat, int, int, int, int, const void*) override {}
    void setTextureSampling(uint32_t, Sampling) override {}
    bool readPixels(int&, int&, std::vector<uint8_t>&) override { return false; }
    std::vector<Quad> quads;
    std::vector<DrawCommand> batches;

protected:
    // More than one unit, so that quads with different textures can share a draw; the tile layer
    // test counts on two slots in one batch.
    int maxTextureUnits() const override { return 8; }
    // Both lists hold the last frame only. A test that needs quads after another draw must copy
    // them first.
    void onBeginFrame(const DesignView&, Color4) override { quads.clear(); batches.clear(); }
    // The count n is in quads, not vertices: the pointer is read as an array of Quad, four corner
    // vertices each, and n is added in that unit.
    void submitFrame(const Vertex* v, size_t n, const DrawCommand* commands, size_t count) override {
        // Commands of other kinds are left out, so the size of batches is the number of draws.
        for (size_t i = 0; i < count; ++i)
            if (commands[i].kind == DrawCommand::Kind::Draw) batches.push_back(commands[i]);
        const auto* q = reinterpret_cast<const Quad*>(v);
        quads.insert(quads.end(), q, q + n);
    }
    void onDeleteTextureObject(uint32_t) override {}
    bool compileProgram(ShaderProgram&, std::string&) override { return true; }
    void releaseProgram(ShaderProgram&) override {}

private:
    uint32_t m_next = 0;
};

// Nodes are made by static functions that take no context, so SetUp() installs one before a test
// body creates any. The recorder pointer does not own the renderer; gfx does, and the pointer is
// good only as long as gfx lives.
class DrawableNodes : public ::testing::Test {
protected:
    std::filesystem::path assets = test::scratchDir();
    RecordingRenderer* recorder = nullptr;
    std::unique_ptr<GraphicsContext> gfx;

    void SetUp() override {
        test::writeSceneAssets(assets);
        auto r = std::make_unique<RecordingRenderer>();
        // Taken before the move below, which leaves r empty.
        recorder = r.get();
        gfx = std::make_unique<GraphicsContext>(std::move(r), test::folderResolver(assets));
        gfx->install();
    }
    void draw(Node* root) { gfx->drawFrame(root, DesignView::identity(200, 200)); }
};

TEST_F(DrawableNodes, SpriteQuadFollowsAnchorScaleRotationAndFlip) {
    Rc<Sprite> s = Sprite::createWithFile("images/quad.png");
    ASSERT_TRUE(s->hasPicture());
    EXPECT_EQ(s->contentSize(), Size(16, 16));
    s->setPosition({100, 50});
    s->setAnchorPoint({0, 1});
    s->setScale(2);
    draw(s.get());
    ASSERT_EQ(recorder->quads.size(), 1u);
    Quad q = recorder->quads[0];
    // The 16 x 16 picture at scale 2 covers 32 units. With the anchor at its top-left, x runs from
    // 100 to 132 and y from 50 - 32 = 18 up to 50.
    EXPECT_FLOAT_EQ(q.bl.x, 100);
    EXPECT_FLOAT_EQ(q.bl.y, 18); // top-left anchor: the picture hangs below the position
    EXPECT_FLOAT_EQ(q.tr.x, 132);
    EXPECT_FLOAT_EQ(q.tr.y, 50);
    EXPECT_FLOAT_EQ(q.tl.u, 0);
    EXPECT_FLOAT_EQ(q.tl.v, 0); // top of the picture at the top

    s->setAnchorPoint({0.5f, 0.5f});
    s->setScale(1);
    s->setRotation(90); // clockwise: the top-left corner goes to the top-right
    s->setFlippedX(true);
    draw(s.get());
    q = recorder->quads[0];
    // About the centre (100, 50) the top-left corner is at offset (-8, 8). A clockwise quarter
    // turn maps (x, y) to (y, -x), giving (8, 8) and so the point (108, 58). The flip does not
    // move the corner; it only swaps the u coordinates.
    EXPECT_NEAR(q.tl.x, 108, 1e-3);
    EXPECT_NEAR(q.tl.y, 58, 1e-3);
    EXPECT_FLOAT_EQ(q.tl.u, 1); // flipped: that corner now shows the picture's top-right
    EXPECT_FLOAT_EQ(q.tl.v, 0);

    s->setOpacity(0);
    draw(s.get());
    // A fully transparent sprite is dropped before it reaches the renderer, rather than submitted
    // as an invisible quad.
    EXPECT_TRUE(recorder->quads.empty());
}

TEST_F(DrawableNodes, FrameAnimationSwapsSheetFramesAndRestoresTheFirst) {
    ASSERT_TRUE(gfx->frames().addSheet("images/sheet.plist"));
    Rc<Sprite> s = Sprite::createWithFrameName("plain.png");
    FrameList anim;
    anim.frames = {Rc<RefCounted>(gfx->frames().find("trimmed.png").get()),
                   Rc<RefCounted>(gfx->frames().find("turned.png").get())};
    anim.restoreOriginalFrame = true;
    Rc<FramePlayer> animate = FramePlayer::create(anim);
    animate->startWithTarget(s.get());
    animate->update(0.1f);
    EXPECT_EQ(s->spriteFrame(), gfx->frames().find("trimmed.png"));
    // The trimmed picture takes up 8 x 8 on the sheet, but the node keeps its full 16 x 16 size,
    // so layout does not jump as frames change.
    EXPECT_EQ(s->textureRect(), Rect(0, 0, 8, 8));
    EXPECT_EQ(s->contentSize(), Size(16, 16)); // the untrimmed size
    animate->update(0.9f);
    EXPECT_TRUE(s->textureRotated());
    // The player must have remembered the frame shown at the start, because the sprite is on the
    // turned frame by now.
    animate->stop();
    EXPECT_EQ(s->spriteFrame(), gfx->frames().find("plain.png"));
}

TEST_F(DrawableNodes, TheSceneFadeDrawsABlackCoverOverTheVisibleArea) {
    Rc<Scene> from = Scene::create(), to = Scene::create();
    // Only the old scene has a picture, so the quad count tells which scene is drawn: sprite and
    // cover make two, the empty new scene none.
    from->addChild(Sprite::createWithFile("images/quad.png"));
    Rc<SceneTransition> fade = makeRc<SceneTransition>(from.get(), to.get(), 1.0f);
    fade->advance(0.49f); // nearly black, still the old scene
    gfx->drawFrame(fade.get(), DesignView::forWindow(1920, 1080));
    ASSERT_EQ(recorder->quads.size(), 2u);
    // The cover has to be the last quad, or the old scene would be painted over it.
    const Quad& cover = recorder->quads.back();
    EXPECT_GE(cover.bl.a, 245);
    EXPECT_EQ(cover.bl.r, 0);
    // The design height is 720, so a 1920 x 1080 window shows 720 * 1920 / 1080 = 1280 units
    // across.
    EXPECT_FLOAT_EQ(cover.tr.x, 1280); // the whole visible width of a 16:9 window
    EXPECT_FLOAT_EQ(cover.tr.y, 720);
    fade->advance(0.51f);
    gfx->drawFrame(fade.get(), DesignView::forWindow(1920, 1080));
    EXPECT_TRUE(recorder->quads.empty()); // the new, empty scene with the cover gone
}

TEST_F(DrawableNodes, EmptyAndFailedSpritesDrawNothing) {
    test::LogCapture log;
    Rc<Sprite> missing = Sprite::createWithFile("images/none.png");
    // A failed load still gives a node, which can be added to a parent like any other;
    // hasPicture() is what tells the failure.
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->hasPicture());
    Rc<Sprite> noFrame = Sprite::createWithFrameName("nope.png");
    EXPECT_TRUE(log.contains("no sprite frame named \"nope.png\""));
    Rc<Node> root = Node::create();
    root->addChild(missing);
    root->addChild(noFrame);
    draw(root.get());
    EXPECT_TRUE(recorder->quads.empty());
}

TEST_F(DrawableNodes, ProgressClampsAndDrawsNothingAtZero) {
    Rc<ProgressIndicator> bar = ProgressIndicator::create(Sprite::createWithFile("images/quad.png"));
    EXPECT_EQ(bar->contentSize(), Size(16, 16));
    bar->setPercentage(150);
    EXPECT_FLOAT_EQ(bar->percentage(), 100);
    bar->setPercentage(-3);
    EXPECT_TRUE(bar->localQuads().empty());
    // Comparisons with NaN are false, so an ordinary clamp to 0..100 would let it through; it has
    // to be caught separately and count as zero.
    bar->setPercentage(std::nanf(""));
    EXPECT_FLOAT_EQ(bar->percentage(), 0);
    bar->setPercentage(50);
    ASSERT_EQ(bar->localQuads().size(), 1u);
    // Half of a 16-unit picture ends at x = 8, and u stops at 0.5 with it: the bar is cropped, not
    // squeezed.
    EXPECT_FLOAT_EQ(bar->localQuads()[0].br.x, 8);
    EXPECT_FLOAT_EQ(bar->localQuads()[0].br.u, 0.5f);
    bar->setType(ProgressIndicator::Type::Radial);
    bar->setPercentage(100);
    // The sweep starts at the middle of the top edge and breaks at each corner, so a full turn has
    // a piece up to the first corner, three between corners and one back to the start.
    EXPECT_EQ(bar->localQuads().size(), 5u); // four corners and back to the top
}

TEST_F(DrawableNodes, ParticlesRepeatForASeedAndFinish) {
    auto run = [&](uint64_t seed) {
        Rc<ParticleSystem> p = ParticleSystem::createWithFile("particles/burst.plist");
        EXPECT_TRUE(p);
        // ASSERT_TRUE cannot be used in a lambda that returns a value, hence the check followed by
        // a plain return.
        if (!p) return std::vector<Quad>{};
        p->setSeed(seed);
        for (int i = 0; i < 10; ++i) p->advance(1.0f / 60);
        draw(p.get());
        return recorder->quads;
    };
    auto a = run(7), b = run(7), c = run(8);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    // Compared byte by byte: the same seed must give identical positions, colours and texture
    // coordinates, not merely close ones.
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(std::memcmp(&a[i], &b[i], sizeof(Quad)), 0);
    bool differs = a.size() != c.size();
    // A different number of quads already counts as a difference. Testing differs first also keeps
    // the loop from indexing c past its end when it is shorter.
    for (size_t i = 0; !differs && i < a.size(); ++i) differs = std::memcmp(&a[i], &c[i], sizeof(Quad)) != 0;
    EXPECT_TRUE(differs);
    EXPECT_EQ(recorder->batches.back().blend, BlendMode::Additive);

    Rc<Node> parent = Node::create();
    Rc<ParticleSystem> p = ParticleSystem::createWithFile("particles/burst.plist");
    p->setAutoRemoveOnFinish(true);
    parent->addChild(p);
    // Runs for at most 120 / 30 = 4 seconds of particle time and stops once the system has left
    // its parent. The local reference keeps the system alive after that removal, so it can still
    // be examined.
    for (int i = 0; i < 120 && p->parent(); ++i) p->advance(1.0f / 30);
    EXPECT_FALSE(p->isActive());
    EXPECT_EQ(p->particleCount(), 0u);
    EXPECT_EQ(parent->childCount(), 0u);
}

TEST_F(DrawableNodes, ParticleSystemsInABatchShareOneDrawCall) {
    Rc<ParticleSystem> first = ParticleSystem::createWithFile("particles/burst.plist");
    Rc<ParticleSystem> second = ParticleSystem::createWithFile("particles/burst.plist");
    ASSERT_TRUE(first && second);
    // The batch is tied to one texture and to 100 particles in all its systems together.
    Rc<ParticleBatchNode> batch = ParticleBatchNode::create(first->texture(), 100);
    batch->addSystem(first);
    batch->addSystem(second);
    second->setPosition({30, 0});
    // The second system's own position and rotation must end up in its vertices, since a separate
    // transform would need a separate draw.
    second->setRotation(90);
    first->advance(0.05f);
    second->advance(0.05f);
    draw(batch.get());
    EXPECT_EQ(gfx->renderer().lastFrameStats().drawCalls, 1);
    EXPECT_EQ(size_t(gfx->renderer().lastFrameStats().quads), batch->particleCount());
    EXPECT_GT(batch->particleCount(), 0u);

    test::LogCapture log;
    batch->addSystem(ParticleSystem::create(first->config(), nullptr));
    EXPECT_TRUE(log.contains("another texture"));
    batch->addSystem(ParticleSystem::create(first->config(), first->texture()));
    batch->addSystem(ParticleSystem::create(first->config(), first->texture()));
    // Looked for after both additions, so it does not matter which of them goes over the limit.
    EXPECT_TRUE(log.contains("more than the capacity of 100"));
}

TEST_F(DrawableNodes, ParticleFilesWithBadValuesFallBack) {
    std::ofstream(assets / "particles/bad.plist") << "<plist><dict><key>maxParticles</key><integer>-5</integer>"
                                                     "<key>speed</key><string>fast</string></dict></plist>";
    std::ofstream(assets / "particles/junk.plist") << "{not a plist";
    test::LogCapture log;
    Rc<ParticleSystem> p = ParticleSystem::createWithFile("particles/bad.plist");
    // Bad values in a readable file still give a working system: the count is clamped and the
    // speed that is no number becomes 100. A file that cannot be parsed gives null instead.
    ASSERT_TRUE(p);
    EXPECT_EQ(p->config().maxParticles, 1);
    EXPECT_FLOAT_EQ(p->config().speed, 100);
    EXPECT_TRUE(log.contains("maxParticles -5 clamped to 1"));
    EXPECT_FALSE(ParticleSystem::createWithFile("particles/junk.plist"));

    // Particles born without a lifespan at a huge rate must not hang the emitter.
    ParticleEmitterConfig stillborn;
    ASSERT_TRUE(stillborn.parse("<plist><dict><key>particleLifespan</key><real>0</real>"
                                "<key>emissionRate</key><string>1e39</string></dict></plist>",
                                "stillborn"));
    // The text 1e39 is beyond the largest float, about 3.4e38, so it must be limited and not turn
    // into infinity. Particles with no lifespan never fill the system up, so the rate alone bounds
    // the births: at 1e6 a second, a step of 1/60 makes about 16,667.
    EXPECT_LE(stillborn.emissionRate, 1e6f);
    Rc<ParticleSystem> none = ParticleSystem::create(stillborn, nullptr);
    for (int i = 0; i < 10; ++i) none->advance(1.0f / 60);
    EXPECT_EQ(none->particleCount(), 0u);
    EXPECT_FALSE(ParticleSystem::createWithFile("particles/absent.plist"));
    EXPECT_TRUE(log.contains("cannot find \"particles/absent.plist\""));
}

TEST_F(DrawableNodes, TileLayerDrawsItsTilesetsInOneBatchAndHonoursFlips) {
    TilesetImage quads;
    quads.texture = gfx->texture("images/quad.png");
    quads.firstGid = 1;
    quads.tileWidth = quads.tileHeight = 8; // 4 tiles: 1 red, 2 green, 3 blue, 4 white
    TilesetImage dots;
    dots.texture = gfx->texture("particles/dot.png");
    dots.firstGid = 5;
    dots.tileWidth = dots.tileHeight = 8;
    TileLayerBatch layer;
    // 3 x 2 cells, rows from the top.
    layer.setLayer(3, 2, {10, 10},
                   {1, 2 | TileLayerBatch::kFlipHorizontal, 0, 5, 4, 99 /* no such tile */}, {quads, dots});
    // Of the six cells four have a picture. The 0 is an empty cell and not an error, so only the
    // 99 counts as skipped.
    EXPECT_EQ(layer.quadCount(), 4u);
    EXPECT_EQ(layer.skippedTiles(), 1);
    recorder->quads.clear();
    Renderer& r = gfx->renderer();
    r.beginFrame(DesignView::identity(100, 100));
    layer.draw(r, Affine::identity(), {255, 255, 255}, 255);
    r.endFrame();
    // Two tilesets, two texture slots, one draw; each quad names its tileset's slot.
    EXPECT_EQ(r.lastFrameStats().drawCalls, 1);
    ASSERT_EQ(recorder->batches.size(), 1u);
    const RecordingRenderer::DrawCommand& batch = recorder->batches[0];
    // Quads come out grouped by tileset, not in cell order: the last cell with a picture holds
    // tile 4 of the first sheet, yet the last quad is the dot's. The slot is stored in the
    // vertices, so any corner can be read.
    const uint8_t quadSlot = recorder->quads[0].bl.textureSlot, dotSlot = recorder->quads.back().tr.textureSlot;
    EXPECT_NE(quadSlot, dotSlot);
    EXPECT_EQ(batch.textures[quadSlot], quads.texture->id());
    EXPECT_EQ(batch.textures[dotSlot], dots.texture->id());
    // Cell (0, 0) is the top-left cell: it sits on the upper row.
    const Quad& first = recorder->quads[0];
    EXPECT_FLOAT_EQ(first.bl.x, 0);
    // Rows count down from the top while y points up, so row 0 of 2 starts one cell height above
    // the origin.
    EXPECT_FLOAT_EQ(first.bl.y, 10);
    EXPECT_FLOAT_EQ(first.tl.u, 0);
    const Quad& flipped = recorder->quads[1];
    // Tile 2 covers u from 0.5 to 1 on the two-column sheet, and the flip swaps these ends.
    EXPECT_FLOAT_EQ(flipped.tl.u, 1.0f);  // green tile mirrored: its right edge on the left
    EXPECT_FLOAT_EQ(flipped.tr.u, 0.5f);
    // Fills the cell that was empty, which takes the count from 4 to 5. Column 3 is outside a
    // layer of width 3, so the next call is refused and changes nothing.
    EXPECT_TRUE(layer.setTile(2, 0, 3));
    EXPECT_FALSE(layer.setTile(3, 0, 3));
    EXPECT_EQ(layer.tileAt(2, 0), 3u);
    EXPECT_EQ(layer.quadCount(), 5u);
}

// Sizes from a hostile map: the tile's place on the sheet overflows int when computed in int.
TEST_F(DrawableNodes, TileLayerSkipsTilesWhosePictureLiesOffTheSheet) {
    struct Case {
        const char* what;
        int tile, spacing, margin, columns;
        uint32_t gid;
    };
    // In the first case, with a single column, row 199999 at a step of 32768 would start at
    // 6,553,567,232, far past the int limit. In the third, the left edge (2^28 - 1) * 8 =
    // 2,147,483,640 still fits but the right edge, 8 further on, does not. The last needs no large
    // numbers: tile 5 would be in a third row of a two-row sheet.
    const Case cases[] = {
        {"tall tiles, wide spacing, far tile", 16384, 16384, 0, 0, 200000},
        {"huge margin", 8, 0, 1 << 30, 0, 1},
        {"many columns", 8, 0, 0, 1 << 30, 1 << 28},
        {"past the sheet", 8, 0, 0, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TilesetImage sheet;
        sheet.texture = gfx->texture("images/quad.png");  // 16 x 16: four 8 x 8 tiles
        sheet.firstGid = 1;
        sheet.tileWidth = sheet.tileHeight = c.tile;
        sheet.spacing = c.spacing;
        sheet.margin = c.margin;
        sheet.columns = c.columns;
        TileLayerBatch layer;
        layer.setLayer(2, 1, {8, 8}, {c.gid, 1}, {sheet});
        // The second cell holds tile 1, which is on the sheet only with 8-unit tiles and no
        // margin. Then just the first cell is skipped, otherwise both are.
        EXPECT_EQ(layer.skippedTiles(), c.tile == 8 && c.margin == 0 ? 1 : 2);
    }
}

TEST_F(DrawableNodes, BitmapLabelLaysOutLinesWithKerning) {
    Rc<BitmapLabel> l = BitmapLabel::create("AB\nC", "fonts/blocks.fnt");
    ASSERT_TRUE(l->font());
    EXPECT_EQ(l->lineCount(), 2);
    EXPECT_EQ(l->contentSize(), Size(12, 20)); // A 7 - 2 kerning + B 7; two lines of 10
    draw(l.get());
    // One quad for each letter; the line break makes none.
    EXPECT_EQ(recorder->quads.size(), 3u);
    EXPECT_EQ(gfx->renderer().lastFrameStats().drawCalls, 1);

    Rc<BitmapLabel> wrapped = BitmapLabel::create("A B C A", "fonts/blocks.fnt", 20);
    EXPECT_GE(wrapped->lineCount(), 2);
    EXPECT_LE(wrapped->contentSize().width, 20);

    test::LogCapture log;
    std::ofstream(assets / "fonts/nopage.fnt") << "common lineHeight=10\npage id=0 file=\"gone.png\"\n";
    // The label itself is created even when its font cannot be, which is why font() can be called
    // on the result directly.
    EXPECT_FALSE(BitmapLabel::create("A", "fonts/nopage.fnt")->font());
    EXPECT_TRUE(log.contains("no page loads"));
    // The page path is taken relative to the folder of the font file, so it leads to
    // images/quad.png. The glyph would reach from 10 to 30 on that 16 x 16 page and is dropped,
    // while the font is still returned.
    Rc<BitmapFont> f = BitmapFont::parse("page id=0 file=\"../images/quad.png\"\nchar id=65 x=10 y=10 width=20 height=20\n",
                                         "fonts/x.fnt", gfx->textures());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->glyphCount(), 0u); // outside its 16 x 16 page
    EXPECT_TRUE(log.contains("outside their page"));
}

TEST_F(DrawableNodes, PurgeDropsOnlyResourcesNothingUses) {
    ASSERT_TRUE(gfx->frames().addSheet("images/sheet.plist"));
    Rc<Sprite> kept = Sprite::createWithFrameName("plain.png");
    Rc<BitmapLabel> label = BitmapLabel::create("A", "fonts/blocks.fnt");
    // The result is not kept, so nothing but the cache refers to this texture when the purge runs.
    gfx->texture("particles/dot.png");
    gfx->purgeUnused();
    EXPECT_TRUE(gfx->frames().find("plain.png"));
    // Frames are dropped one by one: this one goes although the sheet texture it shares with
    // plain.png stays.
    EXPECT_FALSE(gfx->frames().find("turned.png"));
    EXPECT_TRUE(gfx->textures().find("images/sheet.png"));
    EXPECT_TRUE(gfx->textures().find("images/quad.png")); // the label's font page
    EXPECT_FALSE(gfx->textures().find("particles/dot.png"));
    label = nullptr;
    kept = nullptr;
    gfx->purgeUnused();
    // A single purge has to clear the whole chain: the unused frames and font first, since they
    // hold the textures, and then the textures.
    EXPECT_EQ(gfx->textures().size(), 0u);
}

} // namespace
} // namespace bw
