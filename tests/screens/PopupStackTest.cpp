#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/KeyboardListener.h"
#include "platform/Stage.h"
#include "platform/TouchOneByOneListener.h"
#include "screens/GAMELayerPopup.h"

using namespace bw;

namespace {

// A popup with a hand-built layout: a 400 x 300 "bg" panel in the middle of the screen.
class TestPopup : public GAMELayerPopup {
public:
    // Without a panel there is nothing to move, so such a popup shows and hides at once. With one,
    // the centred anchor makes the panel cover x 360 to 760 and y 210 to 510; touches meant to
    // miss it must lie outside that.
    static Rc<TestPopup> make(bool withPanel = true) {
        auto p = makeRc<TestPopup>();
        auto root = Node::create();
        root->setContentSize(p->m_visibleSize);
        if (withPanel) {
            auto bg = Node::create();
            bg->setName("bg");
            bg->setContentSize({400, 300});
            bg->setAnchorPoint({0.5f, 0.5f});
            bg->setPosition(560, 360);
            root->addChild(bg);
        }
        p->attachRootNode(root);
        p->runCommonShowLayer({});
        return p;
    }
    Node* bg() { return m_rootNode ? m_rootNode->childByName("bg") : nullptr; }
};

// The node added at depth 0 plays the screen under the popups. Its counters go up only when input
// gets past them.
struct PopupFixture : ::testing::Test {
    Stage& stage = Stage::instance();
    int screenTouches = 0, screenKeys = 0;
    void SetUp() override {
        stage.shutdown();
        stage.eventDispatcher().setEnabled(true);
        stage.runWithScene(Scene::create());
        auto screen = Node::create();
        screen->setContentSize(stage.visibleSize());
        stage.runningScene()->addChild(screen, 0);
        auto t = TouchOneByOneListener::create();
        t->onBegan = [this](Touch&, Event&) { ++screenTouches; return true; };
        stage.eventDispatcher().addListener(t, screen.get());
        auto k = KeyboardListener::create();
        k->onKeyReleased = [this](KeyCode, Event&) { ++screenKeys; };
        stage.eventDispatcher().addListener(k, screen.get());
    }
    void TearDown() override {
        // The stack is static and holds popups beyond the end of a test, so it is emptied before
        // the stage goes down. Input is switched on again because a test may end while a panel is
        // moving.
        GAMELayerPopup::clearAllLayerPopup();
        stage.shutdown();
        stage.eventDispatcher().setEnabled(true);
    }
    void run(float seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product landing just under a whole number
        // does not lose one: 0.35 s is 21 frames, 0.7 s is 42.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) stage.frame(1 / 60.f);
    }
    void tap(Vec2 at) {
        stage.postTouches(TouchPhase::Began, {{0, at}});
        stage.postTouches(TouchPhase::Ended, {{0, at}});
        stage.frame(1 / 60.f);
    }
    void back() {
        stage.postKey(KeyCode::Back, true);
        stage.postKey(KeyCode::Back, false);
        stage.frame(1 / 60.f);
    }
};

} // namespace

TEST_F(PopupFixture, PushingASecondPopupSwapsThemAndClosingItBringsTheFirstBack) {
    auto first = TestPopup::make();
    GAMELayerPopup::pushLayerPopup(first.get());
    EXPECT_EQ(first->localZOrder(), 1);
    EXPECT_FALSE(stage.eventDispatcher().isEnabled());  // panel is dropping in
    run(0.7f);
    EXPECT_TRUE(stage.eventDispatcher().isEnabled());
    EXPECT_EQ(first->bg()->position(), Vec2(560, 360));

    auto second = TestPopup::make();
    GAMELayerPopup::pushLayerPopup(second.get());
    EXPECT_EQ(GAMELayerPopup::stack().size(), 2u);
    // Dropping out takes more than 0.2 s and at most 0.35 s. Until it ends, the second popup is on
    // the stack but not in the scene.
    run(0.2f);
    EXPECT_EQ(second->parent(), nullptr);  // still waiting for the first to drop out
    run(0.15f);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(second->parent(), stage.runningScene());
    // The second takes the first one's place and depth; it is not laid on top of it.
    EXPECT_EQ(second->localZOrder(), first->localZOrder());
    run(0.7f);

    second->close();
    run(0.35f);
    EXPECT_EQ(second->parent(), nullptr);
    EXPECT_EQ(first->parent(), stage.runningScene());
    run(0.7f);
    // The panel has gone out and come in again, so this fails if it returns to anywhere but its
    // first resting place.
    EXPECT_EQ(first->bg()->position(), Vec2(560, 360));
    EXPECT_EQ(GAMELayerPopup::stack().size(), 1u);
    EXPECT_TRUE(stage.eventDispatcher().isEnabled());
}

