/*
 * Loads layout files through the fixture's loader and checks the node tree that comes out: element
 * fields, embedded layouts with their timelines, placement rules and the clock handed to the
 * nodes. The failure tests pair the returned tree, or null, with the log lines the fixture
 * collects. Elements are looked up by name, so the names here must match those in the test
 * layouts.
 */
#include "UiTestSupport.h"

#include "app/GAMEUtility.h"
#include "platform/ActionRunner.h"
#include "platform/Sprite.h"
#include "platform/ui/Timeline.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLoadingBar.h"
#include "platform/ui/UiPageView.h"

using namespace bw;
using bw::test::UiFixture;

namespace {

// Gives null both when no node has the name and when the node is of another type, so one
// ASSERT_TRUE on the result checks presence and kind together.
template <class T>
T* find(Node* root, const char* name) {
    return dynamic_cast<T*>(GAMEUtility::seekNodeByName(root, name));
}

} // namespace

TEST_F(UiFixture, ScreenLayoutBuildsEveryElementKindWithItsFields) {
    Rc<UiLayout> root = show("screen.json");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name(), "screen_root");
    EXPECT_EQ(root->contentSize(), Size(1120, 720));

    // The sheet listed in the file was added before the build, so pictures resolved.
    EXPECT_TRUE(gfx->frames().hasSheet("ui_test.plist"));
    auto* icon = find<Sprite>(root.get(), "icon");
    ASSERT_TRUE(icon);
    EXPECT_TRUE(icon->hasPicture());
    EXPECT_EQ(icon->contentSize(), Size(32, 16));

    auto* ok = find<UiButton>(root.get(), "btn_ok");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->tag(), 3);
    EXPECT_EQ(ok->contentSize(), Size(100, 50));
    EXPECT_EQ(ok->pressedImage(), "ui/btn_pressed.png");
    EXPECT_TRUE(ok->isTouchEnabled());

    auto* cell = find<UiPanel>(root.get(), "cell");
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->isTouchEnabled());
    EXPECT_EQ(cell->anchorPoint(), Vec2(0, 0));

    auto* pages = find<UiPageView>(root.get(), "page_view");
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->pageCount(), 2u);
    EXPECT_TRUE(pages->isClippingEnabled());
    EXPECT_EQ(pages->page(1)->contentSize(), Size(400, 200));
    // Pages lie side by side: page 1 starts one page width, 400, to the right of page 0.
    EXPECT_EQ(pages->page(1)->position(), Vec2(400, 0));
    // Buttons on pages are found below the page view by name, with their tags.
    auto* level2 = find<UiButton>(pages, "level2");
    ASSERT_TRUE(level2);
    EXPECT_EQ(level2->tag(), 1);

    auto* bar = find<UiLoadingBar>(root.get(), "bar");
    ASSERT_TRUE(bar);
    EXPECT_FLOAT_EQ(bar->percent(), 40);

    auto* disabled = find<UiButton>(root.get(), "btn_disabled");
    ASSERT_TRUE(disabled);
    EXPECT_FALSE(disabled->isEnabled());
    // The flag must reach the state too, because the state decides which picture the button draws.
    EXPECT_EQ(disabled->state(), UiButton::State::Disabled);

    auto* embedded = find<UiLayout>(root.get(), "victory_node");
    ASSERT_TRUE(embedded);
    EXPECT_EQ(embedded->fileName(), "effect.json");
    // The embedded layout keeps the size from its own file and does not take the outer 1120 x 720.
    EXPECT_EQ(embedded->contentSize(), Size(200, 200));
    EXPECT_TRUE(find<UiImage>(embedded, "star"));
    EXPECT_TRUE(root->hasTimeline());
}

TEST_F(UiFixture, EmbeddedTimelineIsTheNodesActionTaggedWithItsTag) {
    Rc<UiLayout> root = show("screen.json");
    ASSERT_TRUE(root);
    Node* node = GAMEUtility::seekNodeByName(root.get(), "victory_node");
    ASSERT_TRUE(node);
    // The timeline is stored as an action under the node's own tag, so code that holds only the
    // node can fetch it without knowing the number, which is 7 in this file.
    auto* timeline = dynamic_cast<Timeline*>(node->actionByTag(node->tag()));
    ASSERT_TRUE(timeline);
    EXPECT_EQ(timeline->tag(), 7);
    EXPECT_EQ(Timeline::of(node), timeline);
    EXPECT_FALSE(timeline->isPlaying());  // the file did not ask for auto-play
    EXPECT_TRUE(timeline->def().animation("shengcheng"));
    // It drives the embedded file's own element, not one of the outer file.
    timeline->pauseAt(10);
    // Read with no frame run in between: pauseAt must apply the pose of frame 10 at once.
    EXPECT_EQ(GAMEUtility::seekNodeByName(node, "star")->position(), Vec2(100, 100));
}

