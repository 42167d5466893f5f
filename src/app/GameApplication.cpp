#include "app/GameApplication.h"

#include "app/GAME.h"
#include "data/GAMESoundManage.h"
#include "platform/Audio.h"
#include "platform/Stage.h"

GameApplication::~GameApplication() {
    if (!m_launched) return;
    // The stage lets go of its scenes first, so nothing bound to the game clock outlives it.
    bw::Stage::instance().shutdown();
    GAMESoundManage::getInstance()->stopMusic();
    bw::Audio::shutdown();
    GAME::getInstance()->GAMEEnd();
    GAME::deleteInstance();
}

bool GameApplication::applicationDidFinishLaunching(FirstScreen first) {
    if (m_launched) return true;
    m_launched = true;
    GAME::getInstance()->GAMEStart(first == FirstScreen::Start);
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    bw::Stage::instance().stopFrameLoop();
    bw::Audio::engine().pauseMusic();
    bw::Audio::engine().pauseAllEffects();
}

void GameApplication::applicationWillEnterForeground() {
    bw::Stage::instance().startFrameLoop();
    // The battle is left as it was: a running battle goes on, a paused one stays paused.
    auto* sound = GAMESoundManage::getInstance();
    if (sound->isMusicOn()) bw::Audio::engine().resumeMusic();
    if (sound->isSoundOn()) bw::Audio::engine().resumeAllEffects();
}