TEST_F(PopupFixture, ClosingTheOnlyPopupRemovesItAndRunsItsCloseCallBack) {
    auto only = TestPopup::make();
    int closed = 0;
    only->m_closeCallBack = [&] { ++closed; };
    GAMELayerPopup::pushLayerPopup(only.get());
    run(0.7f);
    only->close();
    run(0.35f);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(only->parent(), nullptr);
    EXPECT_TRUE(GAMELayerPopup::stack().empty());
    EXPECT_TRUE(stage.eventDispatcher().isEnabled());
}

TEST_F(PopupFixture, BackKeyClosesTheShownPopupButIsIgnoredWhileThePanelMoves) {
    auto popup = TestPopup::make();
    GAMELayerPopup::pushLayerPopup(popup.get());
    run(0.1f);
    back();  // the panel is still dropping in: nothing happens
    EXPECT_EQ(popup->parent(), stage.runningScene());
    run(0.6f);
    back();
    // Covers the first back key too. Had that one closed the popup, it would have been gone after
    // 0.6 s and this second press would have reached the screen.
    EXPECT_EQ(screenKeys, 0);  // handled by the popup, never the screen below
    run(0.35f);
    EXPECT_EQ(popup->parent(), nullptr);
    back();
    EXPECT_EQ(screenKeys, 1);
}

TEST_F(PopupFixture, DimBackgroundSwallowsTouchesOutsideThePanel) {
    auto popup = TestPopup::make();
    GAMELayerPopup::pushLayerPopup(popup.get());
    run(0.7f);
    // Both points lie outside the panel, one below and left of it, the other above and right. The
    // tap after closing repeats the first point to show that the screen does listen there.
    tap({20, 20});
    tap({900, 700});
    EXPECT_EQ(screenTouches, 0);
    popup->close();
    run(0.35f);
    tap({20, 20});
    EXPECT_EQ(screenTouches, 1);
}

TEST_F(PopupFixture, StackRulesWithoutAPanelAndOnClearing) {
    auto plain = TestPopup::make(false);  // no "bg": instant show and hide
    GAMELayerPopup::pushLayerPopup(plain.get());
    EXPECT_TRUE(stage.eventDispatcher().isEnabled());
    auto other = TestPopup::make(false);
    other->popLayerPopup();  // not in the stack at all: nothing
    // Adding only puts the popup on the stack and does not show it. It now lies above the first
    // one, which therefore may not be popped.
    GAMELayerPopup::addLayerPopup(other.get());
    EXPECT_EQ(GAMELayerPopup::topLayerPopup(), other.get());
    plain->popLayerPopup();  // not the top: only a log line
    EXPECT_EQ(GAMELayerPopup::stack().size(), 2u);

    GAMELayerPopup::clearAllLayerPopup();  // what every change of screen does first
    EXPECT_TRUE(GAMELayerPopup::stack().empty());
    // Clearing only empties the stack. The popup's node stays in the scene until the scene itself
    // goes.
    EXPECT_EQ(plain->parent(), stage.runningScene());  // nodes go away with their scene
}

