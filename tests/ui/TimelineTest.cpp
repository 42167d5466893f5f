/*
 * Checks keyframe timelines by stepping a clock in fixed slices and reading back the nodes,
 * callbacks and log lines they affect. Most tests share an effect loaded from effect.json: a
 * timeline is started with play, playAnimation or pauseAt, the fixture's frames are run, and the
 * star's position, visibility and picture are compared with the keys. One test drives timelines
 * from a separate ActionRunner, and two build small layouts from inline JSON. Each step is 0.1 s
 * at 10 timeline frames a second, so step counts translate directly into frame numbers.
 */
#include "UiTestSupport.h"

#include "app/GAMEUtility.h"
#include "platform/ActionRunner.h"
#include "platform/Files.h"
#include "platform/Sprite.h"
#include "platform/ui/Timeline.h"
#include "platform/ui/UiImage.h"

using namespace bw;
using bw::test::UiFixture;

namespace {

using Names = std::vector<std::string>;

// Loads the effect afresh for every test and records its frame events in order. `timeline` and
// `star` are plain pointers obtained from `effect`, so they are usable only until TearDown drops
// it.
struct TimelineUi : UiFixture {
    Rc<UiLayout> effect;
    Timeline* timeline = nullptr;
    Names events;
    Node* star = nullptr;

    void SetUp() override {
        // The base set-up comes first because show() needs what it prepares. A failed ASSERT here
        // ends SetUp, and gtest then skips the test body, so tests may use `timeline` and `star`
        // without checking them.
        UiFixture::SetUp();
        effect = show("effect.json");
        ASSERT_TRUE(effect);
        timeline = effect->runTimeline();
        ASSERT_TRUE(timeline);
        timeline->setFrameEventHandler([this](const std::string& name) { events.push_back(name); });
        star = effect->findElement("star");
        ASSERT_TRUE(star);
    }
    void TearDown() override {
        effect.reset();  // textures go before the renderer
        UiFixture::TearDown();
    }
    // The effect runs at 10 frames a second: one timeline frame per 0.1 s step.
    void timelineFrames(int n) { frames(n, 0.1f); }
};

} // namespace

// Ten steps reach the last frame and two more follow. The extra steps must neither repeat an event
// nor move the frame past 10.
TEST_F(TimelineUi, FrameEventsArriveByNameInFrameOrder) {
    timeline->play(0, false);
    timelineFrames(12);
    EXPECT_EQ(events, (Names{"leftUp", "rightUp", "leftDown", "rightDown", "sparkle"}));
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(timeline->currentFrame(), 10);
}

TEST_F(TimelineUi, TracksInterpolateLinearlyOrHoldOnAStepKey) {
    struct Case {
        int frame;
        Vec2 position;
        bool visible;
        const char* picture;
    };
    // Position runs from x 0 to 100 over frames 0 to 5, 20 a frame, so frame 2 gives 40. The key
    // on frame 5 is a step key: frame 7 still reads (100, 0) and the jump to (100, 100) comes only
    // at frame 10. Visibility and picture are held the same way, with no value in between.
    const Case cases[] = {
        {0, {0, 0}, false, "ui/cell.png"},       {1, {20, 0}, false, "ui/cell.png"},
        {2, {40, 0}, true, "ui/cell.png"},       {5, {100, 0}, true, "ui/cell.png"},
        {7, {100, 0}, true, "ui/btn_normal.png"}, {10, {100, 100}, true, "ui/btn_normal.png"},
    };
    auto* image = static_cast<UiImage*>(star);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        timeline->pauseAt(c.frame);
        EXPECT_EQ(star->position(), c.position);
        EXPECT_EQ(star->isVisible(), c.visible);
        EXPECT_EQ(image->imageName(), c.picture);
    }
    // Playing reaches the same values frame by frame.
    timeline->play(0, false);
    timelineFrames(1);
    EXPECT_EQ(star->position(), Vec2(20, 0));
}

