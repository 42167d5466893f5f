// What the battle world takes from pieces built later, each a small seam here that the piece
// fills: the items on the map and their drag. Until a piece lands its seam does nothing (nothing
// is simulated in its place). The victory and defeat layers go over the battle on its parent.
#include "battle/world/GAMEWorld.h"
#include "platform/Log.h"
#include "screens/GAMELayerPlayDefeat.h"
#include "screens/GAMELayerPlayVictory.h"

bool GAMEWorld::isHaveItemPutted(int, int) const { return false; }
void GAMEWorld::checkItem(float) {}

// The item drag after its icon is found and a use is left: make the item, put it on the map at
// the finger (kDraggedDepth) with its ring, and claim the touch. Until battle items exist no
// item is made and the touch is not claimed. A drop that uses an item records it for a replay
// with recordAction("item ID COL ROW"), or "item ID" for one acting on the whole battle.
bool GAMEWorld::beginItemDrag(int, bw::Vec2) { return false; }
void GAMEWorld::onTouchItemMoved(bw::Touch&, bw::Event&) {}
void GAMEWorld::onTouchItemEnded(bw::Touch&, bw::Event&) { m_isDragging = false; }
void GAMEWorld::updateReadyToUseItemState(float) {}

void GAMEWorld::showEndLayer(bool win) {
    bw::Rc<GAMELayer> layer;
    if (win) layer = GAMELayerPlayVictory::create();
    else layer = GAMELayerPlayDefeat::create();
    BW_LOG_INFO("battle: %s", win ? "won" : "lost");
    bw::Node* host = parent() ? parent() : this;
    if (layer) host->addChild(layer, kEndLayerDepth);
}
