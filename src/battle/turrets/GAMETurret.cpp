/*
 * Builds a turret of a given kind from its catalogue entry and runs what the kinds share. Each
 * update ticks the damage bonus, charges the attack clock, keeps or looks for a target and, when
 * one is in reach and the clock is full, calls the kind's attack, whose hits come back through
 * hitEnemy into the turret's record. Level-up and sale change the gold of the shared world, and a
 * sale also frees the tile and makes the enemies look for their path again. Creation must set the
 * id before the common set-up, and that must succeed before the kind's own init.
 */
#include "battle/turrets/GAMETurret.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

#include "app/GAME.h"
#include "app/GAMEUtility.h"
#include "battle/turrets/GAMETurretSelectLayer.h"
#include "battle/turrets/GAMETurretT007.h"
#include "battle/turrets/GAMETurretT008.h"
#include "battle/turrets/GAMETurretT009.h"
#include "battle/turrets/GAMETurretT010.h"
#include "battle/turrets/GAMETurretT011.h"
#include "battle/turrets/GAMETurretT012.h"
#include "battle/turrets/GAMETurretT013.h"
#include "battle/turrets/GAMETurretT014.h"
#include "battle/turrets/GAMETurretT015.h"
#include "battle/turrets/GAMETurretT016.h"
#include "battle/turrets/GAMETurretT017.h"
#include "battle/turrets/GAMETurretT018.h"
#include "battle/units/GAMEEffect.h"
#include "battle/units/GAMEEffectAddDamage.h"
#include "battle/units/GAMEEnemy.h"
#include "battle/world/GAMEMap.h"
#include "battle/world/GAMEWorld.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataTurret.h"
#include "data/GAMEResManage.h"
#include "data/GAMESoundManage.h"
#include "map/BuildingInfoMap.h"
#include "map/pathNode.h"
#include "platform/Actions.h"
#include "platform/GraphicsContext.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/SpriteFrameStore.h"
#include "platform/Stage.h"
#include "platform/TextLabel.h"
#include "platform/TouchOneByOneListener.h"
#include "platform/ui/Timeline.h"

