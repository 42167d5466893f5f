/*
 * Checks how the game talks to its host: which calls go out with which arguments, and how reports
 * coming back are handled. A recording host takes the place of the platform, so outgoing calls can
 * be read back and incoming ones sent from another thread. Such reports must wait until the next
 * stage frame before they touch game state or run a call-back. The fixture installs the host
 * before creating the data manager and removes it after the singletons are deleted, so each test
 * starts afresh.
 */
#include <gtest/gtest.h>

#include <thread>

#include "app/GAMEUtility.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataScores.h"
#include "data/GAMESaveManage.h"
#include "host/GAMEAddition.h"
#include "host/GAMEFaceBook.h"
#include "host/HostCallbacks.h"
#include "platform/Stage.h"
#include "support/RecordingHost.h"
#include "support/ScratchSaves.h"

using namespace bw;
using bw::test::RecordingHost;

namespace {

struct AdditionFixture : ::testing::Test {
    test::ScratchSaves saves;
    RecordingHost host;
    const std::string cls = HostBridge::kActivityClass;
    void SetUp() override {
        Stage::instance().shutdown();
        HostBridge::setCurrent(&host);
        GAMEDataManager::createInstance();
    }
    // The singletons go first, while the host is still installed. The host pointer is cleared last
    // of these because the host is a member of the fixture and dies with it.
    void TearDown() override {
        GAMEAddition::deleteInstance();
        GAMEFaceBook::deleteInstance();
        GAMEDataManager::deleteInstance();
        HostBridge::setCurrent(nullptr);
        Stage::instance().shutdown();
    }
    GAMEAddition& add() { return *GAMEAddition::getInstance(); }
};

} // namespace

TEST_F(AdditionFixture, VideoReportFromTheHostThreadTouchesStateOnlyOnTheFrameThread) {
    host.answer(cls, "isCanShowVideoAd", "()Z", true);
    EXPECT_TRUE(add().isCanShowVideoAd());
    std::thread::id calledOn;
    int calls = 0;
    add().setVideoAdCompleteCallBack([&](const std::string& key, bool done) {
        calledOn = std::this_thread::get_id();
        ++calls;
        EXPECT_EQ(key, "daily_gold");
        EXPECT_TRUE(done);
    });
    // The call hands back the id of the thread it ran on, which is compared with the call-back's
    // thread below.
    auto hostThread = RecordingHost::runOnHostThread([] { host::onVideoCompleteCallBack("daily_gold", true); });
    EXPECT_EQ(calls, 0);  // nothing happened on the host's thread
    EXPECT_EQ(GAMESaveManage::getInstance()->getSaveValue(SAVE_ID_VIDEO_AD_TIME, Variant(0), true).asInt(), 0);
    Stage::instance().frame(1 / 60.f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(calledOn, std::this_thread::get_id());
    EXPECT_NE(calledOn, hostThread);
    EXPECT_FALSE(add().isCanShowVideoAd());  // watched today: the host is not even asked
    // The count is still 1 from the query at the top, so the last answer came from the saved time
    // alone.
    EXPECT_EQ(host.callsOf("isCanShowVideoAd").size(), 1u);

    RecordingHost::runOnHostThread([] { host::onVideoCompleteCallBack("again", false); });
    Stage::instance().frame(1 / 60.f);
    EXPECT_EQ(calls, 1);  // the call-back was used up; only the time moves
}

TEST_F(AdditionFixture, HostCallsCarryTheirArguments) {
    host.answer(cls, "showGameAd0", "()V");
    host.answer(cls, "showNativeAD", "(IIII)V");
    host.answer(cls, "comitLeaderBoardScoreById", "(Ljava/lang/String;I)V");
    host.answer(cls, "startLevel", "(Ljava/lang/String;)V");

    add().showInterstitialAd0();  // one unlocked level: no advert
    EXPECT_TRUE(host.callsOf("showGameAd0").empty());

    GAMEAddition::setViewScale(1.5f, 1.5f);
    add().showNativeAD(Rect(10, 20, 300, 101));
    auto native = host.callsOf("showNativeAD");
    ASSERT_EQ(native.size(), 1u);
    // The host gets width and height first, then x and y, all scaled by 1.5 and cut to whole
    // numbers: 101 x 1.5 = 151.5 becomes 151.
    EXPECT_EQ(native[0].args, (std::vector<HostValue>{450, 151, 15, 30}));
    GAMEAddition::setViewScale(1, 1);

    GAMEDataManager::_dataLevel->setCurrLevel(4);
    GAMEDataManager::_dataLevel->setDifficulty(2);
    add().levelStart();
    // Level and difficulty are counted from 0 inside the game and from 1 in the report, so 4 and 2
    // become "level5-3".
    EXPECT_EQ(host.callsOf("startLevel").at(0).args.at(0), HostValue(std::string("level5-3")));

    GAMEDataManager::_dataScores->setLevelScoresNum(2, 777);
    add().updateLeaderBoard();
    auto commits = host.callsOf("comitLeaderBoardScoreById");
    // One commit for each of the 18 levels, at the index of the level, then the total stars at
    // index 18.
    ASSERT_EQ(commits.size(), 19u);
    EXPECT_EQ(commits[2].args.at(0), HostValue(GAMEDataLevel::getLevelLeaderboardId(2)));
    EXPECT_EQ(commits[2].args.at(1), HostValue(777));
    EXPECT_EQ(commits[18].args.at(0), HostValue(std::string(GAMEAddition::kTotalStarsLeaderboard)));

    EXPECT_FALSE(add().isNativeADLoaded());  // not answered by this host
}

TEST_F(AdditionFixture, LoginReportOffTheFrameThreadIsMovedThere) {
    int calls = 0;
    GAMEFaceBook::getInstance()->login([&](int, const std::string&) { ++calls; });
    RecordingHost::runOnHostThread([] { host::loginCallBack(0, "ok"); });
    EXPECT_EQ(calls, 0);
    Stage::instance().frame(1 / 60.f);
    EXPECT_EQ(calls, 1);
    host::loginCallBack(0, "again");  // on the frame thread: straight through
    EXPECT_EQ(calls, 2);
}
