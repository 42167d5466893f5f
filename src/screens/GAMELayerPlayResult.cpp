/*
 * Turns a finished battle into stored rewards and then into an animated tally. init() finds the
 * widgets, hides the side panels and calls initData(), which books the results and works out a
 * target and a per-frame step for each counter. Nothing moves until entranceFinished(), where
 * initAction() slides the panels in and then schedules update(). From there update() only moves
 * the shown numbers towards their targets, so leaving the screen early loses no reward.
 */
#include "screens/GAMELayerPlayResult.h"

#include <algorithm>
#include <cstdio>

#include "app/GAMESceneManager.h"
#include "app/GAMEUtility.h"
#include "data/GAMEDataCurrency.h"
#include "data/GAMEDataItem.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataScores.h"
#include "data/GAMEDataStar.h"
#include "data/GAMEDataTurret.h"
#include "data/GAMESaveTransaction.h"
#include "host/GAMEAddition.h"
#include "platform/Actions.h"
#include "platform/Stage.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiText.h"

const double GAMELayerPlayResult::kGoldXishu[18][3] = {
    {0.00064, 0.00056, 0.00042}, {0.00094, 0.001, 0.00093},   {0.00056, 0.00058, 0.00054},
    {0.0006, 0.00062, 0.00057},  {0.00062, 0.00057, 0.00059}, {0.00147, 0.00163, 0.00145},
    {0.00081, 0.0009, 0.00081},  {0.0007, 0.00076, 0.0007},   {1.00029, 1.00092, 0.00984},
    {0.00067, 0.00071, 0.00058}, {0.00053, 0.00051, 0.00052}, {0.0007, 0.00075, 0.00066},
    {0.00064, 0.00056, 0.00042}, {0.00064, 0.00056, 0.00042}, {0.00064, 0.00056, 0.00042},
    {0.00064, 0.00056, 0.00042}, {0.00064, 0.00056, 0.00042}, {0.00064, 0.00056, 0.00042},
};

bw::Rc<GAMELayerPlayResult> GAMELayerPlayResult::create(bool win) {
    auto layer = bw::makeRc<GAMELayerPlayResult>();
    if (!layer->init(win)) return nullptr;
    return layer;
}

// Each successful build books a battle's rewards once, so build this layer once per battle. A
// layout that fails to load returns before the outcome is announced or anything is booked.
bool GAMELayerPlayResult::init(bool win) {
    if (!GAMELayer::init()) return false;
    m_isWin = win;
    if (!initRootNode(UI_PLAY_RESULT_CSB, true, false, false)) return false;
    bw::Stage::instance().eventDispatcher().dispatchCustomEvent(win ? "levelWin" : "levelFail");
    if (win) GAMEAddition::getInstance()->levelWin();
    else GAMEAddition::getInstance()->levelFail();
    if (bw::UiButton* b = findButton("btn_menu"))
        b->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnMenuTouchEvent(s, p); });
    if (bw::UiButton* b = findButton("btn_restart"))
        b->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnRestartTouchEvent(s, p); });
    if (bw::UiButton* b = findButton("btn_rank"))
        b->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnRankTouchEvent(s, p); });
    // The cast gives null for a missing node or one of another type; update() passes over null
    // texts while their counters still run, so the later counters are not held up.
    auto text = [this](const char* name) { return dynamic_cast<bw::UiText*>(GAMEUtility::seekNodeByName(m_rootNode, name)); };
    m_textTurretSold = text("text_turret_sold");
    m_textItemUsed = text("text_item_used");
    m_textFinalScores = text("text_final_scores");
    m_textGold = text("text_gold");
    m_leftPanel = GAMEUtility::seekNodeByName(m_rootNode, "left");
    m_rightPanel = GAMEUtility::seekNodeByName(m_rootNode, "right");
    if (m_leftPanel) m_leftPanel->setVisible(false);
    if (m_rightPanel) m_rightPanel->setVisible(false);
    // Needs m_isWin and m_rootNode, both set above.
    initData();
    return true;
}

