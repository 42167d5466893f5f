#include "UiTestSupport.h"

#include <utility>

#include "app/GAMEUtility.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiPageView.h"

using namespace bw;
using bw::test::UiFixture;

namespace {

using Phases = std::vector<TouchPhase>;

struct TouchUi : UiFixture {
    Rc<UiLayout> root;
    std::vector<std::pair<std::string, TouchPhase>> seen;

    void SetUp() override {
        UiFixture::SetUp();
        root = show("screen.json");
        ASSERT_TRUE(root);
        for (const char* name : {"btn_ok", "cell", "btn_hidden", "btn_disabled", "level1", "level2", "page_view"})
            widget(name)->setTouchHandler([this](UiWidget* w, TouchPhase p) { seen.emplace_back(w->name(), p); });
    }
    void TearDown() override {
        root.reset();  // textures go before the renderer
        UiFixture::TearDown();
    }
    UiWidget* widget(const char* name) {
        auto* w = dynamic_cast<UiWidget*>(GAMEUtility::seekNodeByName(root.get(), name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    Phases phasesOf(const std::string& name) const {
        Phases out;
        for (const auto& [n, p] : seen)
            if (n == name) out.push_back(p);
        return out;
    }
};

} // namespace

TEST_F(TouchUi, ButtonShowsPressedWhileHeldAndEndsInsideOrCancelsOutside) {
    auto* ok = static_cast<UiButton*>(widget("btn_ok"));
    touch(TouchPhase::Began, {1050, 675});
    EXPECT_EQ(ok->state(), UiButton::State::Pressed);
    touch(TouchPhase::Moved, {1060, 680});
    touch(TouchPhase::Ended, {1060, 680});
    EXPECT_EQ(ok->state(), UiButton::State::Normal);
    EXPECT_EQ(phasesOf("btn_ok"), (Phases{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}));

    seen.clear();
    touch(TouchPhase::Began, {1050, 675});
    touch(TouchPhase::Moved, {800, 400});
    EXPECT_EQ(ok->state(), UiButton::State::Normal);  // the finger left it
    touch(TouchPhase::Ended, {800, 400});
    EXPECT_EQ(phasesOf("btn_ok"), (Phases{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Cancelled}));

    // A touch the system cancels (a scene change under the finger) is cancelled too.
    seen.clear();
    touch(TouchPhase::Began, {1050, 675});
    stage.eventDispatcher().cancelAllTouches();
    EXPECT_EQ(phasesOf("btn_ok"), (Phases{TouchPhase::Began, TouchPhase::Cancelled}));
}

TEST_F(TouchUi, TouchablePanelGetsPhasesAndOnlyInsideItsRectangle) {
    tap({150, 150});
    EXPECT_EQ(phasesOf("cell"), (Phases{TouchPhase::Began, TouchPhase::Ended}));
    seen.clear();
    tap({205, 150});
    EXPECT_TRUE(seen.empty());
}

TEST_F(TouchUi, DisabledOrHiddenElementsTakeNoTouchesUntilEnabledOrShown) {
    tap({500, 100});
    tap({300, 100});
    EXPECT_TRUE(seen.empty());

    widget("btn_disabled")->setEnabled(true);
    GAMEUtility::seekNodeByName(root.get(), "hidden_parent")->setVisible(true);
    tap({500, 100});
    tap({300, 100});
    EXPECT_EQ(phasesOf("btn_disabled"), (Phases{TouchPhase::Began, TouchPhase::Ended}));
    EXPECT_EQ(phasesOf("btn_hidden"), (Phases{TouchPhase::Began, TouchPhase::Ended}));

    // Disabling while held: the release is a cancel.
    seen.clear();
    touch(TouchPhase::Began, {500, 100});
    widget("btn_disabled")->setEnabled(false);
    touch(TouchPhase::Ended, {500, 100});
    EXPECT_EQ(phasesOf("btn_disabled"), (Phases{TouchPhase::Began, TouchPhase::Cancelled}));
}

TEST_F(TouchUi, SwipeStartingOnAButtonTurnsThePageAndCancelsTheButton) {
    auto* pages = static_cast<UiPageView*>(widget("page_view"));
    int turned = 0;
    pages->setPageTurnedHandler([&](UiPageView* sender) {
        EXPECT_EQ(sender, pages);
        ++turned;
    });

    // A button on the page not shown lies outside the clip: no touch.
    tap({800, 400});
    EXPECT_TRUE(phasesOf("level2").empty());

    drag({400, 400}, {200, 405});
    EXPECT_EQ(phasesOf("level1"), (Phases{TouchPhase::Began, TouchPhase::Cancelled}));
    EXPECT_EQ(pages->currentPage(), 1);
    EXPECT_EQ(turned, 1);
    frames(30);
    EXPECT_FALSE(pages->isScrolling());
    EXPECT_FLOAT_EQ(pages->scrollOffset(), 400);

    // Now the second page's button sits where the first one was.
    tap({400, 400});
    EXPECT_EQ(phasesOf("level2"), (Phases{TouchPhase::Began, TouchPhase::Ended}));

    // A short or vertical drag on a button is the button's; a swipe past the last page stays.
    seen.clear();
    drag({400, 400}, {404, 420});
    Phases kept = phasesOf("level2");
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back(), TouchPhase::Ended);
    drag({400, 400}, {100, 400});
    frames(30);
    EXPECT_EQ(pages->currentPage(), 1);
    EXPECT_EQ(turned, 1);
}

TEST_F(TouchUi, SwipeOnThePageBackgroundAndScrollToPageBothTurn) {
    auto* pages = static_cast<UiPageView*>(widget("page_view"));
    std::vector<int> turnedTo;
    pages->setPageTurnedHandler([&](UiPageView* p) { turnedTo.push_back(p->currentPage()); });

    drag({250, 320}, {450, 320});  // rightwards on page 0: nothing before it
    EXPECT_EQ(pages->currentPage(), 0);
    drag({550, 320}, {300, 320});
    EXPECT_EQ(pages->currentPage(), 1);
    frames(30);
    pages->scrollToPage(0);
    EXPECT_EQ(pages->currentPage(), 0);  // at once, before the scroll ends
    EXPECT_TRUE(pages->isScrolling());
    frames(30);
    EXPECT_FLOAT_EQ(pages->scrollOffset(), 0);
    pages->scrollToPage(5);  // clamped
    EXPECT_EQ(pages->currentPage(), 1);
    EXPECT_EQ(turnedTo, (std::vector<int>{1, 0, 1}));
}

TEST_F(TouchUi, TheWheelTheKeysAndTheArrowsTurnPagesAndTheDotsShowWhereOneIs) {
    auto* pages = static_cast<UiPageView*>(widget("page_view"));
    ASSERT_EQ(pages->pageCount(), 2u);
    auto* prev = GAMEUtility::seekNodeByName(pages, "page_prev");
    auto* next = GAMEUtility::seekNodeByName(pages, "page_next");
    ASSERT_TRUE(prev && next);
    EXPECT_FALSE(prev->isVisible()) << "nothing before the first page";
    EXPECT_TRUE(next->isVisible());
    // Down turns on, up back; outside the view the wheel is not the view's.
    stage.postWheel({400, 400}, -1);
    frames(1);
    EXPECT_EQ(pages->currentPage(), 1);
    EXPECT_TRUE(prev->isVisible());
    EXPECT_FALSE(next->isVisible());
    stage.postWheel({400, 400}, -3);
    frames(1);
    EXPECT_EQ(pages->currentPage(), 1) << "the last page stays";
    stage.postWheel({5, 5}, 1);
    frames(1);
    EXPECT_EQ(pages->currentPage(), 1);
    stage.postWheel({400, 400}, 1);
    frames(1);
    EXPECT_EQ(pages->currentPage(), 0);
    // The page keys, as the key table names them.
    for (auto [action, page] : {std::pair{InputAction::PageRight, 1}, std::pair{InputAction::PageRight, 1},
                                std::pair{InputAction::PageLeft, 0}}) {
        stage.postKey(action, true);
        stage.postKey(action, false);
        frames(1);
        EXPECT_EQ(pages->currentPage(), page);
    }
    EXPECT_TRUE(pages->turnBy(1));
    EXPECT_FALSE(pages->turnBy(1));
    pages->setArrowsShown(false);
    EXPECT_FALSE(prev->isVisible());
    // A hidden view takes no keys.
    pages->setVisible(false);
    stage.postKey(InputAction::PageLeft, true);
    stage.postKey(InputAction::PageLeft, false);
    frames(1);
    EXPECT_EQ(pages->currentPage(), 1);
}

TEST_F(TouchUi, ASecondFingerOnAButtonDoesNotDisturbTheFingerDraggingThePages) {
    auto* pages = static_cast<UiPageView*>(widget("page_view"));
    touch(TouchPhase::Began, {550, 320}, 1);
    touch(TouchPhase::Moved, {450, 320}, 1);
    // level1 has moved 100 points left with the page; the second finger lands on it.
    touch(TouchPhase::Began, {300, 400}, 2);
    EXPECT_EQ(phasesOf("level1"), (Phases{TouchPhase::Began}));
    touch(TouchPhase::Moved, {350, 320}, 1);
    touch(TouchPhase::Ended, {350, 320}, 1);
    EXPECT_EQ(pages->currentPage(), 1);  // judged from where finger 1 began
    touch(TouchPhase::Ended, {300, 400}, 2);
    frames(30);
    EXPECT_FLOAT_EQ(pages->scrollOffset(), 400);
}

TEST_F(TouchUi, AnElementLosingItsTouchMidDragLetsThePageViewSettle) {
    auto* pages = static_cast<UiPageView*>(widget("page_view"));
    touch(TouchPhase::Began, {400, 400});
    touch(TouchPhase::Moved, {300, 400});  // taken over: level1 cancelled, pages follow the finger
    EXPECT_FLOAT_EQ(pages->scrollOffset(), 100);
    // The page's content is rebuilt under the finger.
    GAMEUtility::seekNodeByName(root.get(), "level1")->removeFromParent();
    frames(30);
    // Settled as if released there (100 points is a turn), not stuck half-way.
    EXPECT_EQ(pages->currentPage(), 1);
    EXPECT_FLOAT_EQ(pages->scrollOffset(), 400);
    touch(TouchPhase::Ended, {300, 400});
    // Turning touch off while held is a cancel for the handler.
    seen.clear();
    touch(TouchPhase::Began, {1050, 675});
    widget("btn_ok")->setTouchEnabled(false);
    EXPECT_EQ(phasesOf("btn_ok"), (Phases{TouchPhase::Began, TouchPhase::Cancelled}));
    touch(TouchPhase::Ended, {1050, 675});
    EXPECT_EQ(phasesOf("btn_ok").size(), 2u);
    // A new finger drives the pages again.
    drag({300, 320}, {550, 320});
    EXPECT_EQ(pages->currentPage(), 0);
}