namespace {

constexpr float kRadToDeg = 57.29578f;
// Upper limit, itself excluded, on how far a touch may travel and still be a tap: an offset of (3,
// 4) is 5 and passes, (6, 8) is 10 and does not.
constexpr float kTapSlop = 10;

GAMEWorld* world() { return GAMEWorld::existingGameWorld(); }

float distance(bw::Vec2 a, bw::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// atan2 gives -180 to 180, so negative results are lifted by a full turn: a target straight below
// gives -90 and comes out as 270. Two equal points give 0.
float headingTo(bw::Vec2 from, bw::Vec2 to) {
    float a = std::atan2(to.y - from.y, to.x - from.x) * kRadToDeg;
    if (a < 0) a += 360;
    return a;
}

} // namespace

bw::Rc<GAMETurret> GAMETurret::create(int id) {
    bw::Rc<GAMETurret> t;
    switch (id) {
    case 7: t = bw::makeRc<GAMETurretT007>(); break;
    case 8: t = bw::makeRc<GAMETurretT008>(); break;
    case 9: t = bw::makeRc<GAMETurretT009>(); break;
    case 10: t = bw::makeRc<GAMETurretT010>(); break;
    case 11: t = bw::makeRc<GAMETurretT011>(); break;
    case 12: t = bw::makeRc<GAMETurretT012>(); break;
    case 13: t = bw::makeRc<GAMETurretT013>(); break;
    case 14: t = bw::makeRc<GAMETurretT014>(); break;
    case 15: t = bw::makeRc<GAMETurretT015>(); break;
    case 16: t = bw::makeRc<GAMETurretT016>(); break;
    case 17: t = bw::makeRc<GAMETurretT017>(); break;
    case 18: t = bw::makeRc<GAMETurretT018>(); break;
    default: return nullptr;
    }
    // commonInit looks the catalogue up by m_id and names the sprite sheet after it, so the id has
    // to be in place first. The kind's init comes last because makeBody needs the anchor read from
    // the catalogue.
    t->m_id = id;
    t->m_record->kind = id;
    if (!t->commonInit() || !t->init()) return nullptr;
    return t;
}

int GAMETurret::sectorAngleOf(float headingDegrees, float rotation) {
    // Rounds to the nearest degree, so 359.7 becomes 360 and must fold back to 0.
    int r = static_cast<int>(headingDegrees + 0.5f);
    if (r == 360) r = 0;
    // Only one turn is taken off below, so heading plus rotation has to lie in 0 to 719. Heading
    // 200 with rotation 180 gives 380, then 20.
    int s = r + static_cast<int>(rotation);
    if (s > 359) s -= 360;
    // Sectors start at even tens, and the odd ten inside each is its centre: 47 gives 4, raised to
    // 5, so 50; 52 gives 5 and stays 50; 359 gives 35, so 350.
    int v = s / 10;
    if (v % 2 == 0) v += 1;
    return v * 10;
}

int GAMETurret::soldMoneyOf(const int buildCost[3], int level, bool readyToBuild) {
    int sum = 0;
    if (level >= 1 && level <= kMaxLevel)
        for (int i = 0; i < level; ++i) sum += buildCost[i];
    if (readyToBuild) return sum;
    // With prices 100 and 115 at level 2 the sum is 215 and the refund 150. The factor is a double
    // on purpose of the truncation: 100 gives 70, whereas a float 0.7 widened to double would give
    // 69.
    return static_cast<int>(static_cast<double>(sum) * 0.7);
}

// The record is shared, so whoever took it through record() can still read damage and kills after
// the turret is gone.
GAMETurret::GAMETurret() : m_record(std::make_shared<GAMETurretRecord>()) {
    bindToGameClock(this);
}

GAMETurret::~GAMETurret() = default;

// A node keeps the scheduler and action runner it already has where the game has none to give.
void GAMETurret::bindToGameClock(bw::Node* node) {
    GAME* game = GAME::getInstance();
    if (game->m_scheduler) node->setScheduler(game->m_scheduler);
    if (game->m_actionManager) node->setActionRunner(game->m_actionManager);
}

bool GAMETurret::commonInit() {
    const GAMETurretAttr* attr = GAMEDataManager::_dataTurret ? GAMEDataManager::_dataTurret->getTurretAttr(m_id) : nullptr;
    if (!attr) {
        BW_LOG_WARN("turret %d is not in the turret catalogue", m_id);
        return false;
    }
    // The loading screen brings the battle's sheets in; a turret made elsewhere (the simulator,
    // a restored battle) brings its own. A sheet already there is not read again.
    if (bw::GraphicsContext* g = bw::GraphicsContext::current()) {
        // Id 7 gives images/turret/t007.plist.
        char sheet[48];
        std::snprintf(sheet, sizeof sheet, "images/turret/t%03d.plist", m_id);
        if (!g->frames().hasSheet(sheet)) g->frames().addSheet(sheet);
    }
    m_buildCost[0] = attr->buildCost1;
    m_buildCost[1] = attr->buildCost2;
    m_buildCost[2] = attr->buildCost3;
    // Catalogue ranges are in tiles and are turned into map units here: 2 tiles become 100.
    // updateAttr leaves the minimum range alone, so it stays the same at every level.
    m_minRange = attr->attackMangQu * kTileSize;
    setOriginalDamage(static_cast<float>(attr->damage1));
    // The catalogue's attackSpeed is used as the time between two attacks, not as a rate: a
    // smaller value fires more often.
    setOriginalAttackIntervalTime(attr->attackSpeed1);
    setOriginalRange(attr->attackRange1 * kTileSize);
    m_attackSound = attr->attackSound;
    m_anchorPoint = attr->anchor;

    m_touchListener = bw::TouchOneByOneListener::create();
    // The callbacks capture a plain pointer to the turret. A counted reference would form a cycle,
    // since the turret itself owns the listener; in return the callbacks must not run once the
    // turret is destroyed.
    m_touchListener->onBegan = [this](bw::Touch& touch, bw::Event&) {
        m_touchBeganPos = touch.location;
        // getRect is in the parent's coordinates, so the touch is converted to the parent's space
        // and not to the turret's own. A turret without a parent refuses the touch.
        return parent() && getRect().contains(parent()->convertToNodeSpace(touch.location));
    };
    m_touchListener->onMoved = [](bw::Touch&, bw::Event&) {};
    m_touchListener->onEnded = [this](bw::Touch& touch, bw::Event&) {
        m_touchEndedPos = touch.location;
        if (!parent()) return;
        const bw::Rect r = getRect();
        // Both ends must lie on the turret and close together. The ends are converted with the
        // map's placement at release, while the slop is measured on the unconverted touch
        // locations.
        if (r.contains(parent()->convertToNodeSpace(m_touchBeganPos)) && r.contains(parent()->convertToNodeSpace(m_touchEndedPos)) &&
            distance(m_touchBeganPos, m_touchEndedPos) < kTapSlop)
            selected();
    };
    bw::Stage::instance().eventDispatcher().addListenerWithFixedPriority(m_touchListener, kTouchPriority, this);
    return true;
}

// --- attributes ---

void GAMETurret::setOriginalRange(float r) {
    // Sets the base and the current value together, which wipes any change made to the current
    // one. Zero and negative values are ignored and the old range stays.
    if (r > 0) m_originalRange = m_range = r;
}

void GAMETurret::setOriginalAttackIntervalTime(float t) {
    if (t > 0) m_originalAttackIntervalTime = m_attackIntervalTime = t;
}

void GAMETurret::setOriginalDamage(float d) {
    // Zero is accepted here, unlike for range and interval.
    if (d >= 0) m_originalDamage = m_damage = d;
}

void GAMETurret::updateAttr() {
    const GAMETurretAttr* attr = GAMEDataManager::_dataTurret ? GAMEDataManager::_dataTurret->getTurretAttr(m_id) : nullptr;
    // Without a catalogue entry the present values stay. Otherwise the current damage falls back
    // to the level's own, so a caller with a bonus in force must put it back, as levelUp does.
    if (!attr) return;
    setOriginalDamage(static_cast<float>(attr->damage(m_level)));
    setOriginalAttackIntervalTime(attr->attackSpeed(m_level));
    setOriginalRange(attr->attackRange(m_level) * kTileSize);
}

// --- levels and money ---

void GAMETurret::levelUp(bool paid) {
    if (m_level >= kMaxLevel) return;
    if (paid) {
        GAMESoundManage::getInstance()->playSound(SOUND_TURRET_UPGRADE);
        // The price must be taken before m_level rises, because getLevelUpMoney reads the present
        // level: going from 1 to 2 costs m_buildCost[1].
        if (GAMEWorld* w = world()) w->addBattleGoldNum(-getLevelUpMoney());
    }
    m_level += 1;
    // The record keeps the highest level reached and never goes down.
    m_record->level = std::max(m_record->level, m_level);
    // The frame name contains the level, so the picture is refreshed after the increment.
    updateSprite();
    updateAttr();
    // The new level's damage carries no bonus yet; a bonus in force goes back on at once, so
    // undoing it later divides out exactly what it added (never below the level's own damage).
    for (auto& e : m_effects) {
        if (e->m_type != GAMEEffect::kTypeAddDamage || e->m_isCastOver) continue;
        auto* bonus = static_cast<GAMEEffectAddDamage*>(e.get());
        // A bonus of 0.5 on a new damage of 40 gives 60. An effect not yet applied is left out, or
        // its share would be counted twice once it applies itself.
        if (bonus->m_isApplied) setDamage((bonus->m_value + 1) * m_damage);
    }
    if (paid) {
        const bw::Variant& file = GAMEResManage::getInstance()->getResEffect(EFFECT_TURRET_LEVEL_UP_CSB);
        if (file.type() == bw::Variant::Type::String)
            if (bw::Rc<bw::Node> fx = GAMEUtility::runCommonActionTimeLine(file.asString(), false, nullptr)) addChild(fx, 10);
    }
}

int GAMETurret::getLevelUpMoney() const {
    if (m_level == 1) return m_buildCost[1];
    if (m_level == 2) return m_buildCost[2];
    return 0;
}

int GAMETurret::getSoldMoney() const { return soldMoneyOf(m_buildCost, m_level, m_isReadyToBuild); }

void GAMETurret::sold() {
    bw::Rc<GAMETurret> self(this);  // the lists below may hold the last references
    GAMESoundManage::getInstance()->playSound(SOUND_TURRET_SOLD);
    // A turret that was never placed for good is not counted as sold, and getSoldMoney gives its
    // full price back.
    if (!m_isReadyToBuild && GAMEDataManager::_dataTurret) GAMEDataManager::_dataTurret->addCurrLevelSoldTurretNum(1);
    GAMEWorld* w = world();
    if (w) {
        const bw::Vec2 tile = w->getTileCoordinateByPosition(position());
        if (BuildingInfoMap* grid = BuildingInfoMap::sharedBuildingInfoMap())
            grid->setHasBuilt(static_cast<int>(tile.x), static_cast<int>(tile.y), false);
    }
    // The label goes to the parent and not to the turret, which is about to be removed. Its steps
    // run one after the other: 0.3 s rising by 20, 0.3 s fading, then it detaches itself.
    const int money = getSoldMoney();
    if (bw::Node* p = parent()) {
        char text[32];
        std::snprintf(text, sizeof text, "$%d", money);
        bw::Rc<bw::TextLabel> label = bw::TextLabel::create(text, "fonts/my_ttf.ttf", 30);
        label->setTextColor({255, 255, 0});
        label->setAnchorPoint({0.5f, 0.5f});
        label->setPosition(position().x, position().y + contentSize().height * 0.5f);
        p->addChild(label, localZOrder() + 1);
        label->runAction(bw::Chain::create({bw::GlideBy::create(0.3f, {0, 20}), bw::OpacityTo::fadeOut(0.3f), bw::Detach::create(true)}));
    }
    if (w) {
        w->addBattleGoldNum(money);
        auto& list = w->m_turrets;
        // Taking the turret out of the world's list may drop a counted reference; self keeps the
        // object alive for the lines that follow.
        list.erase(std::remove_if(list.begin(), list.end(), [this](const bw::Rc<GAMETurret>& t) { return t.get() == this; }), list.end());
    }
    removeFromParent(true);
    // The enemies are sent to find a path again only after the tile has been marked free above, so
    // that a new search can use it.
    if (w)
        for (auto& e : w->m_enemies) e->setState(GAMEEnemy::kStatePathPending, true);
}

// --- targeting ---

namespace {
// Both bounds are strict, so an enemy exactly at the range, or exactly on the turret when the
// minimum is 0, is not picked. The first test may reject only points that are surely too far; the
// exact distance decides the rest.
bool inReach(bw::Vec2 from, bw::Vec2 at, float minRange, float range) {
    if (GAMEUtility::clearlyFartherThan(from, at, range)) return false;
    const float d = distance(from, at);
    return minRange < d && d < range;
}
} // namespace

bool GAMETurret::findTarget(const std::vector<bw::Rc<GAMEEnemy>>& enemies) {
    const bw::Vec2 p = position();
    // The last enemy of the list in play and within reach.
    auto liveSearch = [&](size_t from, size_t to) -> GAMEEnemy* {
        // Counts down with an unsigned index: k is tested before it is decremented, so the loop
        // ends cleanly at from, even when that is 0.
        for (size_t k = to; k-- > from;) {
            GAMEEnemy* e = enemies[k].get();
            if (!e->isOutOfPlay() && inReach(p, e->position(), m_minRange, m_range)) return e;
        }
        return nullptr;
    };
    GAMEEnemy* found = nullptr;
    GAMEWorld* w = world();
    // The table's entries match the world's list by index, so it serves only when that very list
    // was passed in.
    if (const GAMEEnemyScanTable* table = w ? w->enemyScanTable() : nullptr; table && &enemies == &w->m_enemies) {
        // Enemies past the end of the table stand later in the list and so win over the ones it
        // holds. With 5 entries and 7 enemies, 6 and 5 are checked live, then 4 down to 0 by the
        // table.
        found = liveSearch(table->size(), enemies.size());
        for (size_t k = table->size(); !found && k-- > 0;) {
            const GAMEEnemyScanTable::Entry& at = (*table)[k];
            // An enemy may have fallen since the table was filled, so a match is confirmed on the
            // enemy itself.
            if (at.inPlay && inReach(p, at.position, m_minRange, m_range) && !enemies[k]->isOutOfPlay())
                found = enemies[k].get();
        }
        assert(found == liveSearch(0, enemies.size()));  // debug builds check the table against the list
    } else {
        found = liveSearch(0, enemies.size());
    }
    if (!found) return false;
    setTargetEnemy(found);
    return true;
}

void GAMETurret::setTargetEnemy(GAMEEnemy* enemy) {
    if (enemy) {
        m_targetEnemy = enemy;
        return;
    }
    if (!m_targetEnemy) return;
    // Where the target was last seen has to be noted before the reference goes. Changing straight
    // to another enemy does not note it, and clearing twice keeps the first position.
    m_lastTargetPos = m_targetEnemy->position();
    m_targetEnemy.reset();
}

float GAMETurret::calculateAngleToTargetEnemyInternal() const {
    // No target is reported as -1 here, which no heading can be; the tile-centre variant returns 0
    // instead.
    if (!m_targetEnemy) return -1;
    return headingTo(position(), m_targetEnemy->position());
}

// The centre of the tile the target counts as standing in (its own position without one).
static bw::Vec2 targetTileCentre(const GAMEEnemy* target) {
    GAMEWorld* w = world();
    if (!w || !target->m_currNode) return target->position();
    return w->getMapPositionByTileCoordinate(bw::Vec2(static_cast<float>(target->m_currNode->x), static_cast<float>(target->m_currNode->y)));
}

float GAMETurret::calculateAngleToTargetEnemyInternalInTheMiddle() const {
    if (!m_targetEnemy) return 0;
    return headingTo(position(), targetTileCentre(m_targetEnemy.get()));
}

int GAMETurret::calculateTurretTowardsAngleToTargetEnemy() {
    // Returns 0, which is never a sector centre, and leaves m_spriteAngle alone, so the body keeps
    // facing where it last aimed.
    if (!m_targetEnemy) return 0;
    m_spriteAngle = sectorAngleOf(calculateAngleToTargetEnemyInternal(), rotation());
    return m_spriteAngle;
}

int GAMETurret::calculateAngleToTargetEnemyInTheMiddle() {
    if (!m_targetEnemy) return 0;
    m_spriteAngle = sectorAngleOf(calculateAngleToTargetEnemyInternalInTheMiddle(), rotation());
    return m_spriteAngle;
}

// --- pictures ---

bool GAMETurret::showFrame(bw::Sprite* sprite, int angle, const char* suffix) const {
    if (!sprite) return false;
    char name[64];
    // Kind 7 at level 2 facing 230 gives t007_level2_230.png; a negative angle gives
    // t007_level2.png. The suffix goes before the extension.
    if (angle >= 0) std::snprintf(name, sizeof name, "t%03d_level%d_%d%s.png", m_id, m_level, angle, suffix);
    else std::snprintf(name, sizeof name, "t%03d_level%d%s.png", m_id, m_level, suffix);
    return sprite->setSpriteFrame(std::string(name));
}

void GAMETurret::updateSprite() {
    if (!m_sprite) return;
    showFrame(m_sprite, m_spriteAngle);
    // A turret still waiting to be built is drawn see-through, at opacity 100 of 255.
    m_sprite->setOpacity(m_isReadyToBuild ? 100 : 255);
}

void GAMETurret::setReadyToBuildState(bool ready) {
    m_isReadyToBuild = ready;
    if (m_sprite) m_sprite->setOpacity(ready ? 100 : 255);
}

bw::Sprite* GAMETurret::makeBody(const std::string& frameName, int depth, bool catalogueAnchor) {
    bw::Rc<bw::Sprite> body = GAMEResManage::getInstance()->getSpriteBySpriteFrameName(frameName);
    bindToGameClock(body.get());
    if (catalogueAnchor) body->setAnchorPoint(m_anchorPoint);
    else body->setAnchorPoint({0.5f, 0.5f});
    addChild(body, depth);
    // m_sprite does not own the body; the child list does. It must be set before updateTurretSize,
    // which does nothing without it.
    m_sprite = body.get();
    updateTurretSize();
    return m_sprite;
}

void GAMETurret::updateTurretSize() {
    if (!m_sprite) return;
    bindToGameClock(m_sprite);
    const bw::SpriteFramePtr& frame = m_sprite->spriteFrame();
    bw::Size s = frame ? frame->rect().size : m_sprite->contentSize();
    // A frame stored turned on its side has width and height exchanged, so they are swapped back
    // before fitting.
    if (frame && frame->rotated()) std::swap(s.width, s.height);
    if (s.width <= 0 || s.height <= 0) return;
    // The smaller factor keeps the proportions and fits both sides into the tile: 100 by 80 gives
    // 0.5 and 0.625, so 0.5 and a size of 50 by 40. The turret takes the fitted size while only
    // the sprite is scaled. The check above keeps a zero side out of the division.
    const float f = std::min(kTileSize / s.width, kTileSize / s.height);
    setContentSize({s.width * f, s.height * f});
    m_sprite->setScale(f);
}

void GAMETurret::runMuzzleFlash(int angle) {
    if (!m_sprite) return;
    char shot[64], aimed[64];
    std::snprintf(shot, sizeof shot, "t%03d_level%d_%d_shot.png", m_id, m_level, angle);
    std::snprintf(aimed, sizeof aimed, "t%03d_level%d_%d.png", m_id, m_level, angle);
    GAMEResManage* res = GAMEResManage::getInstance();
    bw::SpriteFramePtr a = res->getSpriteFrameByName(shot), b = res->getSpriteFrameByName(aimed);
    // If either picture is missing there is no flash, but the body still turns to the aimed frame.
    if (!a || !b) {
        m_sprite->setSpriteFrame(std::string(aimed));
        return;
    }
    bw::FrameList list;
    list.frames = {a, b};
    list.delayPerFrame = 0.05f;
    // The flash has to end on the aimed frame; restoring would bring back the one shown before the
    // attack, perhaps at another angle.
    list.restoreOriginalFrame = false;
    m_sprite->runAction(bw::FramePlayer::create(std::move(list)));
}

void GAMETurret::playAttackSound() const {
    if (!m_attackSound.empty()) GAMESoundManage::getInstance()->playSound(m_attackSound.c_str());
}

bw::Node* GAMETurret::playEffectOnMap(int effectId, bw::Vec2 at, float scale, int depth, bw::Node* on) const {
    bw::Node* m = on ? on : map();
    if (!m) return nullptr;
    const bw::Variant& file = GAMEResManage::getInstance()->getResEffect(static_cast<GAME_RES_EFFECT_ID>(effectId));
    if (file.type() != bw::Variant::Type::String) return nullptr;
    bw::Rc<bw::Node> fx = GAMEUtility::runCommonActionTimeLine(file.asString(), false, GAME::getInstance()->m_actionManager);
    if (!fx) return nullptr;
    bindToGameClock(fx.get());
    fx->setPosition(at);
    fx->setScale(scale);
    m->addChild(fx, depth);
    // The map owns the effect from here on; the caller gets a plain pointer that keeps nothing
    // alive.
    return fx.get();
}

// --- menu ---

bw::Rect GAMETurret::getRect() const { return {position().x - 25, position().y - 25, 50, 50}; }

void GAMETurret::selected() {
    m_isSelected = true;
    bw::Node* p = parent();
    if (!p) return;
    bw::Rc<GAMETurretSelectLayer> menu = GAMETurretSelectLayer::create(this);
    if (!menu) return;
    menu->setPosition(position());
    // The menu is added to the map beside the turret, one depth above the projectiles.
    p->addChild(menu, kMenuDepth);
}

// --- damage bonus ---

void GAMETurret::addEffect(GAMEEffect* effect) {
    if (!effect) return;
    // Holds the effect for the length of the call, so one that is turned down below is released
    // properly if nobody else owns it.
    bw::Rc<GAMEEffect> keep(effect);
    effect->setAcceptor(this);
    if (effect->m_type != GAMEEffect::kTypeAddDamage) return;
    for (size_t i = 0; i < m_effects.size(); ++i) {
        GAMEEffect* old = m_effects[i].get();
        if (old->m_type != GAMEEffect::kTypeAddDamage) continue;
        // At most one damage bonus is held. With 0.3 in force, 0.5 replaces it, another 0.3
        // restarts the one already there, and 0.2 is dropped. The old effect is reset before the
        // erase, which may destroy it.
        if (effect->value() > old->value()) {
            old->resetEffect();
            m_effects.erase(m_effects.begin() + static_cast<long>(i));
            m_effects.push_back(keep);
        } else if (effect->value() == old->value()) {
            old->restart();
        }
        return;
    }
    m_effects.push_back(keep);
}

void GAMETurret::updateEffect(float dt) {
    for (size_t i = 0; i < m_effects.size();) {
        // An effect that ends during its own update stays in the list until the next call removes
        // it. The index does not advance after an erase, as the next effect has moved into this
        // place.
        if (m_effects[i]->m_isCastOver) {
            m_effects.erase(m_effects.begin() + static_cast<long>(i));
            continue;
        }
        // Keeps the effect alive even if its update changes the list.
        bw::Rc<GAMEEffect> ticking = m_effects[i];
        ticking->update(dt);
        ++i;
    }
}

// --- frame ---

void GAMETurret::update(float dt) {
    bw::Rc<GAMETurret> self(this);  // an attack may end in a sale
    updateEffect(dt);
    // The clock also charges without a target, so a rested turret fires in the frame it finds one.
    // It stops once full, so waiting never saves up more than one attack.
    if (m_attackTimer < m_attackIntervalTime) m_attackTimer += dt;
    if (!m_targetEnemy) {
        haveNoTargetProcess(dt);
        GAMEWorld* w = world();
        if (!w || !findTarget(w->m_enemies)) return;
    }
    GAMEEnemy* t = m_targetEnemy.get();
    const float d = distance(position(), t->position());
    // The far bound is inclusive here but strict in findTarget: a target already held is kept at
    // exactly the range, though it would not be picked there.
    if (!t->isOutOfPlay() && m_minRange < d && d <= m_range) {
        if (m_attackTimer >= m_attackIntervalTime) {
            // The excess is dropped, not carried over: with an interval of 0.5 and steps of 0.2,
            // the attack comes at 0.6 and the clock restarts from 0.
            m_attackTimer = 0;
            attack();
        }
        // The attack may have ended in a sale and cleared the target, so a kind's override cannot
        // count on one still being set.
        haveTargetProcess(dt);
        return;
    }
    // The search for a new target waits until the next update, where haveNoTargetProcess runs
    // first and can use the position noted here.
    setTargetEnemy(nullptr);
}

void GAMETurret::exited() {
    bw::Node::exited();
    m_effects.clear();
}

void GAMETurret::cleanup() {
    // Effects hold their acceptor: letting them go here breaks that cycle.
    std::vector<bw::Rc<GAMEEffect>> effects;
    // The list is emptied by the swap before any effect is released, so a destructor that reaches
    // back to the turret finds no half-cleared list.
    effects.swap(m_effects);
    effects.clear();
    m_targetEnemy.reset();
    bw::Node::cleanup();
}

// --- hits ---

void GAMETurret::hitEnemy(GAMEEnemy* enemy, int damage, int attackType) {
    // An enemy already dead is skipped, so its kill is not counted twice.
    if (!enemy || enemy->isDead()) return;
    bw::Rc<GAMEEnemy> keep(enemy);
    const int before = enemy->m_health;
    enemy->beAttack(damage, attackType);
    // Only health really lost counts: 50 damage on an enemy with 30 left adds 30.
    const int after = std::max(enemy->m_health, 0);
    if (before > after) m_record->damage += before - after;
    if (enemy->isDead()) m_record->kills += 1;
}

std::vector<GAMEEnemy*> GAMETurret::enemiesWithin(bw::Vec2 centre, float radius, const GAMEEnemy* spare) const {
    std::vector<GAMEEnemy*> found;
    GAMEWorld* w = world();
    if (!w) return found;
    auto within = [&](bw::Vec2 at) { return !GAMEUtility::clearlyFartherThan(centre, at, radius) && distance(centre, at) < radius; };
    const std::vector<bw::Rc<GAMEEnemy>>& enemies = w->m_enemies;
    const GAMEEnemyScanTable* table = w->enemyScanTable();
    const size_t held = table ? table->size() : 0;
    for (size_t k = 0; k < enemies.size(); ++k) {
        GAMEEnemy* e = enemies[k].get();
        // For enemies the table holds, its position decides and is not measured again below; those
        // added since are measured live. The live out-of-play check still applies to both.
        if (k < held && (!(*table)[k].inPlay || !within((*table)[k].position))) continue;
        if (e == spare || e->isOutOfPlay()) continue;
        if (k < held || within(e->position())) found.push_back(e);
    }
    // The pointers are not counted and stay in list order. A caller whose hits may remove enemies
    // from the world must hold its own references.
    return found;
}
