// Known scenes drawn offscreen and compared with the golden pictures in tests/fixtures/render
// (BULWARK_UPDATE_GOLDENS=1 rewrites them). Each scene is also built on the null renderer,
// which must give the same node sizes and the same draw calls and quads.
#include "platform/NullRenderer.h"
#include "platform/Sprite.h"
#include "platform/TextLabel.h"
#include "support/RenderTestSupport.h"
#include "support/TestScenes.h"

#include <gtest/gtest.h>

#include <functional>

namespace bw {
namespace {

struct SceneCase {
    const char* name;
    int width, height;
    std::function<Rc<Node>()> build;
};

const SceneCase kScenes[] = {
    {"sprite_transforms", 128, 96, test::spriteTransformScene},
    {"crop_and_frames", 96, 64, test::cropAndFrameScene},
    {"labels", 160, 96, test::labelScene},
    {"progress", 128, 64, test::progressScene},
    {"programs", 96, 48, test::programScene},
    {"particle_burst", 96, 96, test::particleScene},
    {"tile_layer", 96, 48, test::tileLayerScene},
};

// Sizes of every node in drawing order, to compare the backends.
void collectSizes(Node* n, std::vector<Size>& out) {
    out.push_back(n->contentSize());
    for (const auto& c : n->sortedChildren()) collectSizes(c.get(), out);
}

class SceneGolden : public ::testing::TestWithParam<SceneCase> {};

TEST_P(SceneGolden, MatchesGoldenAndTheNullRendererAgrees) {
    const SceneCase& c = GetParam();
    auto assets = test::scratchDir();
    test::writeSceneAssets(assets);
    if (std::string(c.name) == "labels" && !*BULWARK_TEST_FONT) GTEST_SKIP() << "no DejaVu Sans on this machine";

    std::vector<Size> glSizes, nullSizes;
    FrameStats glStats, nullStats;
    {
        test::OffscreenGL gl(c.width, c.height, assets);
        ASSERT_TRUE(gl.ok());
        Rc<Node> root = c.build();
        auto frame = gl.drawAndRead(root.get());
        glStats = gl.renderer().lastFrameStats();
        test::expectMatchesGolden(c.name, c.width, c.height, frame);
        collectSizes(root.get(), glSizes);
    }
    {
        GraphicsContext headless(std::make_unique<NullRenderer>(), test::folderResolver(assets));
        headless.install();
        Rc<Node> root = c.build();
        headless.drawFrame(root.get(), DesignView::identity(c.width, c.height));
        nullStats = headless.renderer().lastFrameStats();
        collectSizes(root.get(), nullSizes);
    }
    EXPECT_EQ(glSizes, nullSizes);
    EXPECT_EQ(glStats.drawCalls, nullStats.drawCalls);
    EXPECT_EQ(glStats.quads, nullStats.quads);
    EXPECT_GT(glStats.quads, 1);
}

INSTANTIATE_TEST_SUITE_P(Render, SceneGolden, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SceneBatching, SpritesFromOneTextureDrawInOneCall) {
    auto assets = test::scratchDir();
    test::writeSceneAssets(assets);
    test::OffscreenGL gl(64, 64, assets);
    ASSERT_TRUE(gl.ok());
    Rc<Node> root = Node::create();
    for (int i = 0; i < 200; ++i) {
        Rc<Sprite> s = Sprite::createWithFile("images/quad.png");
        s->setPosition({float(i % 64), float(i / 4)});
        s->setRotation(float(i * 7));
        s->setOpacity(uint8_t(100 + i % 100));
        root->addChild(s, i % 3); // z-order changes the order, not the batch
    }
    gl.drawAndRead(root.get());
    EXPECT_EQ(gl.renderer().lastFrameStats().drawCalls, 1);
    EXPECT_EQ(gl.renderer().lastFrameStats().quads, 200);
    // A grey-scale sprite in the middle of the order stays in the draw (a branch of the batched
    // program); with one texture slot there is no batched program and it splits the run in three.
    static_cast<Sprite*>(root->children()[100].get())->setProgramName("grayscale");
    gl.drawAndRead(root.get());
    EXPECT_EQ(gl.renderer().lastFrameStats().drawCalls, 1);
    gl.renderer().setTextureSlotLimit(1);
    gl.drawAndRead(root.get());
    EXPECT_EQ(gl.renderer().lastFrameStats().drawCalls, 3);
}

TEST(SceneLabels, TextIsRasterisedOnlyWhenItChanges) {
    if (!*BULWARK_TEST_FONT) GTEST_SKIP() << "no DejaVu Sans on this machine";
    auto assets = test::scratchDir();
    test::writeSceneAssets(assets);
    test::OffscreenGL gl(64, 32, assets);
    ASSERT_TRUE(gl.ok());
    Rc<TextLabel> label = TextLabel::create("10", "fonts/test.ttf", 12);
    EXPECT_EQ(label->renderCount(), 0) << "one line is measured; its picture waits for a draw";
    for (int i = 0; i < 5; ++i) {
        label->setString("10");
        gl.drawAndRead(label.get());
    }
    EXPECT_EQ(label->renderCount(), 1);
    const float narrow = label->contentSize().width;
    label->setString("1000");
    EXPECT_GT(label->contentSize().width, narrow) << "the size follows the text before any draw";
    label->setTextColor({255, 200, 0});
    label->enableOutline({0, 0, 0, 255}, 1);
    gl.drawAndRead(label.get());
    EXPECT_EQ(label->renderCount(), 2) << "a change of text and style between two draws: one picture";
    label->setVerticalAlignment(VAlign::Bottom); // placement only
    gl.drawAndRead(label.get());
    EXPECT_EQ(label->renderCount(), 2);
}

TEST(SceneLabels, ALargerWindowGetsASharperPictureOfTheSameSize) {
    if (!*BULWARK_TEST_FONT) GTEST_SKIP() << "no DejaVu Sans on this machine";
    auto assets = test::scratchDir();
    test::writeSceneAssets(assets);
    test::OffscreenGL gl(128, 64, assets);
    ASSERT_TRUE(gl.ok());
    Rc<TextLabel> label = TextLabel::create("Wave 3", "fonts/test.ttf", 12);
    label->setPosition({32, 16});
    const Size designSize = label->contentSize();
    // Design height 32 in a 64-pixel window: two pixels per unit.
    const DesignView doubled = DesignView::forWindow(128, 64, 32);
    auto inkColumns = [&] {
        auto frame = gl.readFrame();
        int columns = 0;
        for (int x = 0; x < 128; ++x) {
            bool ink = false;
            for (int y = 0; y < 64 && !ink; ++y) ink = frame[(size_t(y) * 128 + x) * 4] > 128;
            columns += ink;
        }
        return columns;
    };
    gl.graphics().drawFrame(label.get(), gl.view());
    const int inkAtOne = inkColumns();
    for (int i = 0; i < 3; ++i) gl.graphics().drawFrame(label.get(), doubled);
    EXPECT_EQ(label->renderCount(), 2) << "one extra picture for the new scale, not one per frame";
    EXPECT_EQ(label->contentSize(), designSize);
    const int inkAtTwo = inkColumns();
    EXPECT_NEAR(double(inkAtTwo) / inkAtOne, 2.0, 0.25);
}

// Labels of one font share atlas pages, so a row of them and the sprites around them go out in one
// draw, each showing its own text; a text changed over and over reuses its place.
TEST(SceneLabels, LabelsShareTheTextAtlasAndJoinTheSpritesBatch) {
    if (!*BULWARK_TEST_FONT) GTEST_SKIP() << "no DejaVu Sans on this machine";
    auto assets = test::scratchDir();
    test::writeSceneAssets(assets);
    test::OffscreenGL gl(128, 32, assets);
    ASSERT_TRUE(gl.ok());
    Rc<Node> root = Node::create();
    std::vector<Rc<TextLabel>> labels;
    for (int i = 0; i < 3; ++i) {
        auto sprite = Sprite::createWithFile("images/quad.png");
        sprite->setPosition({float(8 + i * 40), 8});
        root->addChild(sprite);
        labels.push_back(TextLabel::create(i == 1 ? "II" : "I", "fonts/test.ttf", 12));
        labels.back()->setPosition({float(24 + i * 40), 20});
        root->addChild(labels.back());
    }
    auto frame = gl.drawAndRead(root.get());
    EXPECT_EQ(gl.renderer().lastFrameStats().drawCalls, 1);
    EXPECT_EQ(labels[0]->drawnTexture(), labels[2]->drawnTexture());
    // Each label shows ink where it stands, and the wider text more of it.
    auto ink = [&](int x0, int x1) {
        int n = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = x0; x < x1; ++x) n += frame[(size_t(y) * 128 + x) * 4 + 1] > 128;
        return n;
    };
    const int first = ink(18, 32), second = ink(58, 72), third = ink(98, 112);
    EXPECT_GT(first, 0);
    EXPECT_EQ(first, third);
    EXPECT_GT(second, first);

    for (int i = 0; i < 300; ++i) {
        labels[1]->setString(std::to_string(i * 7919));
        gl.drawAndRead(root.get());
    }
    EXPECT_EQ(gl.graphics().textAtlas().pageCount(), 1u);
}

} // namespace
} // namespace bw
