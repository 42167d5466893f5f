// The level select and its difficulty popup in the real game, headless: which page opens, which
// levels react, where the flag is, the stars under each level, the daily video for gold, the
// prompts offered on entry, and the difficulty popup's contents and buttons.
#include <gtest/gtest.h>

#include <cmath>

#include <string>

#include "app/GAMESceneManager.h"
#include "data/GAMEDataCurrency.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataScores.h"
#include "data/GAMEDataStar.h"
#include "host/DesktopHost.h"
#include "host/GAMEAddition.h"
#include "platform/Sprite.h"
#include "platform/ui/UiBitmapText.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiPageView.h"
#include "platform/ui/UiText.h"
#include "screens/GAMELayerChooseTurret.h"
#include "screens/GAMELayerCommonPopup.h"
#include "screens/GAMELayerConnectFb.h"
#include "screens/GAMELayerRate.h"
#include "screens/GAMELayerSelect.h"
#include "screens/GAMELayerSelectChooseMode.h"
#include "screens/HeadlessGame.h"
#include "support/RecordingHost.h"

using namespace bw;

namespace {

// Level buttons are named from 1 while the data counts levels from 0, so level5 belongs to index
// 4. Gives null if the name is missing or is not a button.
UiButton* levelButton(Node* screen, int number) {
    return dynamic_cast<UiButton*>(GAMEUtility::seekNodeByName(screen, "level" + std::to_string(number)));
}

// Looks only at the button's direct children and keeps their order, which the star test relies on
// when it compares positions one by one.
std::vector<Sprite*> starsOn(Node* button) {
    std::vector<Sprite*> stars;
    for (const auto& c : button->children())
        if (auto* s = dynamic_cast<Sprite*>(c.get())) stars.push_back(s);
    return stars;
}

// The host is a template parameter so that the same helpers serve the desktop host and the
// recording one. There is no SetUp: the tests call boot() themselves, since those with a recording
// host must register its answers first.
template <class Host>
struct SelectFixtureOf : ::testing::Test {
    test::ScratchSaves saves;
    Host host;  // outlives the game, which talks to it until it has shut down
    test::HeadlessGame game{saves};

    // Raises the count and never lowers it, so cases within one test must go upwards.
    void unlockLevels(int count) {
        while (GAMEDataManager::_dataLevel->getUnlockedLevels() < count) GAMEDataManager::_dataLevel->levelUnlock();
    }
    // Builds the screen anew, also when the level select is already showing, so it picks up data
    // changed since the last visit. Earlier pointers to the screen or its buttons are dead
    // afterwards.
    GAMELayerSelect* enterSelect() {
        GAMESceneManager::getInstance()->gotoSelectScene();
        game.seconds(1.4f);
        return game.screenAs<GAMELayerSelect>();
    }
    // Expects the level select to be the running screen. The 0.7 seconds let the popup drop in, as
    // it takes no input while it moves. Gives null if another kind of popup, or none, is on top.
    GAMELayerSelectChooseMode* openLevel(int number) {
        game.tap(levelButton(game.screen(), number), "level" + std::to_string(number));
        game.seconds(0.7f);
        return dynamic_cast<GAMELayerSelectChooseMode*>(GAMELayerPopup::topLayerPopup());
    }
};

using SelectFixture = SelectFixtureOf<DesktopHost>;
using SelectHostFixture = SelectFixtureOf<test::RecordingHost>;

} // namespace