// Multiplies the score by factors for escapes, stars, outcome and level, then by 30, and drops the
// fraction. For example, 10000 points with 5 escaped, no stars, a win, level 0 and difficulty 0
// give 10000 * 0.8 * 1 * 1 * 0.00064 * 30 = 153.6, so 153 gold. The same battle lost gives 38.4,
// so 38.
int GAMELayerPlayResult::goldReward(int finalScore, int escaped, bool hasStars, bool win, int level, int difficulty) {
    // Each escape costs 4 percent. The limit of 24 keeps the factor between 0.04 and 1, so escapes
    // alone never bring the reward to zero.
    escaped = std::clamp(escaped, 0, 24);
    const float escapeFactor = static_cast<float>(25 - escaped) * 4 / 100;
    const float starFactor = hasStars ? 0.2f : 1.0f;
    const float outcomeFactor = win ? 1.0f : 0.25f;
    // Out-of-range levels and difficulties use the nearest row or column, which keeps the table
    // access in bounds.
    const int l = std::clamp(level, 0, 17);
    const int d = std::clamp(difficulty, 0, 2);
    const float xishu = static_cast<float>(kGoldXishu[l][d]);
    const float gold = static_cast<float>(finalScore) * escapeFactor * starFactor * outcomeFactor * xishu * 30;
    return static_cast<int>(gold);
}

void GAMELayerPlayResult::initData() {
    GAMEDataLevel* level = GAMEDataManager::_dataLevel;
    GAMEDataStar* stars = GAMEDataManager::_dataStar;
    GAMEDataScores* scores = GAMEDataManager::_dataScores;
    GAMEDataCurrency* currency = GAMEDataManager::_dataCurrency;
    // L counts from 0 and D runs from 0 to 2; without level data both fall back to 0. Star rows
    // and star counts use D + 1, so difficulty 2 shows "win_star3" or "fail_star3".
    const int L = level ? level->getCurrLevel() : 0;
    const int D = level ? std::clamp(level->getDifficulty(), 0, 2) : 0;

    char name[16];
    std::snprintf(name, sizeof name, m_isWin ? "win_star%d" : "fail_star%d", D + 1);
    if (bw::Node* row = GAMEUtility::seekNodeByName(m_rootNode, name)) row->setVisible(true);

    {
        // Stars, score, gold and the next level change together or not at all.
        GAMESaveTransaction booking;
        if (m_isWin && stars) stars->setLevelStarNum(L, D + 1);

        const int sold = GAMEDataManager::_dataTurret ? GAMEDataManager::_dataTurret->getCurrLevelSoldTurretNum() : 0;
        // Penalties are kept negative: 2 turrets sold give a target of -3000 and a step of -50,
        // which takes 60 frames. As 1500 divides evenly by 60, the step is zero only when nothing
        // was sold; the same holds for items below.
        m_turretSoldTarget = -kPenaltyPerTurretSold * sold;
        m_turretSoldStep = m_turretSoldTarget / kCountFrames;
        m_turretSoldShown = 0;

        const int used = GAMEDataManager::_dataItem ? GAMEDataManager::_dataItem->getCurrLevelUseItemTimes() : 0;
        m_itemUsedTarget = -kPenaltyPerItemUsed * used;
        m_itemUsedStep = m_itemUsedTarget / kCountFrames;
        m_itemUsedShown = 0;

        const long long earned = scores ? scores->getCurrScores() : 0;
        // The sum is made in 64 bits and clamped before it is narrowed to int. With 10000 earned,
        // 2 turrets sold and 1 item used it is 10000 - 3000 - 1500 = 5500; a negative sum becomes
        // 0.
        const long long total = static_cast<long long>(m_turretSoldTarget) + m_itemUsedTarget + earned;
        m_scoreTarget = static_cast<int>(std::clamp<long long>(total, 0, INT32_MAX));
        if (scores) scores->setLevelScoresNum(L, m_scoreTarget);
        // Half the pace of the other counters, so about 120 frames: 5500 gives a step of 45 and
        // arrives on frame 123. Scores below 120 give a zero step and appear at once.
        m_scoreStep = static_cast<int>(m_scoreTarget * 0.5 / kCountFrames);
        m_scoreShown = 0;

        const int escaped = level ? std::min(level->getEscape() - level->getEscapeLeft(), 24) : 0;
        const bool hasStars = stars && stars->getLevelStarNum(L) != 0;
        // The cap comes before the gold is added, so the purse and the counter use the same
        // amount.
        m_goldTarget = std::min(goldReward(m_scoreTarget, escaped, hasStars, m_isWin, L, D), kGoldCap);
        if (currency) currency->setGoldsNum(currency->getGoldsNum() + m_goldTarget);
        // Whole-number division: 153 gold gives a step of 2 and takes 77 frames, while less than
        // 60 gives 0 and is shown at once.
        m_goldStep = m_goldTarget / kCountFrames;
        m_goldShown = 0;

        // With 5 levels unlocked only a win at index 4 opens another; winning an earlier level
        // again changes nothing here.
        if (m_isWin && level && L == level->getUnlockedLevels() - 1) level->levelUnlock();
    }

    GAMEAddition* host = GAMEAddition::getInstance();
    // Sent after the block above has ended the transaction. The score is read back from the store
    // rather than taken from m_scoreTarget, so the board gets what the store holds for the level.
    host->comitLeaderBoardScoreById(GAMEDataLevel::getLevelLeaderboardId(L), scores ? scores->getLevelScoresNum(L) : 0);
    host->comitLeaderBoardScoreById(GAMEAddition::kTotalStarsLeaderboard, stars ? stars->getTotalGetedStarNum() : 0);
}

