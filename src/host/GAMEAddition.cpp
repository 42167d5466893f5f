/*
 * Translates game moments into host calls named by class, method and signature, reading level,
 * score and star data through GAMEDataManager's pointers, each of which is tested for null before
 * use. Most calls go straight out on the caller's thread. The rewarded video also comes back: the
 * host's report is queued for the frame thread, where its time is saved and the stored call-back
 * runs once. That saved time is what later decides whether another video may be offered.
 */
#include "host/GAMEAddition.h"

#include <cstdio>

#include "app/GAMEUtility.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataScores.h"
#include "data/GAMEDataStar.h"
#include "data/GAMEResManage.h"
#include "data/GAMESaveManage.h"
#include "host/HostBridge.h"
#include "platform/Stage.h"

namespace {

// Kept outside the instance, so the scale survives deleteInstance; 1 means design units go out
// unscaled.
float g_scaleX = 1.0f, g_scaleY = 1.0f;

// Looked up at each call, so a host installed later is used from then on.
bw::HostBridge& host() { return bw::HostBridge::current(); }
const char* activity() { return bw::HostBridge::kActivityClass; }
// A signature is part of the lookup key: one that differs from the host's registration makes the
// call do nothing, with no error.
const char* const kVoid = "()V";
const char* const kBool = "()Z";
const char* const kString = "(Ljava/lang/String;)V";

bool enoughLevelsForAdverts() {
    // Eight unlocked levels are not enough and nine are. Without level data the answer is no.
    return GAMEDataManager::_dataLevel && GAMEDataManager::_dataLevel->getUnlockedLevels() > 8;
}

} // namespace

GAMEAddition* GAMEAddition::_instance = nullptr;

GAMEAddition* GAMEAddition::createInstance() { return getInstance(); }

GAMEAddition* GAMEAddition::getInstance() {
    if (!_instance) _instance = new GAMEAddition();
    return _instance;
}

void GAMEAddition::deleteInstance() {
    // A video call-back still waiting goes with the instance, and a queued report finds a null
    // pointer and is dropped.
    delete _instance;
    _instance = nullptr;
}

void GAMEAddition::setViewScale(float sx, float sy) {
    g_scaleX = sx;
    g_scaleY = sy;
}

void GAMEAddition::showInterstitialAd0() {
    if (enoughLevelsForAdverts()) host().callVoid(activity(), "showGameAd0", kVoid);
}

void GAMEAddition::showInterstitialAd1() {
    if (enoughLevelsForAdverts()) host().callVoid(activity(), "showGameAd1", kVoid);
}

void GAMEAddition::showNativeAD(const bw::Rect& rect) {
    // The casts drop the fraction: a width of 101 at scale 1.5 goes out as 151.
    host().callVoid(activity(), "showNativeAD", "(IIII)V",
                    {static_cast<int>(rect.size.width * g_scaleX), static_cast<int>(rect.size.height * g_scaleY),
                     static_cast<int>(rect.origin.x * g_scaleX), static_cast<int>(rect.origin.y * g_scaleY)});
}

void GAMEAddition::hideNativeAD() { host().callVoid(activity(), "hideNativeAD", kVoid); }
bool GAMEAddition::isNativeADLoaded() { return host().callBool(activity(), "isNativeADLoaded", kBool); }
bool GAMEAddition::isNativeWithInterstitial() { return host().callBool(activity(), "isNativeWithInterstitial", kBool); }

bool GAMEAddition::isCanShowVideoAd() {
    int last = GAMESaveManage::getInstance()->getSaveValue(SAVE_ID_VIDEO_AD_TIME, bw::Variant(0), true).asInt();
    // Tested before the host is asked, so the limit holds even when the host has a video ready.
    if (GAMEUtility::compereToToday(last) < 1) return false;
    return host().callBool(activity(), "isCanShowVideoAd", kBool);
}

void GAMEAddition::showVideoAd() { host().callVoid(activity(), "showVideoAd", kVoid); }
void GAMEAddition::startLevel(const std::string& name) { host().callVoid(activity(), "startLevel", kString, {name}); }
void GAMEAddition::finishLevel(const std::string& name) { host().callVoid(activity(), "finishLevel", kString, {name}); }
void GAMEAddition::failLevel(const std::string& name) { host().callVoid(activity(), "failLevel", kString, {name}); }
void GAMEAddition::trackEvent(const std::string& name) { host().callVoid(activity(), "trackEvent", kString, {name}); }
void GAMEAddition::showLeaderBoard() { host().callVoid(activity(), "showLeaderBoard", kVoid); }
void GAMEAddition::showLeaderBoardById(const std::string& id) {
    host().callVoid(activity(), "showLeaderBoardById", kString, {id});
}
void GAMEAddition::comitLeaderBoardScoreById(const std::string& id, int score) {
    host().callVoid(activity(), "comitLeaderBoardScoreById", "(Ljava/lang/String;I)V", {id, score});
}
void GAMEAddition::exitGame() { host().callVoid(activity(), "exit", kVoid); }