// The page that opens is the one holding the newest level: level 1 is on page 0, level 13 on page
// 1. The arrow that would lead past the end is disabled.
TEST_F(SelectFixture, PagesFlagAndLockedLevelsFollowTheUnlockedCount) {
    struct Case {
        int unlocked;
        int page;
        bool leftEnabled, rightEnabled;
    };
    game.boot(host);
    for (const Case& c : {Case{1, 0, false, true}, Case{13, 1, true, false}}) {
        SCOPED_TRACE("unlocked " + std::to_string(c.unlocked));
        unlockLevels(c.unlocked);
        GAMELayerSelect* select = enterSelect();
        ASSERT_NE(select, nullptr);
        EXPECT_EQ(select->m_pageView->currentPage(), c.page);
        EXPECT_EQ(select->m_btnLeft->isEnabled(), c.leftEnabled);
        EXPECT_EQ(select->m_btnRight->isEnabled(), c.rightEnabled);
        for (int n = 1; n <= 18; ++n) {
            UiButton* b = levelButton(select, n);
            ASSERT_NE(b, nullptr) << n;
            // The tag holds the level's index, one less than the number in the button's name.
            EXPECT_EQ(b->tag(), n - 1);
            const bool open = n <= c.unlocked;
            // A locked button has no touch handler at all and wears the locked picture. The next
            // check compares two booleans, so it fails both for an open level with that picture
            // and for a locked one without it.
            EXPECT_EQ(b->hasTouchHandler(), open) << n;
            EXPECT_EQ(b->normalImage() == GAMELayerSelect::kLockedFrame, !open) << n;
            Node* flag = GAMEUtility::seekNodeByName(b, "select_qizi");
            // The flag stands on the newest level alone, so the other 17 buttons must come back
            // without one.
            EXPECT_EQ(flag != nullptr, n == c.unlocked) << n;
            if (flag) {
                EXPECT_EQ(flag->localZOrder(), -1);
            }
        }
        // A locked level does nothing; the newest opens the difficulty popup.
        if (c.unlocked < 18) {
            // Level 2 in the first case and level 14 in the second. The condition above keeps the
            // number within the 18 buttons that exist.
            game.tap(levelButton(select, c.unlocked + 1), "level" + std::to_string(c.unlocked + 1));
            EXPECT_TRUE(GAMELayerPopup::stack().empty());
        }
        ASSERT_NE(openLevel(c.unlocked), nullptr);
        // Opening the popup already chooses the level, before a difficulty is picked.
        EXPECT_EQ(GAMEDataManager::_dataLevel->getCurrLevel(), c.unlocked - 1);
        // The popup has to be gone before the next case, which expects an empty stack after
        // tapping its locked level.
        game.back();
        game.seconds(0.4f);
        EXPECT_TRUE(GAMELayerPopup::stack().empty());
    }
}

TEST_F(SelectFixture, ArrowsTurnThePagesAndFollowTheSwipe) {
    game.boot(host);
    // Two open levels keep the newest one on the first page, so the right arrow has somewhere to
    // go.
    unlockLevels(2);
    GAMELayerSelect* select = enterSelect();
    ASSERT_NE(select, nullptr);
    game.tap(select, "btn_right");
    // The new page counts as current right after the tap, and the arrows have changed with it.
    EXPECT_EQ(select->m_pageView->currentPage(), 1);
    EXPECT_TRUE(select->m_btnLeft->isEnabled());
    EXPECT_FALSE(select->m_btnRight->isEnabled());
    game.tap(select, "btn_right");  // disabled: stays
    EXPECT_EQ(select->m_pageView->currentPage(), 1);
    game.seconds(0.4f);
    select->m_pageView->scrollToPage(0);  // as a swipe back does
    // The page was moved from code and not by a touch, so the test itself asks for the arrows to
    // be brought up to date.
    select->judgeLeftRightBtn();
    EXPECT_FALSE(select->m_btnLeft->isEnabled());
    EXPECT_TRUE(select->m_btnRight->isEnabled());
}