// Between keys a held value is not written again on each frame, so a change made by other code
// lasts until the next key of that track.
TEST_F(TimelineUi, HeldValuesAreSetWhenTheirKeyIsReachedSoCodeMayChangeThemInBetween) {
    timeline->play(0, false);
    timelineFrames(3);
    EXPECT_TRUE(star->isVisible());  // the key on frame 2
    star->setVisible(false);         // a screen hides it; no key until the end says otherwise
    timelineFrames(4);
    EXPECT_FALSE(star->isVisible());
    EXPECT_EQ(star->position(), Vec2(100, 0));
    star->setPosition(7, 7);  // held by the step key on frame 5
    timelineFrames(1);
    EXPECT_EQ(star->position(), Vec2(7, 7));
    timelineFrames(3);  // frame 10 is a new key
    EXPECT_EQ(star->position(), Vec2(100, 100));
    // play() applies frame 0 at once: the checks below run without a single step in between.
    timeline->play(0, false);  // playing again sets everything
    EXPECT_FALSE(star->isVisible());
    EXPECT_EQ(star->position(), Vec2(0, 0));
}

TEST_F(TimelineUi, OneShotCallsItsLastFrameCallBackOnceAndLoopingOneKeepsGoing) {
    int lastFrame = 0;
    timeline->setLastFrameCallback([&] { ++lastFrame; });
    timeline->play(0, false);
    // Forty steps are four times the effect's length, enough to expose a call-back that fires
    // again after the end.
    timelineFrames(40);
    EXPECT_EQ(lastFrame, 1);

    lastFrame = 0;
    events.clear();
    // A looping play that starts at 6 also wraps to 6, not to 0, so the four events of the earlier
    // frames never show up below.
    timeline->play(6, true);
    timelineFrames(5);  // frames 6..10: the end once
    EXPECT_EQ(lastFrame, 1);
    timelineFrames(5);  // wraps to 6 and runs to 10 again
    EXPECT_EQ(lastFrame, 2);
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_EQ(events, (Names{"sparkle", "sparkle"}));
}

TEST_F(TimelineUi, AnimationEndCallBackCanChainTheLoopingAnimation) {
    Names ended;
    // The call-back replaces both the handler and the playing range while the timeline is still
    // reporting its end, so the timeline has to tolerate being restarted from inside its own
    // call-back. The new animation must keep playing afterwards.
    timeline->setAnimationEndCallback("shengcheng", [&] {
        ended.push_back("shengcheng");
        timeline->setFrameEventHandler({});
        timeline->playAnimation("xunhuan", true);
    });
    timeline->setAnimationEndCallback("xunhuan", [&] { ended.push_back("xunhuan"); });
    ASSERT_TRUE(timeline->playAnimation("shengcheng", false));
    timelineFrames(6);  // frames 0..5
    EXPECT_EQ(ended, (Names{"shengcheng"}));
    EXPECT_EQ(timeline->playingAnimation(), "xunhuan");
    timelineFrames(11);  // 6..10 twice
    EXPECT_EQ(ended, (Names{"shengcheng", "xunhuan", "xunhuan"}));
    EXPECT_EQ(events, (Names{"leftUp", "rightUp", "leftDown", "rightDown"}));  // handler removed at the end
    // An unknown name returns false and leaves the current animation running.
    EXPECT_FALSE(timeline->playAnimation("nosuch", true));
    EXPECT_EQ(timeline->playingAnimation(), "xunhuan");
}

TEST_F(TimelineUi, PausesWithItsNodeAndResumesWhereItWas) {
    timeline->play(0, false);
    timelineFrames(3);
    EXPECT_EQ(timeline->currentFrame(), 3);
    // Passing false skips the clean-up that would drop the timeline, so it only pauses. `effect`
    // still holds the node, which lets it be added back and go on from frame 3 to 5.
    effect->removeFromParent(false);  // off the scene: its actions pause
    timelineFrames(3);
    EXPECT_EQ(timeline->currentFrame(), 3);
    scene->addChild(effect);
    timelineFrames(2);
    EXPECT_EQ(timeline->currentFrame(), 5);
    timeline->pause();
    timelineFrames(2);
    EXPECT_EQ(timeline->currentFrame(), 5);
    timeline->resume();
    timelineFrames(2);
    EXPECT_EQ(timeline->currentFrame(), 7);

    timeline->playAnimation("shengcheng", false);  // frames 0..5
    // Frame 8 lies beyond the 0 to 5 range just chosen. Resuming there runs 9, 10 and stops, with
    // steps to spare.
    timeline->pauseAt(8);
    timeline->resume();  // outside that range: on to the end, once
    timelineFrames(5);
    EXPECT_EQ(timeline->currentFrame(), 10);
    EXPECT_FALSE(timeline->isPlaying());
}

