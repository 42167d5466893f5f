/*
 * Books the finished battle while the layer is being built, then reveals the outcome as four
 * counters that run one after another. init finds the texts and hides the panels, and initData
 * turns the booked outcome into a target, a step and a shown value for each counter. After the
 * entrance initAction slides the panels in, and only then is update scheduled. Each frame update
 * moves the first unfinished counter on and holds back those behind it.
 */
#include "screens/GAMELayerPlayResult.h"

#include "data/GAMEResManage.h"

#include <algorithm>
#include <cstdio>

#include "app/GAMESceneManager.h"
#include "app/GAMEUtility.h"
#include "data/GAMEBattleBooking.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataScores.h"
#include "data/GAMEDataStar.h"
#include "host/GAMEAddition.h"
#include "platform/Actions.h"
#include "platform/Stage.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiText.h"

bw::Rc<GAMELayerPlayResult> GAMELayerPlayResult::create(bool win) {
    auto layer = bw::makeRc<GAMELayerPlayResult>();
    if (!layer->init(win)) return nullptr;
    return layer;
}

bool GAMELayerPlayResult::init(bool win) {
    if (!GAMELayer::init()) return false;
    // Set before initData, which books the battle by it and picks the star row.
    m_isWin = win;
    if (!initRootNode(UI_PLAY_RESULT_CSB, true, false, false)) return false;
    // The menu button leads back to the level select (restart to the loading screen).
    prefetchNext(UI_SELECT_CSB);
    bw::Stage::instance().eventDispatcher().dispatchCustomEvent(win ? "levelWin" : "levelFail");
    if (win) GAMEAddition::getInstance()->levelWin();
    else GAMEAddition::getInstance()->levelFail();
    if (bw::UiButton* b = findButton("btn_menu"))
        b->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnMenuTouchEvent(s, p); });
    if (bw::UiButton* b = findButton("btn_restart"))
        b->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnRestartTouchEvent(s, p); });
    if (bw::UiButton* b = findButton("btn_rank"))
        b->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnRankTouchEvent(s, p); });
    auto text = [this](const char* name) { return dynamic_cast<bw::UiText*>(GAMEUtility::seekNodeByName(m_rootNode, name)); };
    m_textTurretSold = text("text_turret_sold");
    m_textItemUsed = text("text_item_used");
    m_textFinalScores = text("text_final_scores");
    m_textGold = text("text_gold");
    m_labelTurretSold = text("label_turret_sold");
    m_labelItemUsed = text("label_item_used");
    m_leftPanel = GAMEUtility::seekNodeByName(m_rootNode, "left");
    m_rightPanel = GAMEUtility::seekNodeByName(m_rootNode, "right");
    // Hidden until initAction has moved them off the screen; otherwise they would be seen in their
    // final places before sliding in.
    if (m_leftPanel) m_leftPanel->setVisible(false);
    if (m_rightPanel) m_rightPanel->setVisible(false);
    // Comes last because it fills the labels looked up above.
    initData();
    return true;
}

void GAMELayerPlayResult::initData() {
    // The star row, the counter targets and the leaderboard level all come from this one outcome,
    // so the battle is booked a single time here.
    const GAMEBattleBooking::Outcome o = GAMEBattleBooking::book(m_isWin);
    const int L = o.level;

    char name[16];
    // Difficulty counts from 0 and the rows from 1: a win at difficulty 0 shows "win_star1".
    std::snprintf(name, sizeof name, m_isWin ? "win_star%d" : "fail_star%d", o.difficulty + 1);
    if (bw::Node* row = GAMEUtility::seekNodeByName(m_rootNode, name)) row->setVisible(true);

    m_turretSoldTarget = o.turretPenalty;
    // The division drops the remainder, which update makes up by stopping at the target. If
    // kCountFrames were 30, a target of -100 would give steps of -3, reach -99 after 33 frames and
    // end on -100. A target smaller in size than kCountFrames gives a step of 0.
    m_turretSoldStep = m_turretSoldTarget / kCountFrames;
    m_turretSoldShown = 0;
    m_itemUsedTarget = o.itemPenalty;
    m_itemUsedStep = m_itemUsedTarget / kCountFrames;
    m_itemUsedShown = 0;
    m_scoreTarget = o.finalScore;
    // Half the usual step, so the score takes about twice as many frames as the other counters.
    m_scoreStep = static_cast<int>(m_scoreTarget * 0.5 / kCountFrames);
    m_scoreShown = 0;
    m_goldTarget = o.goldReward;
    m_goldStep = m_goldTarget / kCountFrames;
    m_goldShown = 0;
    if (m_labelTurretSold) m_labelTurretSold->setString(penaltyLabel(o.turretsSold, "%d turret sold", "%d turrets sold"));
    if (m_labelItemUsed) m_labelItemUsed->setString(penaltyLabel(o.itemsUsed, "%d item used", "%d items used"));

    GAMEDataScores* scores = GAMEDataManager::_dataScores;
    GAMEDataStar* stars = GAMEDataManager::_dataStar;
    GAMEAddition* host = GAMEAddition::getInstance();
    // Sends the score the store holds for the level, not this battle's finalScore, and 0 when
    // there is no store.
    host->comitLeaderBoardScoreById(GAMEDataLevel::getLevelLeaderboardId(L), scores ? scores->getLevelScoresNum(L) : 0);
    host->comitLeaderBoardScoreById(GAMEAddition::kTotalStarsLeaderboard, stars ? stars->getTotalGetedStarNum() : 0);
}

