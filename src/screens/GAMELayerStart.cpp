#include "screens/GAMELayerStart.h"

#include "app/GAMESceneManager.h"

bw::Rc<GAMELayerStart> GAMELayerStart::create() {
    auto layer = bw::makeRc<GAMELayerStart>();
    if (!layer->init()) return nullptr;
    return layer;
}

bool GAMELayerStart::init() {
    if (!GAMELayer::init()) return false;
    scheduleOnce("startScene", [](float) { GAMESceneManager::getInstance()->leaveStartScene(); }, 0.1f);
    return true;
}