// The runner passed in is what advances these timelines, not the clock the scene's frames use. The
// one-shot leaves its parent on reaching frame 10; the looping one stays.
TEST_F(UiFixture, CommonActionTimeLineRunsOnTheGivenRunnerAndAOneShotRemovesItself) {
    Files files;
    files.setSearchPaths({std::string(BULWARK_TEST_FIXTURES_DIR) + "/ui"});
    Files::setCurrent(&files);
    // The shared loader outlives a single test, so its cache is emptied before loading through the
    // search path set above.
    LayoutLoader::shared().clearCache();

    ActionRunner gameClock;
    Rc<Node> once = GAMEUtility::runCommonActionTimeLine("effect.json", false, &gameClock);
    Rc<Node> looping = GAMEUtility::runCommonActionTimeLine("effect.json", true, &gameClock);
    ASSERT_TRUE(once);
    ASSERT_TRUE(looping);
    EXPECT_EQ(once->parent(), nullptr);
    ASSERT_TRUE(Timeline::of(once.get()));
    EXPECT_TRUE(Timeline::of(once.get())->isPlaying());
    scene->addChild(once);
    scene->addChild(looping);

    // The interface clock alone does not move them: they live on the game clock.
    frames(20, 0.1f);
    // Two seconds of scene frames, twice the effect's length, have passed without moving it.
    EXPECT_EQ(Timeline::of(once.get())->currentFrame(), 0);
    EXPECT_EQ(once->parent(), scene.get());

    for (int i = 0; i < 9; ++i) gameClock.update(0.1f);
    EXPECT_EQ(once->parent(), scene.get());  // frame 9 of 10
    gameClock.update(0.1f);
    EXPECT_EQ(once->parent(), nullptr);
    EXPECT_EQ(once->runningActionCount(), 0u);  // removed with clean-up
    // `once` is still held here, so only its place in the scene has ended. Twenty-five more steps
    // take the looping one past its end more than once.
    for (int i = 0; i < 25; ++i) gameClock.update(0.1f);
    EXPECT_EQ(looping->parent(), scene.get());
    EXPECT_TRUE(Timeline::of(looping.get())->isPlaying());

    EXPECT_FALSE(GAMEUtility::runCommonActionTimeLine("nowhere.json", false, &gameClock));
    EXPECT_TRUE(logged("layout \"nowhere.json\": file not found"));
    looping->removeFromParent();
    Files::setCurrent(nullptr);
}

