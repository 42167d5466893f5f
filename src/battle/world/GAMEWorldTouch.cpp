// The player's hands on the battle: dragging a turret from the bar onto the map (the ring turns
// green or red as a per-frame check searches one path a frame; the drop ends in the world's own
// place operation, so the rules live in one place), picking up an item from its bar, and the
// map's two-finger zoom and one-finger pan. The drag and check timers run on the interface's
// scheduler, so building works while the battle is paused.
#include <algorithm>
#include <cmath>

#include "app/GAMEUtility.h"
#include "battle/turrets/GAMETurret.h"
#include "battle/turrets/GAMETurretRangeNode.h"
#include "battle/world/GAMEMap.h"
#include "battle/world/GAMEWorld.h"
#include "battle/world/GAMEWorldPointer.h"
#include "data/GAMEDataItem.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataTurret.h"
#include "map/Astar.h"
#include "map/BuildingInfoMap.h"
#include "platform/KeyboardListener.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "platform/TouchAllAtOnceListener.h"
#include "platform/TouchOneByOneListener.h"
#include "screens/GAMELayerBuyItem.h"

namespace {

constexpr float kScaleEpsilon = 1.1920929e-07f;

bool holds(const bw::Sprite& icon, bw::Vec2 screenPoint) {
    if (!icon.isVisibleInTree()) return false;
    const bw::Vec2 p = icon.convertToNodeSpace(screenPoint);
    const bw::Size s = icon.contentSize();
    return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
}

GAMETurretRangeNode* rangeRing(GAMETurret* turret) {
    return turret ? dynamic_cast<GAMETurretRangeNode*>(turret->childByTag(GAMEWorld::kRangeRingTag)) : nullptr;
}

// Only one touch is down: a finger landing together with another is a pinch, never a drag.
bool aloneOnScreen() { return bw::Stage::instance().eventDispatcher().activeTouches().size() <= 1; }

} // namespace

void GAMEWorld::initTouchEvent() {
    bw::EventDispatcher& events = bw::Stage::instance().eventDispatcher();
    m_pointerHands = std::make_unique<GAMEWorldPointer>(*this);
    // A click while a key has picked a turret or item builds it, before anything else on the
    // map (a turret under the pointer) sees the touch.
    auto clickTouch = bw::TouchOneByOneListener::create();
    clickTouch->setSwallowTouches(true);
    clickTouch->onBegan = [this](bw::Touch& t, bw::Event&) { return m_pointerHands && m_pointerHands->clickBegan(t.location); };
    clickTouch->onMoved = [](bw::Touch&, bw::Event&) {};
    clickTouch->onEnded = [this](bw::Touch& t, bw::Event&) {
        if (m_pointerHands) m_pointerHands->clickEnded(t.location);
    };
    events.addListener(clickTouch, this);
    // Held keys (the layer's own listener hears releases only).
    auto held = bw::KeyboardListener::create();
    held->onKeyPressed = [this](bw::InputAction key, bw::Event&) {
        if (key == bw::InputAction::KeepPicked && m_pointerHands) m_pointerHands->setKeepPicked(true);
    };
    held->onKeyReleased = [this](bw::InputAction key, bw::Event&) {
        if (key == bw::InputAction::KeepPicked && m_pointerHands) m_pointerHands->setKeepPicked(false);
    };
    events.addListener(held, this);
    auto turretTouch = bw::TouchOneByOneListener::create();
    turretTouch->setSwallowTouches(true);
    turretTouch->onBegan = [this](bw::Touch& t, bw::Event& e) { return onTouchTurretBegan(t, e); };
    turretTouch->onMoved = [this](bw::Touch& t, bw::Event& e) { onTouchTurretMoved(t, e); };
    turretTouch->onEnded = [this](bw::Touch& t, bw::Event& e) { onTouchTurretEnded(t, e); };
    turretTouch->onCancelled = [this](bw::Touch&, bw::Event&) { onTouchTurretCancelled(); };
    events.addListener(turretTouch, this);

    auto itemTouch = bw::TouchOneByOneListener::create();
    itemTouch->setSwallowTouches(true);
    itemTouch->onBegan = [this](bw::Touch& t, bw::Event& e) { return onTouchItemBegan(t, e); };
    itemTouch->onMoved = [this](bw::Touch& t, bw::Event& e) { onTouchItemMoved(t, e); };
    itemTouch->onEnded = [this](bw::Touch& t, bw::Event& e) { onTouchItemEnded(t, e); };
    itemTouch->onCancelled = [this](bw::Touch&, bw::Event&) { onTouchItemCancelled(); };
    events.addListener(itemTouch, this);

    auto mapTouches = bw::TouchAllAtOnceListener::create();
    mapTouches->onBegan = [this](const std::vector<bw::Touch*>& t, bw::Event& e) { onTouchesBegan(t, e); };
    mapTouches->onMoved = [this](const std::vector<bw::Touch*>& t, bw::Event& e) { onTouchesMoved(t, e); };
    mapTouches->onEnded = [this](const std::vector<bw::Touch*>& t, bw::Event& e) { onTouchesEnded(t, e); };
    events.addListener(mapTouches, this);
}