void GAMELayerPlayResult::entranceFinished() {
    GAMELayer::entranceFinished();
    initAction();
}

void GAMELayerPlayResult::initAction() {
    // A repeated entrance must not slide the panels or schedule the counting again.
    if (m_entered) return;
    m_entered = true;
    // With a panel missing there is no slide to wait for, so counting starts straight away.
    if (!m_leftPanel || !m_rightPanel) {
        scheduleUpdate();
        return;
    }
    m_leftPanel->setVisible(true);
    m_rightPanel->setVisible(true);
    // The layout positions are the slide's destinations and must be read before the panels are
    // moved out.
    const bw::Vec2 left = m_leftPanel->position();
    const bw::Vec2 right = m_rightPanel->position();
    // Half a width beyond the screen edge puts a panel anchored at its centre just out of sight.
    m_leftPanel->setPosition(-(m_leftPanel->contentSize().width * 0.5f), left.y);
    m_rightPanel->setPosition(m_visibleSize.width + m_rightPanel->contentSize().width * 0.5f, right.y);
    m_leftPanel->runAction(bw::QuadOut::create(bw::GlideTo::create(kSlideSeconds, left)));
    // Both slides take the same time, so the end of this one alone starts the counters.
    m_rightPanel->runAction(bw::Chain::create({bw::QuadOut::create(bw::GlideTo::create(kSlideSeconds, right)),
                                               bw::Invoke::create([this] { scheduleUpdate(); })}));
}

// Each early return holds back the later counters until the current one reaches its target. The
// max and min stop the last step from overshooting, as when 5490 plus 45 must stop at 5500.
void GAMELayerPlayResult::update(float) {
    auto show = [](bw::UiText* text, int value) {
        if (!text) return;
        text->setVisible(true);
        setTextString(text, value);
    };
    // Penalties count down towards their (negative) targets; a zero step shows the target at once.
    m_turretSoldShown = m_turretSoldStep == 0 ? m_turretSoldTarget : std::max(m_turretSoldShown + m_turretSoldStep, m_turretSoldTarget);
    show(m_textTurretSold, m_turretSoldShown);
    if (m_turretSoldShown != m_turretSoldTarget) return;
    m_itemUsedShown = m_itemUsedStep == 0 ? m_itemUsedTarget : std::max(m_itemUsedShown + m_itemUsedStep, m_itemUsedTarget);
    show(m_textItemUsed, m_itemUsedShown);
    if (m_itemUsedShown != m_itemUsedTarget) return;
    m_scoreShown = m_scoreStep == 0 ? m_scoreTarget : std::min(m_scoreShown + m_scoreStep, m_scoreTarget);
    show(m_textFinalScores, m_scoreShown);
    if (m_scoreShown != m_scoreTarget) return;
    m_goldShown = m_goldStep == 0 ? m_goldTarget : std::min(m_goldShown + m_goldStep, m_goldTarget);
    show(m_textGold, m_goldShown);
}

void GAMELayerPlayResult::setTextString(bw::UiText* text, int value) {
    if (!text) return;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    // update() keeps running after the counters have settled, so unchanged text is left alone.
    if (text->string() != buf) text->setString(buf);
}

void GAMELayerPlayResult::btnMenuTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) playButtonSound();
    else if (phase == bw::TouchPhase::Ended) GAMESceneManager::getInstance()->gotoSelectScene();
}

void GAMELayerPlayResult::btnRestartTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) playButtonSound();
    else if (phase == bw::TouchPhase::Ended) GAMESceneManager::getInstance()->gotoLoadingScene();
}

void GAMELayerPlayResult::btnRankTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) {
        playButtonSound();
    } else if (phase == bw::TouchPhase::Ended) {
        // The board is picked by the current level's index, as it was when the score was
        // submitted.
        const int level = GAMEDataManager::_dataLevel ? GAMEDataManager::_dataLevel->getCurrLevel() : 0;
        GAMEAddition::getInstance()->showLeaderBoardById(GAMEDataLevel::getLevelLeaderboardId(level));
    }
}

void GAMELayerPlayResult::keyProcess(bw::KeyCode key, bw::Event& event) {
    if (key == bw::KeyCode::Back) GAMESceneManager::getInstance()->gotoSelectScene();
    event.stopPropagation();
}
