// The world's item operations: the drag from the item bar (ring green or red, one path searched
// a frame for items that block paths), the drop it ends in, the placed items' frame tick, and the
// plan's "item" verb through the same operations. A use is spent only when the item acted.
#include <cstdlib>
#include <string>

#include "app/GAMEUtility.h"
#include "battle/units/GAMEEnemy.h"
#include "battle/units/GAMEItem.h"
#include "battle/world/GAMEBattlePlan.h"
#include "battle/world/GAMEMap.h"
#include "battle/world/GAMEWorld.h"
#include "battle/world/GAMEWorldPointer.h"
#include "data/GAMEDataItem.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEResManage.h"
#include "map/Astar.h"
#include "map/BuildingInfoMap.h"
#include "platform/GraphicsContext.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "platform/TextureStore.h"

namespace {

bool onGrid(const BuildingInfoMap& grid, int x, int y) { return x >= 0 && y >= 0 && x < grid.getColumns() && y < grid.getRows(); }

// The ring under a dragged map item is one sprite whose picture is switched between green and red.
void setRingValid(GAMEItem* item, bool valid) {
    // Without an item, a ring or a graphics context nothing happens, so callers need no tests of
    // their own. If the picture cannot be loaded, the ring keeps the one it has.
    auto* ring = item ? dynamic_cast<bw::Sprite*>(item->childByTag(GAMEWorld::kItemRingTag)) : nullptr;
    bw::GraphicsContext* g = bw::GraphicsContext::current();
    if (!ring || !g) return;
    const std::string path = GAMEResManage::getInstance()->getResImgPath(valid ? IMG_PLAY_YUAN_GREEN_PNG : IMG_PLAY_YUAN_RED_PNG);
    if (bw::TexturePtr t = g->textures().load(path)) ring->setTexture(t);
}

} // namespace

// Looks only at m_items. An item being dragged joins that list in placeItem, so it never counts as
// occupying the tile it hovers over.
bool GAMEWorld::isHaveItemPutted(int x, int y) const {
    for (const auto& item : m_items) {
        const bw::Vec2 t = getTileCoordinateByPosition(item->position());
        if (static_cast<int>(t.x) == x && static_cast<int>(t.y) == y) return true;
    }
    return false;
}

void GAMEWorld::checkItem(float dt) {
    // A copy, each held for its tick: a spent item takes itself out of m_items.
    const std::vector<bw::Rc<GAMEItem>> items = m_items;
    for (const auto& item : items) item->update(dt);
}

// --- the drag ---

bool GAMEWorld::beginItemDrag(int id, bw::Vec2 screenPoint) {
    bw::Rc<GAMEItem> item = GAMEItem::create(id);
    if (!item || !m_map) return false;
    // The move, end and cancel handlers all work on this item, and it stays set until the drag
    // ends or is cancelled.
    m_placingItem = item;
    m_isDragging = true;
    item->setPosition(mapPointOf(screenPoint));
    m_map->addChild(item, kDraggedDepth);
    // An item for the whole battle has no tile or range to show, so it is hidden and gets no ring.
    // It still sits on the map because its rectangle is tested on release.
    if (item->m_isWholeBattle) {
        item->setVisible(false);
        return true;
    }
    const std::string path = GAMEResManage::getInstance()->getResImgPath(IMG_PLAY_YUAN_GREEN_PNG);
    if (bw::Rc<bw::Sprite> ring = bw::Sprite::createWithFile(path)) {
        ring->setVisible(false);
        const float w = ring->contentSize().width;
        // Scales the picture so that its radius equals the item's range: a ring 200 wide has
        // radius 100, and a range of 150 gives scale 1.5. A width of 0 would divide by zero.
        if (w > 0) ring->setScale(item->m_range / (w * 0.5f));
        item->addChild(ring, 0, kItemRingTag);
    }
    return true;
}

