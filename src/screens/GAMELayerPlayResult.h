// GAMELayerPlayResult: the result screen after a battle (layout "play_result_csb"). Built, it
// books the outcome in one save transaction: stars for a win (1 to 3 by difficulty), the best
// score (battle score less 1500 per turret sold and per item used, never below 0), the gold
// reward (capped at 800) and, after a win on the newest level, the next level; then submits the
// leaderboards. Shown, its side panels slide in and the four counters count up one after another.
#pragma once

#include "screens/GAMELayer.h"

namespace bw {
class UiText;
}

class GAMELayerPlayResult : public GAMELayer {
public:
    static constexpr int kPenaltyPerTurretSold = 1500;
    static constexpr int kPenaltyPerItemUsed = 1500;
    static constexpr int kGoldCap = 800;
    static constexpr int kCountFrames = 60;
    static constexpr float kSlideSeconds = 0.25f;
    // Gold per point of final score, by level index and difficulty.
    static const double kGoldXishu[18][3];

    static bw::Rc<GAMELayerPlayResult> create(bool win);
    using GAMELayer::init;
    bool init(bool win);
    void initData();
    void initAction();
    void keyProcess(bw::KeyCode key, bw::Event& event) override;
    void entranceFinished() override;
    // Every frame once the panels are in: one counter at a time.
    void update(float dt) override;

    void btnMenuTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void btnRestartTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void btnRankTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    static void setTextString(bw::UiText* text, int value);

    // The gold a battle pays, before the cap is applied.
    static int goldReward(int finalScore, int escaped, bool hasStars, bool win, int level, int difficulty);

    bw::Node* m_leftPanel = nullptr;
    bw::Node* m_rightPanel = nullptr;
    bool m_isWin = false;
    int m_goldShown = 0, m_goldTarget = 0, m_goldStep = 0;
    int m_scoreShown = 0, m_scoreTarget = 0, m_scoreStep = 0;
    int m_turretSoldShown = 0, m_turretSoldTarget = 0, m_turretSoldStep = 0;
    int m_itemUsedShown = 0, m_itemUsedTarget = 0, m_itemUsedStep = 0;
    bw::UiText* m_textTurretSold = nullptr;
    bw::UiText* m_textFinalScores = nullptr;
    bw::UiText* m_textGold = nullptr;
    bw::UiText* m_textItemUsed = nullptr;

private:
    bool m_entered = false;
};
