/*
 * Hangs the current battle world under the play layer as a named child; world() finds it again by
 * that name, so no second pointer has to be kept in step. Creation fails when the world has no
 * map.
 */
#include "screens/GAMELayerPlay.h"

#include <cstdio>

#include "battle/world/GAMEWorld.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "platform/Log.h"
#include "platform/Stage.h"

bw::Rc<GAMELayerPlay> GAMELayerPlay::create() {
    auto layer = bw::makeRc<GAMELayerPlay>();
    if (!layer->init()) return nullptr;
    return layer;
}

bool GAMELayerPlay::init() {
    if (!GAMELayer::init()) return false;
    setName(kLayerName);
    GAMEWorld* world = GAMEWorld::getCurrGameWorld();
    addChild(bw::Rc<bw::Node>(world), GAMEWorld::kWorldDepthInPlayLayer, kWorldName);
    // A battle without its map cannot be played.
    return world->m_map != nullptr;
}

GAMEWorld* GAMELayerPlay::world() const { return dynamic_cast<GAMEWorld*>(childByName(kWorldName)); }

void GAMELayerPlay::entranceFinished() {
    GAMELayer::entranceFinished();
    char name[48];
    // The event name ends in the level number counted from 1, so level index 0 dispatches
    // "enterPlayScene1".
    std::snprintf(name, sizeof name, "%s%d", "enterPlayScene", GAMEDataManager::_dataLevel->getCurrLevel() + 1);
    bw::Stage::instance().eventDispatcher().dispatchCustomEvent(name);
}

void GAMELayerPlay::exited() {
    GAMELayer::exited();
    bw::Stage::instance().purgeCachedData();
}
