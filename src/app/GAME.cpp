/*
 * Starts and stops the game's managers and turns uneven frame times into fixed-length ticks. The
 * stage's scheduler calls update each frame, which runs the game's own scheduler zero or more
 * times, and that in turn drives the action runner. Pausing or changing the speed therefore
 * affects whatever hangs on the inner scheduler, while the stage keeps running.
 */
#include "app/GAME.h"

#include "app/GAMESceneManager.h"
#include "data/GAMEDataManager.h"
#include "data/GAMELanguage.h"
#include "data/GAMEResManage.h"
#include "data/GAMESaveManage.h"
#include "data/GAMESoundManage.h"
#include "data/GAMESoundMapping.h"
#include "guidance/GAMEHelpSystem.h"
#include "guidance/GAMERateSystem.h"
#include "host/GAMEAddition.h"
#include "host/GAMEFaceBook.h"
#include "platform/Stage.h"
#include "screens/GAMELayerPopup.h"

GAME* GAME::_instance = nullptr;

GAME* GAME::getInstance() {
    if (!_instance) {
        _instance = new GAME();
        _instance->retain();
    }
    return _instance;
}

void GAME::deleteInstance() {
    if (!_instance) return;
    GAME* g = _instance;
    _instance = nullptr;
    g->release();
}

GAME::~GAME() { end(); }

void GAME::GAMEStart(bool showStartScreen) {
    // Each manager may rely on those created before it; shut-down runs in exact reverse.
    GAMESaveManage::createInstance();
    GAMEResManage::createInstance(false);  // the language chosen next reads its tables
    GAMELanguage::applyAtStart();
    GAMESoundMapping::createInstance();
    GAMESoundManage::createInstance();
    GAMEDataManager::createInstance();
    GAMESceneManager::createInstance();
    GAMEAddition::createInstance();
    GAMEHelpSystem::createInstance();
    GAMERateSystem::createInstance();
    start(showStartScreen);
}

void GAME::start(bool showStartScreen) {
    m_isPaused = false;
    m_pendingTime = 0;
    m_speed = 1;
    m_scheduler = new bw::Scheduler();
    // The scale stays at 1 because speed comes from running more ticks per frame, not longer ones.
    m_scheduler->setTimeScale(1.0f);
    bw::Stage::instance().scheduler().scheduleUpdate(this, 0, [this](float dt) { update(dt); });
    m_actionManager = new bw::ActionRunner();
    bw::ActionRunner* runner = m_actionManager;
    m_scheduler->scheduleUpdate(runner, 0, [runner](float dt) { runner->update(dt); });
    if (showStartScreen) GAMESceneManager::getInstance()->startScene();
}

// Banks frame time multiplied by speed and spends it in whole ticks: a frame worth 1.25 ticks at
// speed 2 banks 2.5, runs two and carries 0.5 over, if the cap allows.
void GAME::update(float dt) {
    if (m_isPaused || !m_scheduler) return;  // no time accumulates while paused
    m_pendingTime += static_cast<double>(dt) * m_speed;
    // A frame of exactly one tick must give one tick despite rounding in the sum.
    constexpr double kSlack = 1e-6;
    int ticks = 0;
    // The cap grows with the speed, so faster play is not throttled sooner than normal play.
    while (m_pendingTime + kSlack >= kTick && ticks < kMaxTicksPerFrame * m_speed) {
        m_pendingTime -= kTick;
        ++ticks;
        ++m_ticks;
        m_scheduler->update(kTick);
        if (m_isPaused || !m_scheduler) break;  // a tick may pause the battle
    }
    // A backlog of a tick or more, left by the cap or a pause, is dropped rather than caught up
    // later; the slack can leave a tiny negative sum, which is zeroed.
    if (m_pendingTime >= kTick || m_pendingTime < 0) m_pendingTime = 0;
}

void GAME::setSpeed(int speed) { m_speed = speed < 1 ? 1 : speed > kMaxSpeed ? kMaxSpeed : speed; }

void GAME::pause() { m_isPaused = true; }
void GAME::resume() { m_isPaused = false; }

// Runs from both GAMEEnd and the destructor, so the pointers are checked and nulled to make a
// second call harmless.
void GAME::end() {
    bw::Stage::instance().scheduler().unscheduleUpdate(this);
    if (m_actionManager) {
        delete m_actionManager;
        m_actionManager = nullptr;
    }
    if (m_scheduler) {
        delete m_scheduler;
        m_scheduler = nullptr;
    }
    GAMEFaceBook::deleteInstance();
}

void GAME::GAMEEnd() {
    // Popups still stacked at quit would otherwise die at process exit, after their textures' context.
    GAMELayerPopup::clearAllLayerPopup();
    // Ticks stop before the managers go, so no update reaches a deleted one.
    end();
    GAMERateSystem::deleteInstance();
    GAMEHelpSystem::deleteInstance();
    GAMEAddition::deleteInstance();
    GAMESceneManager::deleteInstance();
    GAMEDataManager::deleteInstance();
    GAMESoundManage::deleteInstance();
    GAMESoundMapping::deleteInstance();
    GAMEResManage::deleteInstance();
    GAMESaveManage::deleteInstance();
}