TEST_F(SelectFixture, StarsUnderEachLevelFollowTheBestResult) {
    game.boot(host);
    unlockLevels(4);
    // One number serves as level index and star count, which gives levels 1 to 4 none, one, two
    // and three stars.
    for (int level = 0; level < 4; ++level) GAMEDataManager::_dataStar->setLevelStarNum(level, level);
    GAMELayerSelect* select = enterSelect();
    ASSERT_NE(select, nullptr);
    // Rotations in degrees clockwise, x relative to the button's centre.
    const std::vector<std::vector<std::pair<float, float>>> expected = {
        {}, {{0, 0}}, {{-20, 20}, {20, 340}}, {{-35, 40}, {0, 0}, {35, 320}}};
    for (int level = 0; level < 4; ++level) {
        SCOPED_TRACE("stars " + std::to_string(level));
        UiButton* b = levelButton(select, level + 1);
        // Level 4 is the newest here and carries the flag as well, so finding exactly three
        // sprites also shows that the flag is not taken for a star.
        auto stars = starsOn(b);
        ASSERT_EQ(stars.size(), expected[level].size());
        for (size_t k = 0; k < stars.size(); ++k) {
            // The offsets in the table are for stars at scale 0.5 and grow with the scale: at 0.5
            // a pair sits 20 to either side of the centre, at 0.6 it would sit 24.
            EXPECT_FLOAT_EQ(stars[k]->position().x - b->contentSize().width / 2,
                            expected[level][k].first * GAMELayerSelect::kStarScale / 0.5f);
            // 340 and 320 degrees are turns of 20 and 40 the other way, so the outer stars lean as
            // mirror images of each other.
            EXPECT_FLOAT_EQ(stars[k]->rotation(), expected[level][k].second);
            EXPECT_FLOAT_EQ(stars[k]->scale(), GAMELayerSelect::kStarScale);
        }
    }
}

// Checks the placing arithmetic alone: pageViewPlace() gets a screen and a page size and returns
// an origin and a scale, so no game has to be booted.
TEST(SelectLayout, TheMapFillsTheScreenFrom4By3To21By9ClearOfTheBarsAndButtons) {
    using S = GAMELayerSelect;
    const Size page{1200, 640};
    struct Case {
        float width, leastShare;  // of the screen's width the map takes at least
    };
    // At a height of 720 these widths are 4:3, 14:9, 16:9 and 21:9. The share asked for falls as
    // the screen widens, because the height then limits the map: 90 percent of 960 is 864, a scale
    // of 0.72, while 70 percent of 1680 is 1176, a scale of 0.98.
    for (const Case& c : {Case{960, 0.9f}, Case{1120, 0.8f}, Case{1280, 0.75f}, Case{1680, 0.7f}}) {
        SCOPED_TRACE(c.width);
        const S::PagePlace p = S::pageViewPlace({c.width, 720}, page);
        // The page keeps its proportions, as one scale serves both width and height. The 0.01 in
        // the checks below allows for float rounding.
        const Rect map{p.origin.x, p.origin.y, page.width * p.scale, page.height * p.scale};
        EXPECT_GE(map.size.width / c.width, c.leastShare);
        // Below the top bar, inside the screen, beside the arrows.
        EXPECT_LE(map.maxY(), 720 - S::kTopBarHeight + 0.01f);
        EXPECT_GE(map.minX(), S::kSideMargin - 0.01f);
        EXPECT_LE(map.maxX(), c.width - S::kSideMargin + 0.01f);
        // Above the bottom buttons, or between the corners that hold them.
        const bool aboveButtons = map.minY() >= S::kBottomBarHeight - 0.01f;
        // The map may reach down beside the buttons only if it stays clear of both corners, and
        // even then it keeps the bottom edge free.
        const bool betweenCorners = map.minX() >= S::kCornerWidth - 0.01f && map.maxX() <= c.width - S::kCornerWidth + 0.01f &&
                                    map.minY() >= S::kBottomEdge - 0.01f;
        EXPECT_TRUE(aboveButtons || betweenCorners);
    }
}

