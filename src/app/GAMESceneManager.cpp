#include "app/GAMESceneManager.h"

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Stage.h"
#include "screens/GAMELayer.h"
#include "screens/GAMELayerStart.h"

GAMESceneManager* GAMESceneManager::_instance = nullptr;

GAMESceneManager* GAMESceneManager::createInstance() { return getInstance(); }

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
    _instance = nullptr;
    m->release();
}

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

void GAMESceneManager::gotoMenuScene() { screenNotBuilt("GAMELayerMainMenu"); }
void GAMESceneManager::gotoSelectScene() { screenNotBuilt("GAMELayerSelect"); }
void GAMESceneManager::gotoShopScene() { screenNotBuilt("GAMELayerShop"); }
void GAMESceneManager::gotoPlayScene() { screenNotBuilt("GAMELayerPlay"); }
void GAMESceneManager::gotoLoadingScene() { screenNotBuilt("GAMELayerLoading"); }
void GAMESceneManager::gotoChooseTurretScene() { screenNotBuilt("GAMELayerChooseTurret"); }
void GAMESceneManager::gotoChooseItemScene() { screenNotBuilt("GAMELayerChooseItem"); }
void GAMESceneManager::gotoResultScene(bool) { screenNotBuilt("GAMELayerPlayResult"); }
