#include "app/GameApplication.h"

#include "app/GAME.h"
#include "platform/Stage.h"

GameApplication::~GameApplication() {
    if (!m_launched) return;
    // The stage lets go of its scenes first, so nothing bound to the game clock outlives it.
    bw::Stage::instance().shutdown();
    GAME::getInstance()->GAMEEnd();
    GAME::deleteInstance();
}

bool GameApplication::applicationDidFinishLaunching() {
    if (m_launched) return true;
    m_launched = true;
    GAME::getInstance()->GAMEStart();
    return true;
}

void GameApplication::applicationDidEnterBackground() { bw::Stage::instance().stopFrameLoop(); }

void GameApplication::applicationWillEnterForeground() { bw::Stage::instance().startFrameLoop(); }
