/*
 * Checks how game code reaches its host by class, method name and signature, and what the desktop
 * host does with such calls: it logs events to a local file, keeps the best score of each board
 * and requests a quit. The login tests put a recording host in place of the current bridge and
 * report results by hand, as the native side would. The overlay tests post input to the stage and
 * run frames until the overlay has gone. The stage, the current bridge, the current Files and the
 * Facebook object are shared by the whole process, so a test that changes one must put it back
 * before its own locals are destroyed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "data/GAMESaveManage.h"
#include "host/DesktopHost.h"
#include "host/GAMEFaceBook.h"
#include "platform/Stage.h"
#include "support/RecordingHost.h"
#include "support/ScratchDir.h"
#include "support/ScratchSaves.h"

using namespace bw;
using bw::test::RecordingHost;

TEST(HostBridge, SignaturesDecideWhatFits) {
    struct Case { const char* sig; std::vector<HostValue> args; bool fits; char ret; };
    // Order and number both count: a string then an int fits "(Ljava/lang/String;I)V" but the
    // reverse does not, and three ints do not fit "(IIII)V". The return type is read from the
    // signature alone, so those mismatched rows still give 'V'. An object type other than String,
    // an unclosed list and an empty signature give 0 and fit nothing.
    const Case cases[] = {
        {"()V", {}, true, 'V'},
        {"()Z", {}, true, 'Z'},
        {"(Ljava/lang/String;I)V", {std::string("lb1"), 5}, true, 'V'},
        {"(Ljava/lang/String;I)V", {5, std::string("lb1")}, false, 'V'},
        {"(IIII)V", {1, 2, 3, 4}, true, 'V'},
        {"(IIII)V", {1, 2, 3}, false, 'V'},
        {"(Ljava/lang/Object;)V", {std::string("x")}, false, 0},
        {"(I", {1}, false, 0},
        {"", {}, false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HostBridge::argumentsFit(c.sig, c.args), c.fits) << c.sig;
        EXPECT_EQ(HostBridge::returnType(c.sig), c.ret) << c.sig;
    }
}

TEST(HostBridge, MissingMethodsDoNothingAndBooleanQueriesAnswerFalse) {
    RecordingHost host;
    // An answer is registered for class, name and signature together, which is why the same name
    // asked with "()V" further down finds nothing.
    host.answer(HostBridge::kActivityClass, "isNativeADLoaded", "()Z", true);
    EXPECT_TRUE(host.callBool(HostBridge::kActivityClass, "isNativeADLoaded", "()Z"));
    EXPECT_FALSE(host.callBool(HostBridge::kActivityClass, "isCanShowVideoAd", "()Z"));
    EXPECT_FALSE(host.callVoid(HostBridge::kActivityClass, "isNativeADLoaded", "()V"));  // other signature
    // Calls that found no method are recorded as well, so all three made on this host are counted.
    EXPECT_EQ(host.calls().size(), 3u);
    // This host was never made the current one, so the question goes to another bridge, which has
    // no such method and answers false.
    EXPECT_FALSE(HostBridge::current().callBool(HostBridge::kActivityClass, "isNativeADLoaded", "()Z"));
}

TEST(DesktopHost, AnalyticsGoToALocalLogAndBoardsKeepTheBestScore) {
    test::ScratchSaves saves;
    DesktopHost host;
    const std::string cls = HostBridge::kActivityClass;
    EXPECT_TRUE(host.callVoid(cls, "startLevel", "(Ljava/lang/String;)V", {std::string("level3-2")}));
    // The line break inside the event must come out as a space. Otherwise the text after it would
    // stand in the log as a line of its own.
    EXPECT_TRUE(host.callVoid(cls, "trackEvent", "(Ljava/lang/String;)V", {std::string("buyItem2_gold\nforged")}));
    // The file is read while the host is still alive, so each event must have reached it by the
    // time callVoid returns.
    std::ifstream log(saves.files().statePath(DesktopHost::kAnalyticsFile));
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find(" startLevel level3-2\n"), std::string::npos);
    EXPECT_NE(text.str().find(" trackEvent buyItem2_gold forged\n"), std::string::npos);  // one event, one line

    const std::string commit = "(Ljava/lang/String;I)V";
    // For "level1" the scores arrive as 1200, 800, 1500: the 800 must not lower the best and the
    // 1500 must raise it. "stars" is submitted in between and keeps its own 3.
    host.callVoid(cls, "comitLeaderBoardScoreById", commit, {std::string("level1"), 1200});
    host.callVoid(cls, "comitLeaderBoardScoreById", commit, {std::string("stars"), 3});
    host.callVoid(cls, "comitLeaderBoardScoreById", commit, {std::string("level1"), 800});
    host.callVoid(cls, "comitLeaderBoardScoreById", commit, {std::string("level1"), 1500});
    auto boards = host.leaderboards();
    ASSERT_EQ(boards.size(), 2u);
    EXPECT_EQ(boards[0].id, "level1");
    EXPECT_EQ(boards[0].best, 1500);
    EXPECT_EQ(boards[1].best, 3);

    // Starts as a value no board has, so a presenter that was never called can be told from one
    // called with an empty id.
    std::string shown = "-";
    host.setLeaderboardPresenter([&](const std::string& id) { shown = id; });
    host.callVoid(cls, "showLeaderBoardById", "(Ljava/lang/String;)V", {std::string("level1")});
    EXPECT_EQ(shown, "level1");

    // Methods and classes the desktop does not offer are answered with false, and the caller needs
    // no check of its own beforehand.
    EXPECT_FALSE(host.callVoid(cls, "showGameAd0", "()V"));
    EXPECT_FALSE(host.callBool(cls, "isCanShowVideoAd", "()Z"));
    EXPECT_FALSE(host.hasClass(HostBridge::kFacebookClass));

    // The stage is shared by all tests in the process. It is shut down before the exit call, and
    // again afterwards so that the quit request is not left for the next test.
    Stage::instance().shutdown();
    EXPECT_TRUE(host.callVoid(cls, "exit", "()V"));
    EXPECT_TRUE(Stage::instance().quitRequested());
    Stage::instance().shutdown();
}

namespace {
// Stands in for a host that has the login helper. The bridge keeps a plain pointer to the host
// member, so TearDown has to clear it before the fixture is destroyed, and it deletes the Facebook
// object first, while the host is still installed.
struct FacebookFixture : ::testing::Test {
    test::ScratchSaves saves;
    RecordingHost host;
    void SetUp() override {
        host.answer(HostBridge::kFacebookClass, "logIn", "()V");
        host.answer(HostBridge::kFacebookClass, "isLoggedIn", "()Z", true);
        HostBridge::setCurrent(&host);
    }
    void TearDown() override {
        GAMEFaceBook::deleteInstance();
        HostBridge::setCurrent(nullptr);
    }
};
} // namespace

TEST_F(FacebookFixture, CallBackSeesThePreviousLoginDayAndFailuresStoreNothing) {
    auto* fb = GAMEFaceBook::getInstance();
    EXPECT_TRUE(GAMEFaceBook::isAvailable());
    EXPECT_TRUE(fb->isLoggedIn());

    // Each report runs the call-back before the day is stored. The cancelled one (3) sees false
    // and stores nothing, the first success (0) still sees false, and the second success sees the
    // day stored by the first: false, false, true.
    std::vector<bool> seenToday;
    fb->login([&](int, const std::string&) { seenToday.push_back(fb->hasLoggedInToday()); });
    EXPECT_EQ(host.callsOf("logIn").size(), 1u);

    fb->loginNativeCallBack(3, "cancelled");
    EXPECT_FALSE(fb->hasLoggedInToday());
    fb->loginNativeCallBack(0, "ok");
    EXPECT_TRUE(fb->hasLoggedInToday());
    fb->loginNativeCallBack(0, "ok again");
    EXPECT_EQ(seenToday, (std::vector<bool>{false, false, true}));

    // Deleting the object drops the call-back too. It captured the old fb pointer, so it must not
    // run after this.
    GAMEFaceBook::deleteInstance();
    auto* fresh = GAMEFaceBook::getInstance();  // no call-back stored: a report only logs and stores
    fresh->loginNativeCallBack(0, "ok");
    EXPECT_TRUE(fresh->hasLoggedInToday());
}

// No recording host is installed here, so the object is asked through the default bridge, which
// has no login helper.
TEST(GAMEFaceBookWithoutHelper, IsUnavailableAndAnswersNotLoggedIn) {
    test::ScratchSaves saves;
    EXPECT_FALSE(GAMEFaceBook::isAvailable());
    EXPECT_FALSE(GAMEFaceBook::getInstance()->isLoggedIn());
    GAMEFaceBook::deleteInstance();
}

#include "host/LeaderboardOverlay.h"
#include "platform/KeyboardListener.h"
#include "platform/TouchOneByOneListener.h"

TEST(LeaderboardOverlay, SwallowsInputBelowItAndClosesOnBack) {
    auto& stage = Stage::instance();
    stage.shutdown();
    stage.runWithScene(Scene::create());
    // These listeners belong to the scene below the overlay. Their counts must stay at zero, as
    // any other value means input got through.
    int screenTouches = 0, screenKeys = 0;
    auto screenTouch = TouchOneByOneListener::create();
    screenTouch->onBegan = [&](Touch&, Event&) { ++screenTouches; return true; };
    stage.eventDispatcher().addListener(screenTouch, stage.runningScene());
    auto screenKey = KeyboardListener::create();
    screenKey->onKeyReleased = [&](KeyCode, Event&) { ++screenKeys; };
    stage.eventDispatcher().addListener(screenKey, stage.runningScene());

    auto overlay = LeaderboardOverlay::show({{"level1", 900}, {"stars", 12}}, "");
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->parent(), stage.runningScene());
    stage.postTouches(TouchPhase::Began, {{0, {10, 10}}});
    stage.postTouches(TouchPhase::Ended, {{0, {10, 10}}});
    // The overlay is removed by a timer and not within the input call itself, so one frame is not
    // relied on to finish it.
    stage.frame(1 / 60.f);
    stage.frame(1 / 60.f);
    EXPECT_EQ(screenTouches, 0);
    // The local variable still holds a reference, so the overlay can be asked for its parent after
    // it has left the scene.
    EXPECT_EQ(overlay->parent(), nullptr);  // a click closes it

    // Shown without any boards, the overlay must still open, swallow the key and close.
    overlay = LeaderboardOverlay::show({}, "level2");
    stage.postKey(KeyCode::Back, true);
    stage.postKey(KeyCode::Back, false);
    stage.frame(1 / 60.f);
    stage.frame(1 / 60.f);
    EXPECT_EQ(screenKeys, 0);
    EXPECT_EQ(overlay->parent(), nullptr);
    stage.shutdown();
}

TEST(LeaderboardOverlay, RowsAreTheBoardsAskedForByGroupBestFirst) {
    // The stars board has the lowest score, 12, yet must come first because its group goes before
    // the levels. Among the levels 4100 leads, and the two at 900 stay in the order given here.
    const std::vector<DesktopHost::BoardEntry> boards = {{"bulwark.level01", 900},
                                                         {"bulwark.total_stars", 12, "Total stars", true, 0},
                                                         {"bulwark.level02", 4100},
                                                         {"bulwark.level03", 900}};
    auto ids = [](const std::vector<DesktopHost::BoardEntry>& rows) {
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(r.id);
        return out;
    };
    // The totals' group first; equal scores keep the host's order.
    EXPECT_EQ(ids(LeaderboardOverlay::rowsFor(boards, "")),
              (std::vector<std::string>{"bulwark.total_stars", "bulwark.level02", "bulwark.level01", "bulwark.level03"}));
    EXPECT_EQ(ids(LeaderboardOverlay::rowsFor(boards, "bulwark.level03")), (std::vector<std::string>{"bulwark.level03"}));
    // An id that matches no board gives no rows. It does not fall back to showing them all.
    EXPECT_TRUE(LeaderboardOverlay::rowsFor(boards, "bulwark.level09").empty());
    std::vector<DesktopHost::BoardEntry> many;
    // Scores rise with the index, so the best, 29, is submitted last. Cutting the list to kMaxRows
    // before sorting would lose it.
    for (int i = 0; i < 30; ++i) many.push_back({"b" + std::to_string(i), i});
    const auto rows = LeaderboardOverlay::rowsFor(many, "");
    ASSERT_EQ(rows.size(), LeaderboardOverlay::kMaxRows);
    EXPECT_EQ(rows.front().best, 29);  // the best are kept, not the first submitted
}

TEST(LeaderboardOverlay, ClosesCleanlyWhenTheSceneHoldsItsOnlyReference) {
    // As the host shows it: nobody keeps the overlay, so its closing timer ends up holding the
    // last reference, and freeing that timer destroys the overlay.
    auto& stage = Stage::instance();
    for (bool byClick : {true, false}) {
        SCOPED_TRACE(byClick ? "click" : "back key");
        stage.shutdown();
        stage.runWithScene(Scene::create());
        // Counted beforehand, so the test does not assume that a new scene has no children.
        const size_t before = stage.runningScene()->childCount();
        // The returned reference is dropped on purpose. Keeping it would hold the overlay alive
        // and leave this way of destroying it untested.
        LeaderboardOverlay::show({{"level1", 900}}, "");
        ASSERT_EQ(stage.runningScene()->childCount(), before + 1);
        if (byClick) {
            stage.postTouches(TouchPhase::Began, {{0, {10, 10}}});
            stage.postTouches(TouchPhase::Ended, {{0, {10, 10}}});
        } else {
            stage.postKey(KeyCode::Back, true);
            stage.postKey(KeyCode::Back, false);
        }
        for (int i = 0; i < 3; ++i) stage.frame(1 / 60.f);
        EXPECT_EQ(stage.runningScene()->childCount(), before);
        // Closing happens while input and timers are being handled, so the dispatcher must be left
        // enabled for the scene underneath.
        EXPECT_TRUE(stage.eventDispatcher().isEnabled());
    }
    stage.shutdown();
}

// The log is no save: it lives in the state folder, not beside the progress, and never grows past
// two small files however long the game is played. A FIFO in its place is passed over at once.
TEST(DesktopHost, TheAnalyticsLogLivesInTheStateFolderAndStaysSmall) {
    test::ScratchDir dir;
    const char* oldState = std::getenv("XDG_STATE_HOME");
    // Copied at once, because the setenv below may invalidate the text getenv pointed to. After
    // that oldState is only compared with null, to tell an unset variable from an empty one.
    const std::string keptState = oldState ? oldState : "";
    ::setenv("XDG_STATE_HOME", dir.file("state").c_str(), 1);
    // Built while the variable points into the scratch folder. The environment is restored right
    // after, so files has to have fixed its state folder by then.
    Files files;
    files.setSearchPaths(Files().searchPaths());
    ::setenv("XDG_STATE_HOME", keptState.c_str(), 1);
    if (!oldState) ::unsetenv("XDG_STATE_HOME");
    Files::setCurrent(&files);
    {
        DesktopHost host;
        const std::string cls = HostBridge::kActivityClass;
        const std::string log = dir.file("state/bulwark/analytics.log");
        ASSERT_TRUE(host.callVoid(cls, "startLevel", "(Ljava/lang/String;)V", {std::string("level1-1")}));
        EXPECT_TRUE(std::filesystem::is_regular_file(log));
        const std::string event(100, 'e');
        // The event texts alone come to at least 2 * kMaxAnalyticsBytes plus about 900 bytes, more
        // than two full files can hold, so the log must move on to a new file and drop its oldest
        // events.
        const size_t events = 2 * DesktopHost::kMaxAnalyticsBytes / event.size() + 10;
        for (size_t i = 0; i < events; ++i) host.callVoid(cls, "trackEvent", "(Ljava/lang/String;)V", {event});
        EXPECT_LE(std::filesystem::file_size(log), DesktopHost::kMaxAnalyticsBytes);
        ASSERT_TRUE(std::filesystem::exists(log + ".1"));
        EXPECT_LE(std::filesystem::file_size(log + ".1"), DesktopHost::kMaxAnalyticsBytes);
        // More than one file's limit in total shows that a full log is set aside as ".1" and not
        // simply emptied.
        EXPECT_GT(std::filesystem::file_size(log) + std::filesystem::file_size(log + ".1"), DesktopHost::kMaxAnalyticsBytes)
            << "the newest events are kept";
        // Exactly two entries, the log and its ".1", so no further copies pile up.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("state/bulwark")), {}), 2);

        std::filesystem::remove(log);
        ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
        // Opening a FIFO for writing normally waits until someone reads from it, and nobody does
        // here, so a plain open would hang the test. The call still answers true, although the
        // event has nowhere to go.
        EXPECT_TRUE(host.callVoid(cls, "startLevel", "(Ljava/lang/String;)V", {std::string("level1-1")}));
    }
    // Files keeps a pointer to the local object above, so it is cleared before that object goes.
    // The inner block has already destroyed the host by then.
    Files::setCurrent(nullptr);
}