void GAMEWorld::onTouchItemMoved(bw::Touch& touch, bw::Event&) {
    GAMEItem* item = m_placingItem.get();
    if (!item || item->m_isWholeBattle) return;
    if (item->m_isBlockPath) setColorTileVisible(true);
    const bw::Vec2 at = mapPointOf(touch.location) + bw::Vec2(-kItemLift, 0);
    item->setPosition(at);
    if (bw::Node* ring = item->childByTag(kItemRingTag)) ring->setVisible(true);
    const bw::Vec2 t = getTileCoordinateByPosition(at);
    const int x = static_cast<int>(t.x), y = static_cast<int>(t.y);
    // The checks below run once per tile, not for every small movement on it.
    if (x == m_lastTile[0] && y == m_lastTile[1]) return;
    m_lastTile[0] = x;
    m_lastTile[1] = y;
    // A new tile makes earlier results worthless, so the path check starts again from the first
    // path.
    m_useCheckPathIndex = 0;
    m_useCheckTile = t;
    m_isUseChecking = true;
    BuildingInfoMap* grid = BuildingInfoMap::sharedBuildingInfoMap();
    // The bounds are tested before the tile is queried. These quick tests colour the ring at once,
    // while the costlier route check follows in updateReadyToUseItemState, so a green ring here is
    // provisional for an item that blocks paths.
    const bool taken = !grid || !onGrid(*grid, x, y) || grid->isHasBuilt(x, y) || isHaveItemPutted(x, y);
    if (taken || !item->checkCanPut(x, y)) {
        setRingValid(item, false);
        return;
    }
    setRingValid(item, true);
    if (item->m_isBlockPath) showPathArrow(true, t);
}

// Tests one level path per call, with m_useCheckPathIndex as the progress mark: with three paths,
// 3 means finished. Enemies already on the map are not examined here, so placeItem can still
// refuse a tile with a green ring when it would shut one in.
void GAMEWorld::updateReadyToUseItemState(float) {
    GAMEItem* item = m_placingItem.get();
    GAMEDataLevel* level = GAMEDataManager::_dataLevel;
    if (!item || !item->m_isBlockPath || !m_isUseChecking || !level) return;
    if (m_useCheckPathIndex < 0 || m_useCheckPathIndex >= level->getPathCount()) return;
    const unsigned path = static_cast<unsigned>(m_useCheckPathIndex);
    // A building doesn't hinder flyers, so the path is passed over and the next call takes the
    // following one.
    if (level->isFlightPath(path)) {
        ++m_useCheckPathIndex;
        return;
    }
    const int x = static_cast<int>(m_useCheckTile.x), y = static_cast<int>(m_useCheckTile.y);
    BuildingInfoMap* grid = BuildingInfoMap::sharedBuildingInfoMap();
    if (!grid || !onGrid(*grid, x, y) || grid->isHasBuilt(x, y) || isHaveItemPutted(x, y) || !item->checkCanPut(x, y)) {
        setRingValid(item, false);  // the check repeats while the finger stays here
        return;
    }
    // The tile is not marked for this question. The index advances only while paths stay open, so
    // each is asked about once per tile.
    if (!m_routeCuts.cuts(level->getPathCheckPointList(path), x, y)) {
        ++m_useCheckPathIndex;
        setRingValid(item, true);
    } else {
        m_useCheckPathIndex = level->getPathCount();  // blocked: checking ends, the ring stays red
        setRingValid(item, false);
    }
}

void GAMEWorld::onTouchItemEnded(bw::Touch& touch, bw::Event&) {
    m_isDragging = false;
    if (!m_placingItem) return;
    m_isUseChecking = false;
    // The item moves to a local reference, so the drag state is already clear while the item acts,
    // and the item stays alive until this function ends.
    bw::Rc<GAMEItem> item = std::move(m_placingItem);
    m_placingItem = nullptr;
    if (item->m_isWholeBattle) {
        // Released where it was picked up: a tap on the icon uses it; dragged away, it is put back.
        if (item->getRect().contains(mapPointOf(touch.location))) useWholeBattleItem(item);
        item->removeFromParent(true);
        return;
    }
    if (item->m_isBlockPath) {
        setColorTileVisible(false);
        // The tile (-1, -1) lies outside the grid, so the arrows show the routes without the
        // dragged item. They are drawn again only while the battle is paused and hidden otherwise.
        showPathArrow(m_isPaused, {-1, -1});
    }
    // A refusal takes the item back with its use and says why where it was dropped.
    const ItemRefusal why = placeItem(item, m_lastTile[0], m_lastTile[1]);
    if (why != ItemRefusal::None) {
        // The message needs both a text and m_pointerHands; without either, the item is removed
        // silently. The lift is multiplied by the map's scale because it is in map units and the
        // touch location is on the screen.
        if (const char* reason = GAMEWorldPointer::reasonOfItem(static_cast<int>(why)); reason && m_pointerHands)
            m_pointerHands->showRefusal(reason, touch.location - bw::Vec2(kItemLift * (m_map ? m_map->scale() : 1.0f), 0));
        item->removeFromParent(true);
    }
}

