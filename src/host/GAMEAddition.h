// GAMEAddition: the game's doorway to the host's services: adverts, the daily rewarded video,
// analytics events, leaderboards and quitting. Each operation calls one static method of the host
// activity class and does nothing when the host lacks it. The video report from the host's thread
// is moved to the frame thread before it touches game state.
#pragma once

#include <functional>
#include <string>

#include "platform/Geometry.h"

class GAMEAddition {
public:
    using VideoCallBack = std::function<void(const std::string& key, bool completed)>;
    // The total-stars leaderboard (one per level comes from the level data).
    static constexpr const char* kTotalStarsLeaderboard = "bulwark.total_stars";

    // A board's name for the player ("Level 3", "Total stars"); an unknown id as it is.
    static std::string leaderboardTitle(const std::string& boardId);

    static GAMEAddition* createInstance();
    static GAMEAddition* getInstance();
    static void deleteInstance();

    void initUmeng() {}
    void showInterstitialAd0();
    void showInterstitialAd1();
    // rect in design units; the host receives width, height, x, y in device pixels.
    void showNativeAD(const bw::Rect& rect);
    void hideNativeAD();
    bool isNativeADLoaded();
    bool isNativeWithInterstitial();
    bool isCanShowVideoAd();
    void showVideoAd();
    void startLevel(const std::string& name);
    void finishLevel(const std::string& name);
    void failLevel(const std::string& name);
    void trackEvent(const std::string& name);
    void showLeaderBoard();
    void showLeaderBoardById(const std::string& id);
    void comitLeaderBoardScoreById(const std::string& id, int score);
    void exitGame();

    void levelStart();
    void levelWin();
    void levelFail();
    void updateLeaderBoard();

    void setVideoAdCompleteCallBack(VideoCallBack callback) { m_videoCallBack = std::move(callback); }
    // The host's video report, from any thread; the work runs on the frame thread.
    void onVideoCompleteCallBack(const std::string& key, bool completed);

    // Pixels per design unit of the view, for native advert rectangles (set by the window layer).
    static void setViewScale(float sx, float sy);

private:
    GAMEAddition() = default;
    void videoCompleted(const std::string& key, bool completed);
    std::string levelEventName() const;

    VideoCallBack m_videoCallBack;
    static GAMEAddition* _instance;
};
