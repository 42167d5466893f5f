// What the battle world takes from pieces built later, each a small seam here that the piece
// fills: the turret and item bars, the touches that build and place, the path arrows, the items
// on the map and the battle save. Until a piece lands its seam does nothing (nothing is
// simulated in its place). The victory and defeat layers go over the battle on its parent.
#include "battle/world/GAMEWorld.h"
#include "platform/Log.h"
#include "screens/GAMELayerPlayDefeat.h"
#include "screens/GAMELayerPlayVictory.h"

void GAMEWorld::initTurretBar() {}
void GAMEWorld::initItemBar() {}
void GAMEWorld::initTouchEvent() {}
void GAMEWorld::updateReadyToBuildTurretState(float) {}
void GAMEWorld::updateReadyToUseItemState(float) {}

void GAMEWorld::showPathArrow(bool show, bw::Vec2 tile) {
    m_isShowPathArrow = show;
    m_arrowPathIndex = 0;
    m_arrowTile = tile;
}
void GAMEWorld::updatePathArrow(float) {}

bool GAMEWorld::isHaveItemPutted(int, int) const { return false; }
void GAMEWorld::checkItem(float) {}

void GAMEWorld::gameSave() {}
void GAMEWorld::saveRoundInfo() {}
void GAMEWorld::readRoundInfo(unsigned) {}

void GAMEWorld::showEndLayer(bool win) {
    bw::Rc<GAMELayer> layer;
    if (win) layer = GAMELayerPlayVictory::create();
    else layer = GAMELayerPlayDefeat::create();
    BW_LOG_INFO("battle: %s", win ? "won" : "lost");
    bw::Node* host = parent() ? parent() : this;
    if (layer) host->addChild(layer, kEndLayerDepth);
}