// Undoes the display of the drag and discards the item without trying to place it, so no use is
// spent.
void GAMEWorld::onTouchItemCancelled() {
    m_isDragging = false;
    m_isUseChecking = false;
    if (!m_placingItem) return;
    if (m_placingItem->m_isBlockPath) {
        setColorTileVisible(false);
        showPathArrow(m_isPaused, {-1, -1});
    }
    m_placingItem->removeFromParent(true);
    m_placingItem = nullptr;
}

// --- the operations ---

namespace {

// Lowers the stock, raises the level's count of used items and the world's own count for this id,
// and then announces it. The operations below test hasUseLeft first, which keeps the stock from
// going below zero.
void spendUse(GAMEWorld& world, int id) {
    GAMEDataItem* items = GAMEDataManager::_dataItem;
    items->addItemLeftUseTimes(id, -1);
    items->addCurrLevelUseItemTimes(1);
    world.m_itemUses[id] += 1;
    bw::Stage::instance().eventDispatcher().dispatchCustomEvent("itemUsed");
}

bool hasUseLeft(int id) { return GAMEDataManager::_dataItem->getItemLeftUseTimes(id) > 0; }

} // namespace

// The checks come before any change, so a refused item leaves the grid and m_items as they were,
// and the caller disposes of it. None means the item was placed, whether or not usedItem() led to
// a spent use.
GAMEWorld::ItemRefusal GAMEWorld::placeItem(const bw::Rc<GAMEItem>& item, int col, int row) {
    BuildingInfoMap* grid = BuildingInfoMap::sharedBuildingInfoMap();
    if (!item || item->m_isWholeBattle || !m_map || !grid) return ItemRefusal::UnknownKind;
    if (!hasUseLeft(item->m_id)) return ItemRefusal::NoUsesLeft;
    if (!onGrid(*grid, col, row) || !item->checkCanPut(col, row)) return ItemRefusal::TileRefused;
    if (grid->isHasBuilt(col, row) || isHaveItemPutted(col, row)) return ItemRefusal::TileTaken;
    if (item->m_isBlockPath) {
        bool shutsInEnemy = false;
        if (wouldCutRoute(col, row, &shutsInEnemy)) return shutsInEnemy ? ItemRefusal::ShutsInEnemy : ItemRefusal::WouldBlock;
        // Only an item that blocks paths marks the grid. Others are found through their position
        // by isHaveItemPutted. The mark must be set before the enemies are told to plan again.
        grid->setHasBuilt(col, row, true);
    }
    item->setPosition(getMapPositionByTileCoordinate(bw::Vec2(static_cast<float>(col), static_cast<float>(row))));
    // Items share one depth just above the last path layer, unlike turrets, whose depth depends on
    // their tile.
    const int depth = getObjectZorderOnMap(m_pathLayers - 1) + 1;
    if (item->parent() == m_map) {
        item->setLocalZOrder(depth);
    } else {
        item->removeFromParent(false);
        m_map->addChild(item, depth);
    }
    item->setVisible(true);
    if (bw::Node* ring = item->childByTag(kItemRingTag)) ring->removeFromParent(true);
    m_items.push_back(item);
    recordAction("item " + std::to_string(item->m_id) + " " + std::to_string(col) + " " + std::to_string(row));
    if (item->usedItem()) spendUse(*this, item->m_id);
    // Enemies plan again only when the grid has changed; other items leave their routes valid.
    if (item->m_isBlockPath)
        for (auto& e : m_enemies) e->setState(GAMEEnemy::kStatePathPending, true);
    return ItemRefusal::None;
}

