// GAMELayerPlayResult: the result screen after a battle (layout "play_result_csb"). Built, it
// books the outcome (GAMEBattleBooking: stars, best score, gold reward, next level) and submits
// the leaderboards. Shown, its side panels slide in and the four counters count up one after
// another; the penalty labels say what each penalty is for ("2 turrets sold").
#pragma once

#include <string>

#include "screens/GAMELayer.h"

namespace bw {
class UiText;
}

class GAMELayerPlayResult : public GAMELayer {
public:
    static constexpr int kCountFrames = 60;
    static constexpr float kSlideSeconds = 0.25f;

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

    // "1 item used", "2 items used": the label beside a penalty.
    static std::string penaltyLabel(int count, const char* one, const char* many);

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
    bw::UiText* m_labelTurretSold = nullptr;
    bw::UiText* m_labelItemUsed = nullptr;

private:
    bool m_entered = false;
};