TEST_F(SelectFixture, DifficultyPopupShowsTheLevelAndStartsTheTurretChoice) {
    game.boot(host);
    unlockLevels(5);
    // Index 4 is level 5, the one opened below.
    GAMEDataManager::_dataScores->setLevelScoresNum(4, 4321);
    ASSERT_NE(enterSelect(), nullptr);
    GAMELayerSelectChooseMode* popup = openLevel(5);
    ASSERT_NE(popup, nullptr);
    auto* number = dynamic_cast<UiBitmapText*>(GAMEUtility::seekNodeByName(popup, "text_level"));
    auto* rounds = dynamic_cast<UiText*>(GAMEUtility::seekNodeByName(popup, "text_rounds"));
    auto* scores = dynamic_cast<UiText*>(GAMEUtility::seekNodeByName(popup, "text_scores"));
    ASSERT_TRUE(number && rounds && scores);
    EXPECT_EQ(number->string(), "5");
    // Makes sure the level's data is really there. Without this, a label of 0 would match a round
    // count of 0.
    EXPECT_GT(GAMEDataManager::_dataLevel->getRound(), 0);
    EXPECT_EQ(rounds->string(), std::to_string(GAMEDataManager::_dataLevel->getRound()));
    EXPECT_EQ(scores->string(), "4321");
    Node* frame = GAMEUtility::seekNodeByName(popup, "suoluetu");
    // The frame holds the picture as its single child. At scale 0.29 the 1300 by 750 cut-out comes
    // to 377 by 217.5.
    ASSERT_EQ(frame->childCount(), 1u);
    auto* thumb = dynamic_cast<Sprite*>(frame->children().front().get());
    ASSERT_TRUE(thumb && thumb->hasPicture());
    EXPECT_FLOAT_EQ(thumb->scale(), 0.29f);
    EXPECT_FLOAT_EQ(thumb->textureRect().size.width, 1300);
    EXPECT_FLOAT_EQ(thumb->textureRect().size.height, 750);

    // The close button and the back key leave the level chosen and start nothing.
    game.tap(popup, "btn_close");
    game.seconds(0.4f);
    EXPECT_TRUE(GAMELayerPopup::stack().empty());
    EXPECT_NE(game.screenAs<GAMELayerSelect>(), nullptr);
    EXPECT_EQ(GAMEDataManager::_dataLevel->getCurrLevel(), 4);

    const std::pair<const char*, int> buttons[] = {{"btn_casual", 0}, {"btn_tough", 1}, {"btn_heroic", 2}};
    for (const auto& [name, difficulty] : buttons) {
        SCOPED_TRACE(name);
        // The round before ended on the turret choice, so the level select has to be opened again
        // for each button.
        ASSERT_NE(enterSelect(), nullptr);
        popup = openLevel(5);
        ASSERT_NE(popup, nullptr);
        game.tap(popup, name);
        // The difficulty is stored by the tap itself, ahead of the scene change that the next line
        // waits for.
        EXPECT_EQ(GAMEDataManager::_dataLevel->getDifficulty(), difficulty);
        game.seconds(1.4f);
        EXPECT_NE(game.screenAs<GAMELayerChooseTurret>(), nullptr);
        EXPECT_TRUE(GAMELayerPopup::stack().empty());
    }
}

TEST_F(SelectFixture, BackButtonAndBackKeyReturnToTheMainMenu) {
    game.boot(host);
    for (bool key : {false, true}) {
        GAMELayerSelect* select = enterSelect();
        ASSERT_NE(select, nullptr);
        // Forgets the scenes passed so far, among them those from boot, so that the check below
        // can only be met by this way out.
        game.clearTrace();
        if (key) game.back();
        else game.tap(select, "btn_back");
        EXPECT_TRUE(game.wentTo("GAMELayerMainMenu"));
        // Lets the change to the main menu finish before the second round opens the level select
        // again.
        game.seconds(1.4f);
    }
}

TEST_F(SelectFixture, NoVideoAndNoFacebookPromptOnTheDesktop) {
    game.boot(host);
    GAMELayerSelect* select = enterSelect();
    ASSERT_NE(select, nullptr);
    EXPECT_FALSE(GAMEUtility::seekNodeByName(select, "btn_video")->isVisible());
    // Prompts come up shortly after entry and not with it, so a few frames must pass before an
    // empty stack means that none was offered.
    game.frames(2);
    EXPECT_TRUE(GAMELayerPopup::stack().empty());
}