TEST_F(PopupFixture, ReplacingTheTopPopupAndShowingTheTopAgain) {
    auto first = TestPopup::make();
    GAMELayerPopup::pushLayerPopup(first.get());
    run(0.7f);
    auto second = TestPopup::make();
    GAMELayerPopup::replaceLayerPopup(second.get());
    // A push would have left two here. As the first is no longer on the stack, closing the second
    // brings nothing back and the stack ends empty.
    ASSERT_EQ(GAMELayerPopup::stack().size(), 1u);  // the first left the stack at once
    EXPECT_EQ(GAMELayerPopup::topLayerPopup(), second.get());
    run(0.35f);
    EXPECT_EQ(first->parent(), nullptr);           // dropped out and removed with clean-up
    EXPECT_EQ(second->parent(), stage.runningScene());
    EXPECT_EQ(second->localZOrder(), first->localZOrder());
    run(0.7f);
    second->close();
    run(0.35f);
    EXPECT_TRUE(GAMELayerPopup::stack().empty());

    // Added without showing, then shown on top of the running scene.
    auto later = TestPopup::make();
    GAMELayerPopup::addLayerPopup(later.get());
    EXPECT_EQ(later->parent(), nullptr);
    GAMELayerPopup::showTopLayerPopup();
    EXPECT_EQ(later->parent(), stage.runningScene());
    EXPECT_EQ(later->localZOrder(), 1);
    run(0.7f);
    EXPECT_TRUE(stage.eventDispatcher().isEnabled());
}

TEST_F(PopupFixture, InputAlwaysComesBackHoweverAPopupLeaves) {
    struct Case {
        const char* what;
        std::function<void(PopupFixture&)> play;
    };
    const std::vector<Case> cases{
        {"closed after it was taken off the scene",
         [](PopupFixture& f) {
             auto p = TestPopup::make();
             GAMELayerPopup::pushLayerPopup(p.get());
             f.run(0.7f);
             // Taken off without clean-up, the popup is still on the stack but no longer in a
             // scene when it is told to close.
             p->removeFromParent(false);
             p->close();
         }},
        {"closed while it drops in",
         [](PopupFixture& f) {
             auto p = TestPopup::make();
             GAMELayerPopup::pushLayerPopup(p.get());
             f.run(0.1f);
             p->close();
         }},
        {"taken off the scene while it drops in",
         [](PopupFixture& f) {
             auto p = TestPopup::make();
             GAMELayerPopup::pushLayerPopup(p.get());
             f.run(0.1f);
             // Cuts the drop-in short after input was switched off, so the end of the movement
             // cannot be what switches it on again.
             p->removeFromParent(true);
         }},
        {"the scene replaced while it drops out",
         [](PopupFixture& f) {
             auto p = TestPopup::make();
             GAMELayerPopup::pushLayerPopup(p.get());
             f.run(0.7f);
             p->close();
             f.run(0.1f);
             // Same order as a real change of screen: the stack is cleared, then the scene
             // replaced, here 0.1 s into a drop-out that needs more than 0.2 s.
             GAMELayerPopup::clearAllLayerPopup();
             f.stage.replaceScene(Scene::create());
         }},
        {"three pushes within 0.3 s",
         [](PopupFixture& f) {
             // The pushes come at 0, 0.1 and 0.2 s, each before the previous swap or drop-in has
             // finished.
             auto a = TestPopup::make(), b = TestPopup::make(), c = TestPopup::make();
             GAMELayerPopup::pushLayerPopup(a.get());
             f.run(0.1f);
             GAMELayerPopup::pushLayerPopup(b.get());
             f.run(0.1f);
             GAMELayerPopup::pushLayerPopup(c.get());
             f.run(1.5f);
             EXPECT_EQ(c->parent(), f.stage.runningScene());  // the top one is the one shown
             EXPECT_EQ(a->parent(), nullptr);
             EXPECT_EQ(b->parent(), nullptr);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The test framework resets the fixture once per test, not per case, so each case does it
        // by hand to start with an empty stack and input on.
        TearDown();
        SetUp();
        c.play(*this);
        // Long enough for a movement still under way to finish, since a drop-in ends within 0.7 s
        // and a drop-out within 0.35 s.
        run(1.0f);
        EXPECT_TRUE(stage.eventDispatcher().isEnabled());
    }
}