std::string GAMELayerPlayResult::penaltyLabel(int count, const char* one, const char* many) {
    return GAMEResManage::getInstance()->getLabelCount(one, many, count);
}

void GAMELayerPlayResult::entranceFinished() {
    GAMELayer::entranceFinished();
    initAction();
}

void GAMELayerPlayResult::initAction() {
    // A second run during the slide would read the moving panels' positions as their final places.
    if (m_entered) return;
    m_entered = true;
    // With a panel missing there is no slide to wait for, so the counting starts at once.
    if (!m_leftPanel || !m_rightPanel) {
        scheduleUpdate();
        return;
    }
    m_leftPanel->setVisible(true);
    m_rightPanel->setVisible(true);
    // The layout's positions are the ends of the slide, so they are read before the panels are
    // moved.
    const bw::Vec2 left = m_leftPanel->position();
    const bw::Vec2 right = m_rightPanel->position();
    // Half a width beyond the edge hides a panel that is anchored at its centre. With 400 wide
    // panels on a 1280 wide screen, the left one starts at -200 and the right one at 1480.
    m_leftPanel->setPosition(-(m_leftPanel->contentSize().width * 0.5f), left.y);
    m_rightPanel->setPosition(m_visibleSize.width + m_rightPanel->contentSize().width * 0.5f, right.y);
    m_leftPanel->runAction(bw::QuadOut::create(bw::GlideTo::create(kSlideSeconds, left)));
    // Both slides take kSlideSeconds, so the end of the right one can start the counters for both.
    m_rightPanel->runAction(bw::Chain::create({bw::QuadOut::create(bw::GlideTo::create(kSlideSeconds, right)),
                                               bw::Invoke::create([this] { scheduleUpdate(); })}));
}

void GAMELayerPlayResult::update(float) {
    // A text is switched on by the first frame of its own counter, so the results appear in turn.
    auto show = [](bw::UiText* text, int value) {
        if (!text) return;
        text->setVisible(true);
        setTextString(text, value);
    };
    // Penalties count down towards their (negative) targets; a zero step shows the target at once.
    m_turretSoldShown = m_turretSoldStep == 0 ? m_turretSoldTarget : std::max(m_turretSoldShown + m_turretSoldStep, m_turretSoldTarget);
    show(m_textTurretSold, m_turretSoldShown);
    if (m_turretSoldShown != m_turretSoldTarget) return;
    // max is the stop here because step and target are negative: from -9 with a step of -3 and a
    // target of -10, the larger of -12 and -10 is -10.
    m_itemUsedShown = m_itemUsedStep == 0 ? m_itemUsedTarget : std::max(m_itemUsedShown + m_itemUsedStep, m_itemUsedTarget);
    show(m_textItemUsed, m_itemUsedShown);
    if (m_itemUsedShown != m_itemUsedTarget) return;
    // The score counts upwards, so min is the stop. A negative target is below the first step and
    // is therefore shown at once.
    m_scoreShown = m_scoreStep == 0 ? m_scoreTarget : std::min(m_scoreShown + m_scoreStep, m_scoreTarget);
    show(m_textFinalScores, m_scoreShown);
    if (m_scoreShown != m_scoreTarget) return;
    // Nothing unschedules the update after the gold is done; later frames work out the same four
    // final values again.
    m_goldShown = m_goldStep == 0 ? m_goldTarget : std::min(m_goldShown + m_goldStep, m_goldTarget);
    show(m_textGold, m_goldShown);
}

void GAMELayerPlayResult::setTextString(bw::UiText* text, int value) {
    if (!text) return;
    // Room for any 32-bit number: at most 11 characters with the sign, and the closing zero.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    // Called every frame, also for finished counters, so the text is set only when it has changed.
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
        // Read at the moment of the click; without level data the leaderboard of level 0 opens.
        const int level = GAMEDataManager::_dataLevel ? GAMEDataManager::_dataLevel->getCurrLevel() : 0;
        GAMEAddition::getInstance()->showLeaderBoardById(GAMEDataLevel::getLevelLeaderboardId(level));
    }
}

void GAMELayerPlayResult::keyProcess(bw::KeyCode key, bw::Event& event) {
    if (key == bw::KeyCode::Back) GAMESceneManager::getInstance()->gotoSelectScene();
    // Every key is stopped here, not just Back, so none is passed on from this screen.
    event.stopPropagation();
}
