// The battle display's counters and buttons: which top bar the mode shows, the texts and bars it
// refreshes every frame (on the interface's scheduler, so they run while paused), and the play,
// speed and settings buttons.
#include <cstdio>

#include "app/GAMEUtility.h"
#include "battle/world/GAMERoundManage.h"
#include "battle/world/GAMEWorld.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataScores.h"
#include "platform/Log.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiLoadingBar.h"
#include "platform/ui/UiText.h"
#include "screens/GAMELayerPlaySetting.h"

namespace {

constexpr const char* kPlayFrame = "images/play_bnt_play.png";
constexpr const char* kPauseFrame = "images/play_bnt_zenting.png";
constexpr const char* kSpeed1Frame = "images/play_bnt_qianjin.png";
constexpr const char* kSpeed2Frame = "images/play_bnt_qianjin_1.png";

template <class T>
T* findIn(bw::Node* root, const char* name) {
    return dynamic_cast<T*>(GAMEUtility::seekNodeByName(root, name));
}

void setText(bw::UiText* text, const char* fmt, int a, int b = 0) {
    if (!text) return;
    char buf[48];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    text->setString(buf);
}

} // namespace

void GAMEWorld::initDataUI() {
    GAMEDataLevel* level = GAMEDataManager::_dataLevel;
    m_battleGold = level->getStartGold();
    const int mode = level->getMode();
    const char* barName = mode == 0 ? "top_bar_normal" : mode == 1 ? "top_bar_time" : mode == 2 ? "top_bar_no_time" : nullptr;
    if (!barName) return;
    if (mode == 0 || mode == 2) m_escapeLeft = level->getEscape();
    if (mode == 1) m_timeLeft = level->getTimeSeconds();
    bw::Node* bar = GAMEUtility::seekNodeByName(m_rootNode, barName);
    if (!bar) return;
    bar->setVisible(true);
    m_textGoldNum = findIn<bw::UiText>(bar, "text_gold_num");
    m_textScoreNum = findIn<bw::UiText>(bar, "text_score_num");
    if (mode == 0) m_textRoundNum = findIn<bw::UiText>(bar, "text_round_num");
    if (mode == 0 || mode == 2) m_textCanEscape = findIn<bw::UiText>(bar, "text_can_escape");
    if (mode == 1 || mode == 2) {
        m_textHasKill = findIn<bw::UiText>(bar, "text_has_kill");
        m_barKill = findIn<bw::UiLoadingBar>(bar, "jindu_kill");
    }
    if (mode == 1) {
        m_textTime = findIn<bw::UiText>(bar, "text_time");
        m_barTime = findIn<bw::UiLoadingBar>(bar, "jindu_time");
    }
    m_btnPlay = wireButton("btn_play", [this] { btnPlayTouchEvent(); });
    m_btnSpeedUp = wireButton("btn_speed_up", [this] { btnSpeedUpTouchEvent(); });
    wireButton("btn_setting", [this] { btnSettingTouchEvent(); });
    judgeBtn();
}

void GAMEWorld::updateDataUI(float) {
    if (m_isWin || m_isOver) return;
    GAMEDataLevel* level = GAMEDataManager::_dataLevel;
    setText(m_textGoldNum, "%d", m_battleGold);
    if (m_textRoundNum && m_roundManage) setText(m_textRoundNum, "%d/%d", m_roundManage->m_currRound + 1, level->getRound());
    if (m_textScoreNum) {
        setText(m_textScoreNum, "%d", m_scores);
        GAMEDataManager::_dataScores->setCurrScores(m_scores);
    }
    if (m_textCanEscape) {
        const int shown = m_escapeLeft < 0 ? 0 : m_escapeLeft;
        setText(m_textCanEscape, "%d", shown);
        level->setEscapeLeft(shown);
    }
    if (m_textHasKill && m_barKill) {
        setText(m_textHasKill, "%d/%d", m_killedNum, level->getNeedKill());
        const int need = level->getNeedKill();
        float fill = need > 0 ? static_cast<float>(m_killedNum) / static_cast<float>(need) : 1.0f;
        m_barKill->setPercent((fill > 1 ? 1 : fill) * 100);
    }
}

void GAMEWorld::showTimeLeft() {
    setText(m_textTime, "%d:%d", m_timeLeft / 60, m_timeLeft % 60);
    const int total = GAMEDataManager::_dataLevel->getTimeSeconds();
    if (m_barTime && total > 0) {
        float fill = static_cast<float>(m_timeLeft) / static_cast<float>(total);
        m_barTime->setPercent((fill < 0 ? 0 : fill) * 100);
    }
}

void GAMEWorld::judgeBtn() {
    if (m_btnPlay) m_btnPlay->setNormalImage(m_isPaused ? kPlayFrame : kPauseFrame);
    if (m_btnSpeedUp) m_btnSpeedUp->setNormalImage(m_gameSpeed == 1 ? kSpeed1Frame : kSpeed2Frame);
}

void GAMEWorld::btnPlayTouchEvent() {
    if (m_isWin || m_isOver) return;
    if (m_isPaused) gameResume();
    else gamePause(true, true);
    judgeBtn();
}

void GAMEWorld::btnSpeedUpTouchEvent() {
    changeGameSpeed();
    judgeBtn();
}

void GAMEWorld::btnSettingTouchEvent() {
    gamePause(false, false);
    if (auto menu = GAMELayerPlaySetting::create()) GAMELayerPopup::pushLayerPopup(menu.get());
}