bw::Vec2 GAMEWorld::mapPointOf(bw::Vec2 screenPoint) const { return m_map ? m_map->convertToNodeSpace(screenPoint) : screenPoint; }

bw::Sprite* GAMEWorld::turretIconAt(bw::Vec2 screenPoint) const {
    for (const auto& icon : m_turretIcons)
        if (holds(*icon, screenPoint)) return icon.get();
    return nullptr;
}

bw::Sprite* GAMEWorld::itemIconAt(bw::Vec2 screenPoint) const {
    for (const auto& icon : m_itemIcons)
        if (holds(*icon, screenPoint)) return icon.get();
    return nullptr;
}

// --- turret drag ---

bool GAMEWorld::onTouchTurretBegan(bw::Touch& touch, bw::Event&) {
    if (m_isDragging || !m_map || m_isWin || m_isOver || !aloneOnScreen()) return false;
    bw::Sprite* icon = turretIconAt(touch.location);
    return icon && beginTurretDrag(icon->tag(), touch.location);
}

bool GAMEWorld::beginTurretDrag(int id, bw::Vec2 screenPoint) {
    if (m_isDragging || !m_map) return false;
    m_buildCheckPathIndex = 0;
    m_lastTile[0] = m_lastTile[1] = -1;
    const GAMETurretAttr* attr = GAMEDataManager::_dataTurret->getTurretAttr(id);
    if (!attr || m_battleGold < attr->buildCost1) return false;
    bw::Rc<GAMETurret> turret = GAMETurret::create(id);
    if (!turret) return false;
    m_buildingTurret = turret;
    turret->setPosition(mapPointOf(screenPoint));
    m_map->addChild(turret, kDraggedDepth);
    if (bw::Rc<GAMETurretRangeNode> ring = GAMETurretRangeNode::create(turret->m_range, turret->m_minRange)) {
        ring->setVisible(false);
        if (turret->scale() != 0) ring->setScale(1.0f / turret->scale());
        turret->addChild(ring, 0, kRangeRingTag);
    }
    m_isDragging = true;
    return true;
}

