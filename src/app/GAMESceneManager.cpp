/*
 * Drives the stage from one screen to the next through a single private function, show, which
 * picks the stage call: run for the opening screen, replace or push for later ones. startScene
 * comes first, since it gives the stage its first scene; leaveStartScene then picks the menu or
 * the loading screen from a flag set before launch. The battle screen alone is checked for failure
 * here, and falls back to the menu.
 */
#include "app/GAMESceneManager.h"

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Stage.h"
#include "screens/GAMELayer.h"
#include "screens/GAMELayerLoading.h"
#include "battle/world/GAMEWorld.h"
#include "screens/GAMELayerPlay.h"
#include "screens/GAMELayerChooseItem.h"
#include "screens/GAMELayerChooseTurret.h"
#include "screens/GAMELayerMainMenu.h"
#include "screens/GAMELayerPlayResult.h"
#include "screens/GAMELayerPopup.h"
#include "screens/GAMELayerSelect.h"
#include "screens/GAMELayerShop.h"
#include "screens/GAMELayerStart.h"

GAMESceneManager* GAMESceneManager::_instance = nullptr;

GAMESceneManager* GAMESceneManager::createInstance() { return getInstance(); }

// The instance is made on first use and retained once; deleteInstance gives that reference back. A
// call after deleteInstance makes a new manager, with the battle flag off again.
GAMESceneManager* GAMESceneManager::getInstance() {
    if (!_instance) {
        _instance = new GAMESceneManager();
        _instance->retain();
    }
    return _instance;
}

void GAMESceneManager::deleteInstance() {
    if (!_instance) return;
    GAMESceneManager* m = _instance;
    // Cleared before the release, so the static pointer never refers to an object being destroyed.
    _instance = nullptr;
    m->release();
}

// Callers pass a pointer from a temporary that lives only until this call returns; from then on
// the scene keeps the layer.
void GAMESceneManager::show(GAMELayer* layer, Show how) {
    if (!layer) return;
    bw::Rc<GAMELayer> keep(layer);
    auto scene = bw::Scene::create();
    scene->addChild(keep);
    auto& stage = bw::Stage::instance();
    switch (how) {
    case Show::First: stage.runWithScene(scene); break;
    case Show::Replace: stage.replaceScene(scene, kFadeSeconds); break;
    case Show::Push: stage.pushScene(scene, kFadeSeconds); break;
    }
}

void GAMESceneManager::screenNotBuilt(const char* screen) {
    BW_LOG_WARN("screen not built yet: %s", screen);
}

void GAMESceneManager::startScene() { show(GAMELayerStart::create().get(), Show::First); }

void GAMESceneManager::endScene() {}

// Every change of screen empties the popup stack first, so no popup outlives its screen.
void GAMESceneManager::gotoMenuScene() {
    GAMELayerPopup::clearAllLayerPopup();
    show(GAMELayerMainMenu::create().get(), Show::Replace);
}
void GAMESceneManager::gotoSelectScene() {
    GAMELayerPopup::clearAllLayerPopup();
    show(GAMELayerSelect::create().get(), Show::Replace);
}
void GAMESceneManager::gotoShopScene() {
    GAMELayerPopup::clearAllLayerPopup();
    // Pushed, so the screen below stays on the stage to come back to.
    show(GAMELayerShop::create().get(), Show::Push);
}
void GAMESceneManager::gotoPlayScene() {
    GAMELayerPopup::clearAllLayerPopup();
    bw::Rc<GAMELayerPlay> play = GAMELayerPlay::create();
    if (!play) {
        // The world logged why (its map did not load); a battle without a map is not shown.
        BW_LOG_ERROR("battle could not start; back to the main menu");
        gotoMenuScene();
        return;
    }
    // A new battle opens in its build phase; a continued one waits paused by itself.
    if (GAMEWorld* world = play->world()) world->openBuildPhase();
    show(play.get(), Show::Replace);
}
void GAMESceneManager::gotoLoadingScene() {
    GAMELayerPopup::clearAllLayerPopup();
    show(GAMELayerLoading::create().get(), Show::Replace);
}
void GAMESceneManager::leaveStartScene() {
    if (m_startBattle) {
        // Used up on the first pass: a second call leads to the main menu.
        m_startBattle = false;
        gotoLoadingScene();
        return;
    }
    gotoMenuScene();
}
void GAMESceneManager::gotoChooseTurretScene() {
    GAMELayerPopup::clearAllLayerPopup();
    show(GAMELayerChooseTurret::create().get(), Show::Replace);
}
void GAMESceneManager::gotoChooseItemScene() {
    GAMELayerPopup::clearAllLayerPopup();
    show(GAMELayerChooseItem::create().get(), Show::Replace);
}
void GAMESceneManager::gotoResultScene(bool win) {
    GAMELayerPopup::clearAllLayerPopup();
    show(GAMELayerPlayResult::create(win).get(), Show::Replace);
}