TEST_F(UiFixture, RelativeRulesAreAppliedAtLoadAndAgainAfterAResize) {
    Rc<UiLayout> root = show("screen.json");
    ASSERT_TRUE(root);
    Node* ok = GAMEUtility::seekNodeByName(root.get(), "btn_ok");
    Node* strip = GAMEUtility::seekNodeByName(root.get(), "top_strip");
    Node* mid = GAMEUtility::seekNodeByName(root.get(), "strip_mid");
    Node* effect = GAMEUtility::seekNodeByName(root.get(), "victory_node");
    Node* cell = GAMEUtility::seekNodeByName(root.get(), "cell");

    struct Expect {
        Size visible;
        Vec2 ok, strip, mid, effect;
        float stripWidth;
    };
    // The expected values follow from the visible size. btn_ok keeps 70 from the right edge and 45
    // from the top: 1280 - 70 = 1210 and 800 - 45 = 755. top_strip spans the full width with its
    // origin 40 below the top, and strip_mid sits at half that width. The 200 x 200 victory_node
    // is centred by its lower left corner: (1120 - 200) / 2 = 460 and (720 - 200) / 2 = 260.
    const Expect cases[] = {
        {{1120, 720}, {1050, 675}, {0, 680}, {560, 20}, {460, 260}, 1120},
        {{1280, 720}, {1210, 675}, {0, 680}, {640, 20}, {540, 260}, 1280},
        {{960, 800}, {890, 755}, {0, 760}, {480, 20}, {380, 300}, 960},
    };
    for (const auto& c : cases) {
        // One tree is refitted in turn, wider and then narrower, so a rule that worked from the
        // previous position instead of the new size would drift and fail here.
        root->fitTo(c.visible);
        SCOPED_TRACE(c.visible.width);
        EXPECT_EQ(root->contentSize(), c.visible);
        EXPECT_EQ(ok->position(), c.ok);
        EXPECT_EQ(strip->position(), c.strip);
        EXPECT_FLOAT_EQ(strip->contentSize().width, c.stripWidth);
        EXPECT_EQ(mid->position(), c.mid);
        EXPECT_EQ(effect->position(), c.effect);
        EXPECT_EQ(cell->position(), Vec2(100, 100));  // no rules: stays where the file put it
    }
}

TEST_F(UiFixture, MissingOrMalformedFilesGiveNullAndOneClearLine) {
    struct Case {
        const char* file;
        const char* line;
    };
    // The text for broken.json stops before the offset's number, so the exact place of the error
    // is left open.
    const Case cases[] = {
        {"nowhere.json", "layout \"nowhere.json\": file not found"},
        {"broken.json", "layout \"broken.json\": not valid JSON at offset"},
        {"no_root.json", "layout \"no_root.json\": no \"root\" element object"},
    };
    for (const auto& c : cases) {
        // Without this a line from an earlier case could satisfy the check.
        logLines.clear();
        SCOPED_TRACE(c.file);
        EXPECT_FALSE(loader.load(c.file));
        EXPECT_TRUE(logged(c.line));
    }
}

TEST_F(UiFixture, LayoutThatEmbedsItselfStopsWithALogLine) {
    Rc<UiLayout> root = loader.load("cycle.json");
    ASSERT_TRUE(root);
    Node* again = GAMEUtility::seekNodeByName(root.get(), "again");
    ASSERT_TRUE(again);
    // The cycle costs only the inner copy: the outer tree loads, and the embedding element stays
    // as an empty node.
    EXPECT_EQ(again->childCount(), 0u);
    EXPECT_TRUE(logged("embeds \"cycle.json\", which embeds it again"));
}

TEST_F(UiFixture, MissingSheetOrFrameLeavesThePictureEmptyAndSaysWhich) {
    Rc<UiLayout> root = loader.loadFromText(
        R"({"sheets": ["absent.plist"], "root": {"type": "Node", "children": [
            {"type": "Image", "name": "img", "frame": "ui/none.png"}]}})",
        "inline.json");
    // Neither a missing sheet nor a missing frame fails the load; the image node is still built,
    // and the two problems are logged separately.
    ASSERT_TRUE(root);
    auto* img = dynamic_cast<UiImage*>(GAMEUtility::seekNodeByName(root.get(), "img"));
    ASSERT_TRUE(img);
    EXPECT_FALSE(img->hasPicture());
    EXPECT_TRUE(logged("absent.plist"));
    EXPECT_TRUE(logged("no sprite frame named \"ui/none.png\""));
}

TEST_F(UiFixture, GameClockGivenToTheLoaderReachesEveryNodeAndEmbeddedTimeline) {
    ActionRunner runner;
    Scheduler scheduler;
    Rc<UiLayout> root = loader.load("screen.json", &runner, &scheduler);
    ASSERT_TRUE(root);
    // Picked to cover the places a clock could fail to reach: the root, a plain child, a page
    // view, a button inside a page, an embedded layout and an element of the embedded file.
    for (const char* name : {"screen_root", "icon", "page_view", "level2", "victory_node", "star"}) {
        Node* n = GAMEUtility::seekNodeByName(root.get(), name);
        ASSERT_TRUE(n) << name;
        EXPECT_EQ(n->actionRunner(), &runner) << name;
        EXPECT_EQ(n->scheduler(), &scheduler) << name;
    }
    Node* effect = GAMEUtility::seekNodeByName(root.get(), "victory_node");
    EXPECT_EQ(runner.byTag(effect, 7), Timeline::of(effect));
    // The comparison above would also hold if both sides were null, so the timeline must be shown
    // to exist.
    ASSERT_TRUE(Timeline::of(effect));
    // A later load without a clock is back on the interface's.
    Rc<UiLayout> plain = loader.load("screen.json");
    EXPECT_EQ(plain->actionRunner(), &Stage::instance().actionRunner());
    // The nodes hold the addresses of the local runner and scheduler, so the tree is cleaned up
    // while both are still alive.
    root->cleanup();
}