void GAMEWorld::onTouchTurretMoved(bw::Touch& touch, bw::Event&) {
    if (!m_buildingTurret) return;
    setColorTileVisible(true);
    const bw::Vec2 at = mapPointOf(touch.location) + bw::Vec2(0, kTurretLift);
    m_buildingTurret->setPosition(at);
    GAMETurretRangeNode* ring = rangeRing(m_buildingTurret.get());
    if (ring) ring->setVisible(true);
    const bw::Vec2 t = getTileCoordinateByPosition(at);
    const int x = static_cast<int>(t.x), y = static_cast<int>(t.y);
    if (x == m_lastTile[0] && y == m_lastTile[1]) return;
    m_lastTile[0] = x;
    m_lastTile[1] = y;
    const bw::Vec2 d = touch.delta();
    if (d.x > kFastMove || d.y > kFastMove) return;  // passing over quickly: no search for this tile
    m_buildCheckPathIndex = 0;
    m_buildCheckTile = t;
    m_isBuildChecking = true;
    if (isFreeTile(x, y)) {
        if (ring) ring->setDisable(true);
        showPathArrow(true, t);
    } else if (ring) {
        ring->setDisable(false);
    }
}

void GAMEWorld::updateReadyToBuildTurretState(float) {
    GAMEDataLevel* level = GAMEDataManager::_dataLevel;
    if (!m_buildingTurret || !m_isBuildChecking || m_buildCheckPathIndex < 0 || m_buildCheckPathIndex >= level->getPathCount()) return;
    GAMETurretRangeNode* ring = rangeRing(m_buildingTurret.get());
    const unsigned path = static_cast<unsigned>(m_buildCheckPathIndex);
    if (level->isFlightPath(path)) {
        ++m_buildCheckPathIndex;
        return;
    }
    const int x = static_cast<int>(m_buildCheckTile.x), y = static_cast<int>(m_buildCheckTile.y);
    BuildingInfoMap* grid = BuildingInfoMap::sharedBuildingInfoMap();
    if (!grid || !isFreeTile(x, y)) {
        if (ring) ring->setDisable(false);  // the check repeats while the finger stays here
        return;
    }
    if (!m_routeCuts.cuts(level->getPathCheckPointList(path), x, y)) {
        ++m_buildCheckPathIndex;
        if (ring) ring->setDisable(true);
    } else {
        m_buildCheckPathIndex = level->getPathCount();  // blocked: checking ends, the ring stays red
        if (ring) ring->setDisable(false);
    }
}

void GAMEWorld::onTouchTurretEnded(bw::Touch& touch, bw::Event&) {
    m_isDragging = false;
    if (!m_buildingTurret) return;
    m_isBuildChecking = false;
    setColorTileVisible(false);
    // A paused battle keeps showing routes; they are searched again for the map as it now is.
    showPathArrow(m_isPaused, {-1, -1});
    bw::Rc<GAMETurret> turret = std::move(m_buildingTurret);
    m_buildingTurret = nullptr;
    const bw::Vec2 t = getTileCoordinateByPosition(mapPointOf(touch.location) + bw::Vec2(0, kTurretLift));
    // A refusal takes the turret back, nothing paid, and says why where it was dropped. A battle
    // that ended under the finger takes nothing more.
    const BuildRefusal why = m_isWin || m_isOver ? BuildRefusal::UnknownKind : placeTurret(turret, static_cast<int>(t.x), static_cast<int>(t.y));
    if (why != BuildRefusal::None) {
        if (const char* reason = GAMEWorldPointer::reasonOf(static_cast<int>(why)); reason && m_pointerHands && !m_isWin && !m_isOver)
            m_pointerHands->showRefusal(reason, touch.location + bw::Vec2(0, kTurretLift * (m_map ? m_map->scale() : 1.0f)));
        turret->removeFromParent(true);
        return;
    }
    if (bw::Node* ring = turret->childByTag(kRangeRingTag)) ring->removeFromParent(true);
}

void GAMEWorld::onTouchTurretCancelled() {
    m_isDragging = false;
    m_isBuildChecking = false;
    if (!m_buildingTurret) return;
    setColorTileVisible(false);
    showPathArrow(m_isPaused, {-1, -1});
    m_buildingTurret->removeFromParent(true);
    m_buildingTurret = nullptr;
}

// --- item drag: the bar's part; the rest is in GAMEWorldItems.cpp ---

