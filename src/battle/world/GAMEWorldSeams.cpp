// What the battle world takes from pieces built later, each a small seam here that the piece
// fills: the turret and item bars, the touches that build and place, the path arrows, the items
// on the map, and the victory and defeat layers. Until a piece lands its seam
// does nothing (nothing is simulated in its place).
#include "battle/world/GAMEWorld.h"
#include "platform/Log.h"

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

void GAMEWorld::showEndLayer(bool win) {
    // The victory and defeat layers go on the world's parent at kEndLayerDepth once they exist.
    BW_LOG_INFO("battle: %s", win ? "won" : "lost");
}