TEST_F(UiFixture, EveryTrackPropertyReachesItsElementAndTheRoot) {
    // A single number scales both axes and a pair sets them separately; an empty target means the
    // root itself. No length is given, yet the duration is 10, the frame of the last keys.
    Rc<UiLayout> root = loader.loadFromText(R"({"root": {"type": "Node", "children": [{"type": "Node", "name": "n"}]},
      "timeline": {"fps": 10, "tracks": [
        {"target": "n", "property": "scale", "keys": [{"frame": 0, "value": 1}, {"frame": 10, "value": [2, 3]}]},
        {"target": "n", "property": "rotation", "keys": [{"frame": 0, "value": 0}, {"frame": 10, "value": 90}]},
        {"target": "n", "property": "opacity", "keys": [{"frame": 0, "value": 0}, {"frame": 10, "value": 255}]},
        {"target": "n", "property": "color", "keys": [{"frame": 0, "value": [0, 0, 0]}, {"frame": 10, "value": "#ff6400"}]},
        {"target": "", "property": "position", "keys": [{"frame": 0, "value": [0, 0]}, {"frame": 10, "value": [10, 20]}]}
      ]}})",
                                            "tracks.json");
    ASSERT_TRUE(root);
    Timeline* t = root->runTimeline();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->duration(), 10);
    // Halfway between the keys: x scale goes 1 to 2 and gives 1.5, y goes 1 to 3 and gives 2. The
    // colour #ff6400 is (255, 100, 0), so half of it is (127.5, 50, 0), with red rounded up to
    // 128.
    t->pauseAt(5);
    Node* n = root->findElement("n");
    EXPECT_FLOAT_EQ(n->scaleX(), 1.5f);
    EXPECT_FLOAT_EQ(n->scaleY(), 2.0f);
    EXPECT_FLOAT_EQ(n->rotation(), 45);
    EXPECT_EQ(n->opacity(), 128);  // 127.5 rounded
    EXPECT_EQ(n->color(), (Color3{128, 50, 0}));
    EXPECT_EQ(root->position(), Vec2(5, 10));
    // This root was never added to the scene, so no removal will end its timeline; it is cleaned
    // up by hand.
    root->cleanup();
}

TEST_F(TimelineUi, FramesItWillShowSurviveACachePurge) {
    // A scene change purges what nothing uses; the frame of a later key is used by no sprite yet.
    gfx->frames().purgeUnused();
    // Emptied so that the check at the end sees only what playback logged.
    logLines.clear();
    timeline->play(0, false);
    timelineFrames(8);
    auto* image = dynamic_cast<UiImage*>(star);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->imageName(), "ui/btn_normal.png");
    EXPECT_TRUE(image->hasPicture());
    EXPECT_FALSE(logged("no sprite frame"));
}

// A frame key names a picture, and the name must be looked up in the store again whenever the key
// is applied. Frames with a null texture are enough, since only their identity is compared.
TEST_F(UiFixture, FrameKeysShowWhatTheFrameStoreHoldsNow) {
    Rc<UiLayout> root = loader.loadFromText(R"({"root": {"type": "Node", "children": [{"type": "Sprite", "name": "s"}]},
      "timeline": {"fps": 10, "tracks": [
        {"target": "s", "property": "frame", "keys": [{"frame": 0, "value": "walk/a"}, {"frame": 1, "value": "walk/b"}]}
      ]}})",
                                            "walk.json");
    ASSERT_TRUE(root);
    auto* sprite = dynamic_cast<Sprite*>(root->findElement("s"));
    ASSERT_NE(sprite, nullptr);
    SpriteFrameStore& store = gfx->frames();
    auto frameA = SpriteFrame::create(nullptr, Rect(0, 0, 4, 4));
    auto frameB = SpriteFrame::create(nullptr, Rect(4, 0, 4, 4));
    store.add("walk/a", frameA);
    store.add("walk/b", frameB);
    Timeline* t = root->runTimeline();
    ASSERT_TRUE(t);

    // Shown over and over, as a walk cycles.
    for (int i = 0; i < 3; ++i) {
        t->pauseAt(0);
        EXPECT_EQ(sprite->spriteFrame(), frameA);
        t->pauseAt(1);
        EXPECT_EQ(sprite->spriteFrame(), frameB);
    }

    // A frame replaced under its name is the one shown next.
    auto frameA2 = SpriteFrame::create(nullptr, Rect(8, 0, 4, 4));
    store.add("walk/a", frameA2);
    t->pauseAt(0);
    EXPECT_EQ(sprite->spriteFrame(), frameA2);

    // A frame gone from the store is not shown from memory.
    frameB.reset();
    // The sprite has already moved on to frameA2 and the test's own reference is gone, so neither
    // keeps the old frame in use when the store gives it up.
    EXPECT_TRUE(store.remove("walk/b"));
    logLines.clear();
    t->pauseAt(1);
    // With the name missing, the sprite keeps the picture it had and the failed lookup is logged.
    EXPECT_EQ(sprite->spriteFrame(), frameA2);
    EXPECT_TRUE(logged("no sprite frame named \"walk/b\""));
    root->cleanup();
}