GAMEWorld::ItemRefusal GAMEWorld::useWholeBattleItem(const bw::Rc<GAMEItem>& item) {
    if (!item || !item->m_isWholeBattle) return ItemRefusal::UnknownKind;
    if (!hasUseLeft(item->m_id)) return ItemRefusal::NoUsesLeft;
    // The id is copied before the item acts, so recording and counting don't depend on its state
    // afterwards.
    const int id = item->m_id;
    // Recorded before the effect, so the action comes ahead of anything usedItem() may record
    // itself.
    recordAction("item " + std::to_string(id));
    const bool used = item->usedItem();
    if (used) spendUse(*this, id);
    item->removeFromParent(true);
    return used ? ItemRefusal::None : ItemRefusal::NotNow;
}

// Uses an item by id without a drag, with the same final checks as a player's drop. The reason may
// be null, and it is written only on refusal.
GAMEWorld::ItemRefusal GAMEWorld::useItem(int id, int col, int row, std::string* reason) {
    auto refuse = [reason](ItemRefusal why, const char* text = nullptr) {
        if (reason) *reason = text ? text : describe(why);
        return why;
    };
    const std::vector<int>& bar = GAMEDataManager::_dataItem->getSelectItems();
    bool inBar = false;
    for (int b : bar) inBar = inBar || b == id;
    // Supply items are removed from the selection by initItemBar, so once the bar is set up their
    // ids are refused here.
    if (!inBar) return refuse(ItemRefusal::UnknownKind, "the item is not in the item bar");
    if (!hasUseLeft(id)) return refuse(ItemRefusal::NoUsesLeft);
    bw::Rc<GAMEItem> item = GAMEItem::create(id);
    if (!item) return refuse(ItemRefusal::UnknownKind);
    // What a player would learn from a popup is a plain refusal here.
    if (const char* why = item->refusalReason()) return refuse(ItemRefusal::NotNow, why);
    // For an item put on a tile, the (-1, -1) given when the plan names no tile would fail the
    // grid bounds in placeItem and come back as TileRefused.
    const ItemRefusal result = item->m_isWholeBattle ? useWholeBattleItem(item) : placeItem(item, col, row);
    if (result != ItemRefusal::None) refuse(result);
    return result;
}

const char* GAMEWorld::describe(ItemRefusal why) {
    switch (why) {
    case ItemRefusal::None: return "used";
    case ItemRefusal::UnknownKind: return "no such battle item";
    case ItemRefusal::NoUsesLeft: return "no uses left";
    case ItemRefusal::TileRefused: return "the item cannot go on that tile";
    case ItemRefusal::TileTaken: return "the tile is not free";
    case ItemRefusal::WouldBlock: return "it would cut off an enemy route";
    case ItemRefusal::ShutsInEnemy: return "it would shut an enemy in";
    case ItemRefusal::NotNow: return "it cannot be used now";
    }
    return "refused";
}

// The plan's item verb: "item ID" for the items that act on the whole battle, "item ID COL ROW"
// for the ones put on a tile.
namespace {

// As with the turret verbs, initialising this constant is what registers the handler.
const bool kItemVerb = [] {
    GAMEBattlePlanRunner::setHandler("item", [](GAMEWorld& w, const GAMEBattlePlanAction& a) -> std::string {
        const int id = std::atoi(a.args[0].c_str());
        // A tile needs both numbers: "item 9 4 2" names column 4, row 2, while "item 9 4" counts
        // as having no tile.
        const bool hasTile = a.args.size() >= 3;
        // A throwaway item is created only to learn its kind, so the message can ask for the
        // missing tile. An id that creates nothing passes through and is refused by useItem.
        if (bw::Rc<GAMEItem> probe = GAMEItem::create(id); probe && !probe->m_isWholeBattle && !hasTile)
            return "the item goes on a tile: give its column and row";
        std::string reason;
        const int col = hasTile ? std::atoi(a.args[1].c_str()) : -1, row = hasTile ? std::atoi(a.args[2].c_str()) : -1;
        if (w.useItem(id, col, row, &reason) != GAMEWorld::ItemRefusal::None) return reason;
        return {};
    });
    return true;
}();

} // namespace