// Walks through the offer twice, first cancelled and then accepted, and ends with the host
// reporting the video's completion two times.
TEST_F(SelectHostFixture, VideoPaysOnceWhenItEnds) {
    const std::string activity = HostBridge::kActivityClass;
    host.answer(activity, "isCanShowVideoAd", "()Z", true);
    host.answer(activity, "showVideoAd", "()V");
    game.boot(host);
    GAMELayerSelect* select = enterSelect();
    ASSERT_NE(select, nullptr);
    Node* video = GAMEUtility::seekNodeByName(select, "btn_video");
    ASSERT_TRUE(video->isVisible());

    // Cancel: nothing shown, the button stays.
    game.tap(select, "btn_video");
    game.seconds(0.7f);
    auto* ask = dynamic_cast<GAMELayerCommonPopup*>(GAMELayerPopup::topLayerPopup());
    ASSERT_NE(ask, nullptr);
    game.tap(ask, "btn_cancel");
    game.seconds(0.4f);
    EXPECT_TRUE(video->isVisible());
    EXPECT_TRUE(host.callsOf("showVideoAd").empty());

    // OK hides the button at once, whether or not the video is ever finished.
    game.tap(select, "btn_video");
    game.seconds(0.7f);
    ask = dynamic_cast<GAMELayerCommonPopup*>(GAMELayerPopup::topLayerPopup());
    ASSERT_NE(ask, nullptr);
    game.tap(ask, "btn_ok");
    EXPECT_FALSE(video->isVisible());
    EXPECT_EQ(host.callsOf("showVideoAd").size(), 1u);
    game.seconds(0.4f);

    const int before = GAMEDataManager::_dataCurrency->getGoldsNum();
    // The report comes in on the host's own thread. One frame is run before the gold is checked,
    // so that the game can take it over on its side.
    test::RecordingHost::runOnHostThread([] { GAMEAddition::getInstance()->onVideoCompleteCallBack("video", true); });
    game.frames(1);
    EXPECT_EQ(GAMEDataManager::_dataCurrency->getGoldsNum(), before + 150);
    test::RecordingHost::runOnHostThread([] { GAMEAddition::getInstance()->onVideoCompleteCallBack("video", true); });
    game.frames(1);
    // The second report finds no payment left to make: the 150 gold are paid once for the video
    // that was asked for.
    EXPECT_EQ(GAMEDataManager::_dataCurrency->getGoldsNum(), before + 150);
}

TEST_F(SelectHostFixture, FacebookPromptOncePerRunThenTheRatePrompt) {
    host.addClass(HostBridge::kFacebookClass);
    // A store build: the rate prompt only comes where there is a store page to rate on.
    saves.dir().write("data/config/store.json", "{\"storeUrl\": \"https://store.example/bulwark\"}");
    // Booted only now, so that the Facebook class and the store file are in place from the start.
    game.boot(host);
    ASSERT_NE(enterSelect(), nullptr);
    game.frames(1);
    ASSERT_EQ(GAMELayerPopup::stack().size(), 1u);
    EXPECT_NE(dynamic_cast<GAMELayerConnectFb*>(GAMELayerPopup::topLayerPopup()), nullptr);

    // Two wins make the rate prompt due; later visits offer that instead. (Events wait until the
    // panel has dropped in: nothing is delivered while it moves.)
    game.seconds(0.7f);
    // Sends the event a won battle sends, which spares the test two whole battles.
    Stage::instance().eventDispatcher().dispatchCustomEvent("levelWin");
    Stage::instance().eventDispatcher().dispatchCustomEvent("levelWin");
    ASSERT_NE(enterSelect(), nullptr);
    game.frames(2);
    ASSERT_EQ(GAMELayerPopup::stack().size(), 1u);
    // Facebook has had its one turn in this run, so the stack holds the rate prompt and nothing
    // else.
    EXPECT_NE(dynamic_cast<GAMELayerRate*>(GAMELayerPopup::topLayerPopup()), nullptr);
    ASSERT_NE(enterSelect(), nullptr);
    game.frames(2);
    EXPECT_TRUE(GAMELayerPopup::stack().empty());  // once a day
}