bool GAMEWorld::onTouchItemBegan(bw::Touch& touch, bw::Event&) {
    if (m_isDragging || !m_map || m_isWin || m_isOver || !aloneOnScreen()) return false;
    bw::Sprite* icon = itemIconAt(touch.location);
    if (!icon) return false;
    const int id = icon->tag();
    if (GAMEDataManager::_dataItem->getItemLeftUseTimes(id) <= 0) {
        // None left: offer to buy more; the battle waits, paused, until the player resumes it.
        if (bw::Rc<GAMELayerBuyItem> buy = GAMELayerBuyItem::create(id)) GAMELayerPopup::pushLayerPopup(buy.get());
        gamePause(true, true);
        return false;
    }
    return beginItemDrag(id, touch.location);
}

// --- map zoom and pan ---

void GAMEWorld::onTouchesBegan(const std::vector<bw::Touch*>&, bw::Event&) { m_pinchDistance = 0; }

void GAMEWorld::onTouchesEnded(const std::vector<bw::Touch*>&, bw::Event&) {}

namespace {

// The rectangle a map of scale s may be placed in: it keeps the visible area covered.
struct PanBounds {
    bw::Vec2 origin;
    bw::Size size;
    bool contains(bw::Vec2 p) const { return p.x >= origin.x && p.y >= origin.y && p.x <= origin.x + size.width && p.y <= origin.y + size.height; }
};

PanBounds panBounds(bw::Size visible, bw::Size content, float s) {
    const bw::Size extra{visible.width * s - visible.width, visible.height * s - visible.height};
    const bw::Vec2 centred{(visible.width - content.width) * 0.5f, (visible.height - content.height) * 0.5f};
    return {centred - bw::Vec2(extra.width, extra.height), extra};
}

} // namespace

void GAMEWorld::onTouchesMoved(const std::vector<bw::Touch*>& touches, bw::Event&) {
    if (m_isDragging || !m_map || touches.empty()) return;
    if (touches.size() == 1) {
        const float s = m_map->scale();
        if (std::fabs(s - 1.0f) < kScaleEpsilon) return;
        const bw::Vec2 to = m_map->position() + touches[0]->delta();
        if (panBounds(m_visibleSize, m_map->contentSize(), s).contains(to)) m_map->setPosition(to);
        return;
    }
    const bw::Vec2 a = touches[0]->location, b = touches[1]->location;
    const float d = a.distance(b);
    if (m_pinchDistance == 0) m_pinchDistance = d;
    float s = m_map->scale() + (d - m_pinchDistance) / kZoomRate;
    if (s > kMaxMapScale) s = kMaxMapScale;
    const float smallest = std::min(kMinMapScale, m_viewScale);
    if (s < smallest) s = smallest;
    m_map->setScale(s);
    checkBoundary((a + b) * 0.5f);
}

void GAMEWorld::checkBoundary(bw::Vec2 centre) {
    if (!m_map) return;
    const float s = m_map->scale();
    if (s < kMinMapScale - kScaleEpsilon && m_viewScale < kMinMapScale) {
        // Between the starting view and scale 1 the map glides from the starting place to the centred one.
        const float t = (s - m_viewScale) / (kMinMapScale - m_viewScale);
        const bw::Vec2 centred = panBounds(m_visibleSize, m_map->contentSize(), kMinMapScale).origin;
        m_map->setPosition(m_viewPosition + (centred - m_viewPosition) * std::clamp(t, 0.0f, 1.0f));
        return;
    }
    const PanBounds bounds = panBounds(m_visibleSize, m_map->contentSize(), s);
    const bw::Vec2 about = centre * (1.0f - s);
    // Out of bounds: back to the centred place (the rectangle's far corner).
    m_map->setPosition(bounds.contains(about) ? about : bounds.origin + bw::Vec2(bounds.size.width, bounds.size.height));
}
