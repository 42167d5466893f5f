/*
 * Builds a battle item from its id and takes a spent one out of the world again. The factory picks
 * the subclass and stores the id, then runs commonInit for the catalogue record and sprite, and
 * lastly init for the subclass's own values. Once placed, the item answers distance and rectangle
 * queries from its node position.
 */
#include "battle/units/GAMEItem.h"

#include <algorithm>
#include <cmath>

#include "app/GAME.h"
#include "battle/units/GAMEItemDiLei.h"
#include "battle/units/GAMEItemJianSuZhuangZhi.h"
#include "battle/units/GAMEItemNiZhuanShiJian.h"
#include "battle/units/GAMEItemQuanPinQingChu.h"
#include "battle/units/GAMEItemXiJinZhuangZhi.h"
#include "battle/world/GAMEWorld.h"
#include "data/GAMEDataItem.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEResManage.h"
#include "map/BuildingInfoMap.h"
#include "platform/Log.h"
#include "platform/Sprite.h"

bw::Rc<GAMEItem> GAMEItem::create(int id) {
    bw::Rc<GAMEItem> item;
    switch (id) {
    case kQuanPinQingChu: item = bw::makeRc<GAMEItemQuanPinQingChu>(); break;
    case kJianSuZhuangZhi: item = bw::makeRc<GAMEItemJianSuZhuangZhi>(); break;
    case kDiLei: item = bw::makeRc<GAMEItemDiLei>(); break;
    case kNiZhuanShiJian: item = bw::makeRc<GAMEItemNiZhuanShiJian>(); break;
    case kXiJinZhuangZhi: item = bw::makeRc<GAMEItemXiJinZhuangZhi>(); break;
    default:
        BW_LOG_WARN("item %d has no battle item", id);
        return nullptr;
    }
    // commonInit looks the record up by m_id, so the id must be set first; a failure in either
    // step drops the half-built item and gives null.
    item->m_id = id;
    if (!item->commonInit() || !item->init()) return nullptr;
    return item;
}

void GAMEItem::bindToGameClock(bw::Node* node) {
    GAME* game = GAME::getInstance();
    if (game->m_scheduler) node->setScheduler(game->m_scheduler);
    if (game->m_actionManager) node->setActionRunner(game->m_actionManager);
}

bool GAMEItem::commonInit() {
    const GAMEItemAttr* attr = GAMEDataManager::_dataItem ? GAMEDataManager::_dataItem->getItemAttr(m_id) : nullptr;
    if (!attr) {
        BW_LOG_WARN("item %d is not in the item catalogue", m_id);
        return false;
    }
    m_name = attr->name;
    m_describe = attr->describe;
    m_iconName = attr->iconName;
    m_costGolds = attr->costGolds;
    m_costGems = attr->costGems;
    m_anchorPoint = attr->anchor;
    m_scale = attr->scale;
    bindToGameClock(this);
    bw::Rc<bw::Sprite> sprite = GAMEResManage::getInstance()->getSpriteBySpriteFrameName(m_iconName);
    if (!sprite) return false;
    bindToGameClock(sprite.get());
    sprite->setScale(m_scale);
    sprite->setAnchorPoint(m_anchorPoint);
    addChild(sprite, kSpriteDepth);
    m_sprite = sprite.get();
    // The sprite's scale is folded into the node's content size: an 80 by 60 picture at scale 0.5
    // gives 40 by 30.
    const bw::Size s = sprite->contentSize();
    setContentSize({s.width * m_scale, s.height * m_scale});
    return true;
}

bw::Rect GAMEItem::getRect() const {
    // Only the node's own scale is applied, as m_scale is already in the content size. A 40 by 30
    // item at (100, 100) with node scale 1 gives the origin (80, 85).
    const bw::Size s = contentSize();
    const float w = s.width * scale(), h = s.height * scale();
    return {position().x - w * 0.5f, position().y - h * 0.5f, w, h};
}

float GAMEItem::distanceTo(bw::Vec2 p) const { return std::hypot(p.x - position().x, p.y - position().y); }

void GAMEItem::removeFromWorld() {
    bw::Rc<GAMEItem> keep(this);  // the world's list may hold the last reference
    removeFromParent(true);
    GAMEWorld* world = GAMEWorld::existingGameWorld();
    if (!world) return;
    auto& items = world->m_items;
    // Erasing shifts the later entries, so a caller looping over m_items must not go on with its
    // old iterators.
    items.erase(std::remove_if(items.begin(), items.end(), [this](const bw::Rc<GAMEItem>& i) { return i.get() == this; }), items.end());
    if (m_isBlockPath) {
        // The position can still be read because keep holds the item after both parent and list
        // have let go.
        const bw::Vec2 t = world->getTileCoordinateByPosition(position());
        if (BuildingInfoMap* grid = BuildingInfoMap::sharedBuildingInfoMap())
            grid->setHasBuilt(static_cast<int>(t.x), static_cast<int>(t.y), false);
    }
}
