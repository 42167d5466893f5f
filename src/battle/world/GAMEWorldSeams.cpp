// The victory and defeat layers, put over the battle on its parent.
#include "battle/world/GAMEWorld.h"
#include "platform/Log.h"
#include "screens/GAMELayerPlayDefeat.h"
#include "screens/GAMELayerPlayVictory.h"

void GAMEWorld::showEndLayer(bool win) {
    bw::Rc<GAMELayer> layer;
    if (win) layer = GAMELayerPlayVictory::create();
    else layer = GAMELayerPlayDefeat::create();
    BW_LOG_INFO("battle: %s", win ? "won" : "lost");
    bw::Node* host = parent() ? parent() : this;
    if (layer) host->addChild(layer, kEndLayerDepth);
}