std::string GAMEAddition::levelEventName() const {
    const GAMEDataLevel* level = GAMEDataManager::_dataLevel;
    char name[32];
    // Both numbers count from 1: level index 4 with difficulty 1 gives "level5-2", and missing
    // level data gives "level1-1". Two ints of eleven characters need 29 bytes with the
    // terminator, so the buffer is never too short.
    std::snprintf(name, sizeof name, "level%d-%d", (level ? level->getCurrLevel() : 0) + 1,
                  (level ? level->getDifficulty() : 0) + 1);
    return name;
}

void GAMEAddition::levelStart() { startLevel(levelEventName()); }
void GAMEAddition::levelWin() { finishLevel(levelEventName()); }
void GAMEAddition::levelFail() { failLevel(levelEventName()); }

std::string GAMEAddition::leaderboardTitle(const std::string& boardId) {
    // A text that is not a string becomes "", which lets the callers below fall back to the board
    // id.
    auto text = [](const char* key) {
        const bw::Variant& v = GAMEResManage::getInstance()->getResText(key);
        return v.type() == bw::Variant::Type::String ? v.asString() : std::string();
    };
    if (boardId == kTotalStarsLeaderboard) {
        const std::string t = text("leaderboard_total_stars");
        return t.empty() ? boardId : t;
    }
    // The level is found by comparing with each level's own id, so the id format stays known to
    // GAMEDataLevel alone.
    for (int level = 0; level < GAMEDataLevel::kLevelCount; ++level) {
        if (boardId != GAMEDataLevel::getLevelLeaderboardId(level)) continue;
        std::string t = text("leaderboard_level");
        const size_t mark = t.find("%d");
        // Without the mark every level would get the same title, so the id is shown instead. With
        // it, index 2 turns "Level %d" into "Level 3".
        if (mark == std::string::npos) return boardId;
        return t.replace(mark, 2, std::to_string(level + 1));
    }
    return boardId;
}

// Sends every level and then the star total, zeros included. Repeating this cannot lower a score
// on the desktop host, whose submit keeps the best; its first run there also fixes the board
// order, levels before the total.
void GAMEAddition::updateLeaderBoard() {
    const GAMEDataScores* scores = GAMEDataManager::_dataScores;
    const GAMEDataStar* stars = GAMEDataManager::_dataStar;
    for (int level = 0; level < GAMEDataLevel::kLevelCount; ++level)
        comitLeaderBoardScoreById(GAMEDataLevel::getLevelLeaderboardId(level), scores ? scores->getLevelScoresNum(level) : 0);
    comitLeaderBoardScoreById(kTotalStarsLeaderboard, stars ? stars->getTotalGetedStarNum() : 0);
}

void GAMEAddition::onVideoCompleteCallBack(const std::string& key, bool completed) {
    // Copies travel to the frame thread; nothing here touches game state on the host's thread.
    std::string keyCopy = key;
    // The lambda tests _instance when it runs and does not capture this, since the object may be
    // deleted while the report waits.
    bw::Stage::instance().scheduler().performInFrameThread([keyCopy, completed] {
        if (_instance) _instance->videoCompleted(keyCopy, completed);
    });
}

void GAMEAddition::videoCompleted(const std::string& key, bool completed) {
    // Saved whether or not the video was completed, and before the call-back, so a call-back that
    // asks isCanShowVideoAd already meets the new time.
    GAMESaveManage::getInstance()->setSaveValue(SAVE_ID_VIDEO_AD_TIME, bw::Variant(GAMEUtility::getTimeSecondsNow()), true);
    if (m_videoCallBack) {
        // Moved out and cleared before the call, so it runs for one report only and may install a
        // new call-back without that being wiped afterwards. The explicit nullptr matters because
        // a moved-from std::function has no guaranteed state.
        VideoCallBack cb = std::move(m_videoCallBack);
        m_videoCallBack = nullptr;
        cb(key, completed);
    }
}
