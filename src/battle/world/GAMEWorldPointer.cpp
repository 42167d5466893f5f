/*
 * Plays a battle by pointer: a turret or item is picked from its bar slot, carried under the
 * pointer and placed by a click, while hovering brings up tips and an enemy kind met for the first
 * time gets a card. Picking and carrying feed made-up touches into the world's own drag handlers,
 * so both sides share the world's m_isDragging, m_buildingTurret and m_placingItem, which must
 * agree with m_picked and m_pickedSlot here. A click asks the world to place the piece and either
 * clears that shared state by hand or shows why it was refused. Each update first settles what is
 * carried, then the hover tip, then the first-seen card, since the tip depends on whether a piece
 * is in hand.
 */
#include "battle/world/GAMEWorldPointer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "battle/turrets/GAMETurret.h"
#include "battle/turrets/GAMETurretRangeNode.h"
#include "battle/turrets/GAMETurretRecord.h"
#include "battle/units/GAMEEnemy.h"
#include "battle/units/GAMEItem.h"
#include "battle/world/GAMEMap.h"
#include "battle/world/GAMEWorld.h"
#include "data/GAMEDataEnemy.h"
#include "data/GAMEDataItem.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataTurret.h"
#include "data/GAMEEnemyAttr.h"
#include "data/GAMEItemAttr.h"
#include "data/GAMESaveManage.h"
#include "data/GAMESoundManage.h"
#include "data/GAMETurretAttr.h"
#include "map/NodeMap.h"
#include "map/pathNode.h"
#include "platform/Actions.h"
#include "platform/Event.h"
#include "platform/GraphicsContext.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "platform/Touch.h"
#include "platform/UiTrace.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiText.h"
#include "screens/GAMELayer.h"
#include "screens/GAMELayerPopup.h"

namespace {

// Above the HUD, below the victory and defeat layers.
constexpr int kTipDepth = GAMEWorld::kHudDepth + 1;
// Marks the range ring among a turret's children, so that setHoverRing can find and remove it
// later.
constexpr int kHoverRingTag = 7777;
constexpr float kTipPad = 10.0f;
constexpr float kTipWidth = 300.0f;
constexpr float kCardWidth = 420.0f;
constexpr float kTipOffset = 18.0f;
constexpr float kTipFontSize = 17.0f;
constexpr float kRefusalRise = 40.0f;
constexpr float kRefusalSeconds = 1.2f;
constexpr bw::Color3 kTipInk{236, 232, 220};
constexpr bw::Color3 kRefusalInk{255, 120, 100};

std::string text(const char* key) { return GAMELayer::textResource(key); }

// The table's "{}" places filled in order.
std::string fill(std::string pattern, const std::vector<std::string>& values) {
    // The search resumes after the text just put in, so a "{}" inside a value is not filled by the
    // next one. Values beyond the last place are dropped, and places beyond the last value stay as
    // "{}".
    size_t at = 0;
    for (const std::string& v : values) {
        at = pattern.find("{}", at);
        if (at == std::string::npos) break;
        pattern.replace(at, 2, v);
        at += v.size();
    }
    return pattern;
}

std::string number(float v) {
    char out[32];
    // Anything within 0.05 of a whole number prints without a decimal: 2.96 gives "3", while 2.9
    // gives "2.9".
    if (std::fabs(v - std::round(v)) < 0.05f) std::snprintf(out, sizeof out, "%d", static_cast<int>(std::lround(v)));
    else std::snprintf(out, sizeof out, "%.1f", static_cast<double>(v));
    return out;
}

std::string number(int v) { return std::to_string(v); }

// Damage, damage a second, attacks a second and range of a kind at a level.
struct TurretFigures {
    float damage = 0, perSecond = 0, rate = 0, range = 0;
};

// attackSpeed is used as the seconds between attacks, so the rate is its inverse. Damage 30 at an
// interval of 0.5 gives a rate of 2 and 60 damage a second; an interval of zero or less gives 0
// for both instead of dividing.
TurretFigures figures(const GAMETurretAttr& a, int level) {
    TurretFigures f;
    f.damage = static_cast<float>(a.damage(level));
    const float interval = a.attackSpeed(level);
    f.rate = interval > 0 ? 1.0f / interval : 0;
    f.perSecond = f.damage * f.rate;
    f.range = a.attackRange(level);
    return f;
}

// Every line begins with its own line break, so the caller must already have put a heading into
// the text.
void addFigures(std::string& out, const TurretFigures& f) {
    out += "\n" + fill(text("tip_damage"), {number(f.damage), number(f.perSecond)});
    out += "\n" + fill(text("tip_rate"), {number(f.rate)});
    out += "\n" + fill(text("tip_range"), {number(f.range)});
}

void addNextLevel(std::string& out, const GAMETurretAttr& a, int level) {
    // The top level returns here, before any figure or cost is asked for a level above it.
    if (level >= GAMETurret::kMaxLevel) {
        out += "\n" + text("tip_top_level");
        return;
    }
    const TurretFigures now = figures(a, level), next = figures(a, level + 1);
    out += "\n" + fill(text("tip_next_level"), {number(level + 1), number(a.buildCost(level + 1))});
    out += "\n  " + fill(text("tip_damage_change"), {number(now.damage), number(next.damage)});
    // Rate and range get a line only when the level changes them by more than 0.01; the damage
    // line is always written.
    if (std::fabs(now.rate - next.rate) > 0.01f) out += "\n  " + fill(text("tip_rate_change"), {number(now.rate), number(next.rate)});
    if (std::fabs(now.range - next.range) > 0.01f)
        out += "\n  " + fill(text("tip_range_change"), {number(now.range), number(next.range)});
}

// Turns the number into a text key, so type 2 looks up "attack_type_2". The buffer holds the
// prefix and any int.
std::string immunityName(int type) {
    char key[32];
    std::snprintf(key, sizeof key, "attack_type_%d", type);
    return text(key);
}

// The label comes back as a plain pointer: the panel holds it as a child, so it is good only while
// the panel lives. The label sits kTipPad in from the lower left corner, which matches the padding
// fitPanel adds on both sides. The panel starts hidden.
bw::Rc<bw::Node> makePanel(bw::UiText*& label) {
    bw::Rc<bw::UiPanel> panel = bw::UiPanel::create();
    panel->setBackgroundColor({24, 28, 36}, 225);
    bw::Rc<bw::UiText> t = bw::UiText::create("", bw::UiText::kDefaultFont, kTipFontSize);
    t->setTextColor(kTipInk);
    t->setAlignment(bw::HAlign::Left, bw::VAlign::Top);
    t->setAnchorPoint({0, 0});
    t->setPosition(kTipPad, kTipPad);
    label = t.get();
    panel->addChild(t);
    panel->setVisible(false);
    return panel;
}

// Sizes a panel to its text; the text wraps at `width`.
void fitPanel(bw::Node& panel, bw::UiText& label, const std::string& body, float width) {
    // Dropping the wrap width of the previous text first lets the new one be measured on its
    // natural lines. A 200 by 40 text then gives a 220 by 60 panel, and only text wider than the
    // limit is laid out a second time with wrapping.
    label.label().setDimensions({});
    label.setString(body);
    bw::Size s = label.contentSize();
    if (s.width > width) {
        label.label().setDimensions({width, 0});
        label.setString(body + " ");  // the same text again would not lay out anew
        label.setString(body);
        s = label.contentSize();
    }
    panel.setContentSize({s.width + 2 * kTipPad, s.height + 2 * kTipPad});
}

} // namespace

// Both panels are children of the world and anchored at their lower left corner, which is the
// corner that showTip and cardPlace work out.
GAMEWorldPointer::GAMEWorldPointer(GAMEWorld& world) : m_world(world) {
    m_tip = makePanel(m_tipText);
    m_tip->setAnchorPoint({0, 0});
    m_tip->setName("tooltip");
    world.addChild(m_tip, kTipDepth);
    m_card = makePanel(m_cardText);
    m_card->setAnchorPoint({0, 0});
    m_card->setName("enemy_card");
    world.addChild(m_card, kTipDepth);
}

// The ring is a child of a turret, not of this object, so it would stay on the map if it were not
// taken off here.
GAMEWorldPointer::~GAMEWorldPointer() { setHoverRing(nullptr); }

// With no pointer on the stage the middle of the visible area stands in, so a piece picked without
// one still has somewhere to appear.
bw::Vec2 GAMEWorldPointer::pointer() const {
    bw::Stage& stage = bw::Stage::instance();
    return stage.hasPointer() ? stage.pointer() : bw::Vec2(m_world.m_visibleSize.width * 0.5f, m_world.m_visibleSize.height * 0.5f);
}

bw::Vec2 GAMEWorldPointer::iconCentre(int slot, bool item) const {
    const auto& icons = item ? m_world.m_itemIcons : m_world.m_turretIcons;
    // A slot outside the bar falls back to the pointer rather than reading past the icons.
    if (slot < 0 || slot >= static_cast<int>(icons.size())) return pointer();
    const bw::Sprite& icon = *icons[static_cast<size_t>(slot)];
    const bw::Size s = icon.contentSize();
    return icon.convertToWorldSpace({s.width * 0.5f, s.height * 0.5f});
}

// callNextRound answers with a reason, and an empty one means the round was called. A refusal is
// only logged here, not shown to the player.
void GAMEWorldPointer::callRound(GAMEWorld& world) {
    const std::string refused = world.callNextRound();
    if (!refused.empty()) BW_LOG_INFO("callRound: %s", refused.c_str());
}

// --- picking ---

void GAMEWorldPointer::pickTurretSlot(int slot) {
    GAMEWorld& w = m_world;
    // Picking the slot already in hand puts the piece back, so the same input works as a toggle.
    if (m_picked == Picked::Turret && m_pickedSlot == slot) {
        putBack();
        return;
    }
    // m_isDragging without a pick of our own means another drag is under way, which must not be
    // disturbed. When the drag is ours, the pick goes on and putBack ends it first.
    if ((w.m_isDragging && !isPicking()) || w.m_isWin || w.m_isOver || !w.m_map) return;
    if (slot < 0 || slot >= static_cast<int>(w.m_turretIcons.size())) return;
    // The old piece goes back before the new kind is checked, so a pick that fails on its gold or
    // its attributes leaves the hand empty.
    putBack();
    const int id = w.m_turretIcons[static_cast<size_t>(slot)]->tag();
    const GAMETurretAttr* attr = GAMEDataManager::_dataTurret->getTurretAttr(id);
    if (!attr) return;
    // Gold equal to the price is enough: 100 in hand buys a turret that costs 100.
    if (w.m_battleGold < attr->buildCost1) {
        showRefusal(kGold, iconCentre(slot, false));
        return;
    }
    // The pick is recorded only once the world has started the drag; otherwise m_picked would name
    // a piece the world does not hold.
    if (!w.beginTurretDrag(id, pointer())) return;
    m_picked = Picked::Turret;
    m_pickedSlot = slot;
    hideTip();
    followPointer();
}

void GAMEWorldPointer::useItemSlot(int slot) {
    GAMEWorld& w = m_world;
    if (m_picked == Picked::Item && m_pickedSlot == slot) {
        putBack();
        return;
    }
    if ((w.m_isDragging && !isPicking()) || w.m_isWin || w.m_isOver || !w.m_map) return;
    if (slot < 0 || slot >= static_cast<int>(w.m_itemIcons.size())) return;
    putBack();
    // The same touch a finger gives on the icon: none left offers to buy, a whole-battle item
    // acts when the touch ends where it began.
    bw::Touch touch;
    // All three points are the icon's centre, so the world sees a touch that has not moved.
    touch.location = touch.previousLocation = touch.startLocation = iconCentre(slot, true);
    bw::Event event;
    if (!w.onTouchItemBegan(touch, event)) return;
    // A whole-battle item is finished within this call and never recorded in m_picked, so no click
    // on the map has to follow.
    if (w.m_placingItem && w.m_placingItem->m_isWholeBattle) {
        touch.location = w.m_map->convertToWorldSpace(w.m_placingItem->position());
        w.onTouchItemEnded(touch, event);
        return;
    }
    m_picked = Picked::Item;
    m_pickedSlot = slot;
    hideTip();
    followPointer();
}

// Returns whether there was anything to put back. The pick is cleared before the world's cancel
// handler runs, so anything reached from there already finds the hand empty.
bool GAMEWorldPointer::putBack() {
    if (m_picked == Picked::None) return false;
    const Picked was = m_picked;
    m_picked = Picked::None;
    m_pickedSlot = -1;
    if (was == Picked::Turret) m_world.onTouchTurretCancelled();
    else m_world.onTouchItemCancelled();
    return true;
}

// The picked piece sits under the pointer: the drag's lift is taken off the point it is given.
void GAMEWorldPointer::followPointer() {
    GAMEWorld& w = m_world;
    // The lift is a distance on the map while touches are in screen points, so it is multiplied by
    // the map's scale: at scale 2 it counts double. The turret's lift is vertical and the item's
    // horizontal, with opposite signs.
    const float scale = w.m_map ? w.m_map->scale() : 1.0f;
    bw::Touch touch;
    bw::Event event;
    const bw::Vec2 p = pointer();
    if (m_picked == Picked::Turret && w.m_buildingTurret) {
        touch.location = p - bw::Vec2(0, GAMEWorld::kTurretLift * scale);
        touch.previousLocation = touch.location;  // every tile entered is checked
        w.onTouchTurretMoved(touch, event);
    } else if (m_picked == Picked::Item && w.m_placingItem) {
        touch.location = p + bw::Vec2(GAMEWorld::kItemLift * scale, 0);
        touch.previousLocation = touch.location;
        w.onTouchItemMoved(touch, event);
    }
}

// The click is claimed only while a piece is in hand; otherwise it is left to others.
bool GAMEWorldPointer::clickBegan(bw::Vec2) { return isPicking(); }

void GAMEWorldPointer::clickEnded(bw::Vec2 screenPoint) {
    GAMEWorld& w = m_world;
    if (!isPicking() || !w.m_map) return;
    // followPointer reads the stage's pointer, so that is moved to the click first. The carried
    // piece then stands where it is about to be placed, even if no pointer movement came before
    // the click.
    bw::Stage::instance().setPointer(screenPoint);
    followPointer();
    const bw::Vec2 t = w.getTileCoordinateByPosition(w.mapPointOf(screenPoint));
    const int col = static_cast<int>(t.x), row = static_cast<int>(t.y);
    // Kept because m_pickedSlot is reset to -1 before the same slot is picked again below.
    const int slot = m_pickedSlot;
    if (m_picked == Picked::Turret) {
        // This reference keeps the turret held while the world's own m_buildingTurret is cleared
        // further down.
        bw::Rc<GAMETurret> turret = w.m_buildingTurret;
        if (!turret) return;
        // A battle that has ended is treated as UnknownKind. reasonOf has no text for it, so no
        // label appears, and the piece goes back into the bar.
        const GAMEWorld::BuildRefusal why =
            w.m_isWin || w.m_isOver ? GAMEWorld::BuildRefusal::UnknownKind : w.placeTurret(turret, col, row);
        if (why != GAMEWorld::BuildRefusal::None) {
            if (const char* reason = reasonOf(static_cast<int>(why))) showRefusal(reason, screenPoint);
            // Another tile may do; without the gold nothing will.
            if (why == GAMEWorld::BuildRefusal::NotEnoughGold || why == GAMEWorld::BuildRefusal::UnknownKind) putBack();
            return;
        }
        // Built: the piece is the map's now; the drag's marks go as after a drop.
        w.m_buildingTurret = nullptr;
        // Cleared by hand and not through putBack, which would run the world's cancel handler for
        // a turret that is now built.
        m_picked = Picked::None;
        m_pickedSlot = -1;
        // Must come before the repeat pick below: with m_picked already None, pickTurretSlot would
        // take a drag still marked as running for someone else's and return.
        w.m_isDragging = false;
        w.m_isBuildChecking = false;
        w.setColorTileVisible(false);
        w.showPathArrow(w.m_isPaused, {-1, -1});
        // The repeat pick goes through all the usual checks, so it ends with a gold refusal once
        // the next turret costs more than is left.
        if (m_keepPicked) pickTurretSlot(slot);
        return;
    }
    bw::Rc<GAMEItem> item = w.m_placingItem;
    if (!item) return;
    const GAMEWorld::ItemRefusal why = w.m_isWin || w.m_isOver ? GAMEWorld::ItemRefusal::UnknownKind : w.placeItem(item, col, row);
    if (why != GAMEWorld::ItemRefusal::None) {
        if (const char* reason = reasonOfItem(static_cast<int>(why))) showRefusal(reason, screenPoint);
        // Neither of these has a text in reasonOfItem, so the item goes back without a label.
        // After the other refusals it stays in hand for another tile.
        if (why == GAMEWorld::ItemRefusal::NoUsesLeft || why == GAMEWorld::ItemRefusal::UnknownKind) putBack();
        return;
    }
    w.m_placingItem = nullptr;
    m_picked = Picked::None;
    m_pickedSlot = -1;
    w.m_isDragging = false;
    w.m_isUseChecking = false;
    // Path marks are cleared only for an item that blocks the path.
    if (item->m_isBlockPath) {
        w.setColorTileVisible(false);
        w.showPathArrow(w.m_isPaused, {-1, -1});
    }
    // The uses are checked first because picking an item with none left would bring up the offer
    // to buy.
    if (m_keepPicked && GAMEDataManager::_dataItem->getItemLeftUseTimes(item->m_id) > 0) useItemSlot(slot);
}

// --- refusals ---

const char* GAMEWorldPointer::reasonOf(int buildRefusal) {
    using R = GAMEWorld::BuildRefusal;
    // A null answer tells the caller to put up no label.
    switch (static_cast<R>(buildRefusal)) {
    case R::TileTaken: return kNotAPlot;
    case R::WouldBlock: return kRoadClosed;
    case R::ShutsInEnemy: return kEnemyShutIn;
    case R::NotEnoughGold: return kGold;
    default: return nullptr;
    }
}

// A tile that refuses the item and one already taken share a single reason, so the player reads
// the same text for both.
const char* GAMEWorldPointer::reasonOfItem(int itemRefusal) {
    using R = GAMEWorld::ItemRefusal;
    switch (static_cast<R>(itemRefusal)) {
    case R::TileRefused:
    case R::TileTaken: return kNotAPlot;
    case R::WouldBlock: return kRoadClosed;
    case R::ShutsInEnemy: return kEnemyShutIn;
    default: return nullptr;
    }
}

void GAMEWorldPointer::showRefusal(const char* reason, bw::Vec2 screenPoint) {
    bw::UiTrace::line("refused", reason);
    // The reason doubles as the text key once its spaces become underscores: a reason "a b" would
    // look up "refused_a_b".
    std::string key = std::string("refused_") + reason;
    std::replace(key.begin(), key.end(), ' ', '_');
    bw::Rc<bw::UiText> label = bw::UiText::create(text(key.c_str()), bw::UiText::kDefaultFont, 20);
    label->setName("refusal");
    label->setTextColor(kRefusalInk);
    label->enableOutline({20, 16, 12, 255}, 2);
    label->setAnchorPoint({0.5f, 0.5f});
    // Inside the screen, whatever the drop point.
    const bw::Size s = label->contentSize();
    const bw::Size v = m_world.m_visibleSize;
    // The label is anchored at its middle, so half its width plus 4 is kept free on each side: 200
    // wide on an 800 wide screen stays between 104 and 696. The inner max keeps the upper bound
    // from falling below the lower one, which std::clamp does not allow, when the label is wider
    // than the screen.
    const float x = std::clamp(screenPoint.x, s.width * 0.5f + 4, std::max(s.width * 0.5f + 4, v.width - s.width * 0.5f - 4));
    // The label starts 30 above the point, and the upper bound leaves room for the rise. On a 600
    // high screen a label 20 high starts at 540 at most and ends at 580, still fully in view.
    const float y = std::clamp(screenPoint.y + 30, s.height * 0.5f + 4, std::max(s.height * 0.5f + 4, v.height - kRefusalRise - s.height));
    label->setPosition(x, y);
    // The label rises for the whole 1.2 seconds, stays opaque for the first half and fades over
    // the second. The last step detaches it, so nothing here has to keep track of it.
    m_world.addChild(label, kTipDepth);
    // On the interface clock: it rises and fades while the battle is paused too.
    label->runAction(bw::Chain::create({bw::Together::create({bw::GlideBy::create(kRefusalSeconds, {0, kRefusalRise}),
                                                              bw::Chain::create({bw::Wait::create(kRefusalSeconds * 0.5f),
                                                                                 bw::OpacityTo::fadeOut(kRefusalSeconds * 0.5f)})}),
                                        bw::Detach::create(true)}));
    GAMESoundManage::getInstance()->playSound(SOUND_BTN_PRESSED);
}

// --- hovering ---

GAMEEnemy* GAMEWorldPointer::enemyUnder(bw::Vec2 screenPoint) const {
    // Distances are measured on the map, not on the screen, so the hover radius grows and shrinks
    // with the map's scale.
    const bw::Vec2 p = m_world.mapPointOf(screenPoint);
    GAMEEnemy* best = nullptr;
    // Starting from the radius makes one comparison do both jobs: an enemy must be nearer than
    // kEnemyHoverRadius and nearer than the best so far. At equal distance the earlier one in the
    // list stays.
    float bestDistance = kEnemyHoverRadius;
    for (const auto& e : m_world.m_enemies) {
        if (e->isOutOfPlay() || !e->isVisible()) continue;
        // Enemies stand on their feet: their middle is half their height above the point.
        const bw::Vec2 centre = e->position() + bw::Vec2(0, e->contentSize().height * e->scaleY() * 0.25f);
        const float d = centre.distance(p);
        if (d < bestDistance) {
            bestDistance = d;
            best = e.get();
        }
    }
    return best;
}

void GAMEWorldPointer::setHoverRing(GAMETurret* turret) {
    // Hovering asks for the ring on every update, so the same turret returns at once instead of
    // having its ring rebuilt. Passing null removes the ring.
    if (m_ringTurret.get() == turret) return;
    if (m_ringTurret)
        if (bw::Node* ring = m_ringTurret->childByTag(kHoverRingTag)) ring->removeFromParent(true);
    m_ringTurret = turret;
    if (!turret) return;
    if (bw::Rc<GAMETurretRangeNode> ring = GAMETurretRangeNode::create(turret->m_range, turret->m_minRange)) {
        ring->setDisable(true);
        // The ring inherits the turret's scale, so it is given the inverse to show the range in
        // map units: a turret at 0.5 gets a ring at 2. A scale of zero is skipped, as it has no
        // inverse.
        if (turret->scale() != 0) ring->setScale(1.0f / turret->scale());
        // The negative order draws the ring behind the turret.
        turret->addChild(ring, -1, kHoverRingTag);
    }
}

void GAMEWorldPointer::showTip(const std::string& what, int id, const std::string& body, bw::Vec2 at) {
    const std::string name = what + " " + std::to_string(id);
    // Layout and the trace line happen once for each newly hovered thing, while the position below
    // is set on every call.
    if (name != m_hovered) {
        m_hovered = name;
        bw::UiTrace::line(what == "enemy" ? "card" : "tooltip", name);
        fitPanel(*m_tip, *m_tipText, body, kTipWidth);
    }
    // Beside the pointer, turned inwards near the screen's edges.
    const bw::Size s = m_tip->contentSize();
    const bw::Size v = m_world.m_visibleSize;
    // The tip goes to the lower right of the pointer and flips on each axis where it does not fit.
    // At x 700 on an 800 wide screen, a 200 wide tip would reach from 718 to 918, so it starts at
    // 482 instead.
    float x = at.x + kTipOffset, y = at.y - kTipOffset - s.height;
    if (x + s.width > v.width) x = at.x - kTipOffset - s.width;
    if (y < 0) y = at.y + kTipOffset;
    m_tip->setPosition(std::max(0.0f, x), std::clamp(y, 0.0f, std::max(0.0f, v.height - s.height)));
    m_tip->setVisible(true);
}

void GAMEWorldPointer::hideTip() {
    // With the name forgotten, hovering the same thing again lays the tip out and traces it anew.
    m_hovered.clear();
    if (m_tip) m_tip->setVisible(false);
    setHoverRing(nullptr);
}

std::string GAMEWorldPointer::tooltipText() const { return m_tip && m_tip->isVisible() ? m_tipText->string() : std::string(); }
std::string GAMEWorldPointer::cardText() const { return m_card && m_card->isVisible() ? m_cardText->string() : std::string(); }

void GAMEWorldPointer::updateHover() {
    GAMEWorld& w = m_world;
    bw::Stage& stage = bw::Stage::instance();
    // Nothing to tell while a piece is carried, a popup is over the battle or it has ended.
    if (!stage.hasPointer() || w.m_isDragging || isPicking() || w.m_isWin || w.m_isOver || GAMELayerPopup::topLayerPopup() || !w.m_map) {
        hideTip();
        return;
    }
    const bw::Vec2 p = stage.pointer();
    const int gold = w.m_battleGold;
    // The order of these checks decides what wins when things overlap: turret icons, item icons,
    // enemies, then the turret on the tile. Each branch that finds something returns.
    if (bw::Sprite* icon = w.turretIconAt(p)) {
        const GAMETurretAttr* a = GAMEDataManager::_dataTurret->getTurretAttr(icon->tag());
        if (!a) return hideTip();
        std::string body = text(a->name.c_str());
        addFigures(body, figures(*a, 1));
        body += "\n" + fill(text(gold >= a->buildCost1 ? "tip_price" : "tip_price_short"), {number(a->buildCost1)});
        // The previous update may have left a ring on a turret, so the branches that describe
        // something else take it off.
        setHoverRing(nullptr);
        return showTip("bar", a->id, body, p);
    }
    if (bw::Sprite* icon = w.itemIconAt(p)) {
        const GAMEItemAttr* a = GAMEDataManager::_dataItem->getItemAttr(icon->tag());
        if (!a) return hideTip();
        std::string body = text(a->name.c_str()) + "\n" + text(a->describe.c_str());
        body += "\n" + fill(text("tip_uses_left"), {number(GAMEDataManager::_dataItem->getItemLeftUseTimes(a->id))});
        setHoverRing(nullptr);
        return showTip("item", a->id, body, p);
    }
    if (GAMEEnemy* e = enemyUnder(p)) {
        // An enemy without attributes still gets a tip: only its name is left empty, as the other
        // figures come from the enemy itself.
        const GAMEEnemyAttr* a = GAMEDataManager::_dataEnemy->getEnemyAttr(e->m_id);
        std::string body = a ? text(a->name.c_str()) : std::string();
        body += "\n" + fill(text("tip_health"), {number(std::max(0, e->m_health)), number(e->m_originalHealth)});
        body += "\n" + fill(text("tip_speed"), {number(e->m_speed)});
        body += "\n" + text(e->isFlying() ? "tip_flying" : "tip_walking");
        if (e->m_immuneType != GAMEEnemyAttr::kNoImmunity) body += "\n" + fill(text("tip_immune"), {immunityName(e->m_immuneType)});
        body += "\n" + fill(text("tip_reward"), {number(e->m_costGold), number(e->m_costScore)});
        setHoverRing(nullptr);
        return showTip("enemy", e->m_id, body, p);
    }
    const bw::Vec2 t = w.getTileCoordinateByPosition(w.mapPointOf(p));
    if (GAMETurret* turret = w.turretAt(static_cast<int>(t.x), static_cast<int>(t.y))) {
        const GAMETurretAttr* a = GAMEDataManager::_dataTurret->getTurretAttr(turret->m_id);
        if (!a) return hideTip();
        std::string body = fill(text("tip_turret_level"), {text(a->name.c_str()), number(turret->m_level)});
        addFigures(body, figures(*a, turret->m_level));
        // A turret may have no record, which counts as no kills.
        body += "\n" + fill(text("tip_kills"), {number(turret->record() ? turret->record()->kills : 0)});
        body += "\n" + fill(text("tip_sells_for"), {number(turret->getSoldMoney())});
        addNextLevel(body, *a, turret->m_level);
        setHoverRing(turret);
        return showTip("turret", turret->m_id, body, p);
    }
    hideTip();
}

// --- first-seen cards ---

// Of a few places clear of the HUD and the bars, the one with the least road under it.
bw::Vec2 GAMEWorldPointer::cardPlace(bw::Size card) const {
    const bw::Size v = m_world.m_visibleSize;
    // Places are lower left corners. On a 1000 by 700 screen a 440 by 100 card could go to (12,
    // 504), (548, 504), (548, 110) or (280, 110).
    constexpr float kEdge = 12, kUnderTopBar = 96, kOverBottomBar = 110;
    const bw::Vec2 places[] = {{kEdge, v.height - kUnderTopBar - card.height},
                               {v.width - kEdge - card.width, v.height - kUnderTopBar - card.height},
                               {v.width - kEdge - card.width, kOverBottomBar},
                               {(v.width - card.width) * 0.5f, kOverBottomBar}};
    NodeMap* nodes = NodeMap::sharedMap();
    // Without a node map or a battle map the road cannot be counted, so the upper left place is
    // taken.
    if (!nodes || !m_world.m_map) return places[0];
    bw::Vec2 best = places[0];
    int fewest = -1;
    for (const bw::Vec2& at : places) {
        int road = 0;
        for (int x = 0; x < nodes->getX(); ++x) {
            for (int y = 0; y < nodes->getY(); ++y) {
                const pathNode* n = nodes->getNode(x, y, 0);
                // Only walkable nodes count as road.
                if (!n || !n->walkable) continue;
                const bw::Vec2 c = m_world.m_map->convertToWorldSpace(
                    m_world.getMapPositionByTileCoordinate({static_cast<float>(x), static_cast<float>(y)}));
                if (c.x >= at.x && c.y >= at.y && c.x <= at.x + card.width && c.y <= at.y + card.height) ++road;
            }
        }
        // Minus one means no place has been counted yet. The comparison is strict, so on a tie the
        // earlier place in the list wins.
        if (fewest < 0 || road < fewest) {
            fewest = road;
            best = at;
        }
    }
    return best;
}

std::set<int> GAMEWorldPointer::seenEnemies() {
    std::set<int> seen;
    const bw::Variant v = GAMESaveManage::getInstance()->getSaveValue(SAVE_ID_SEEN_ENEMIES, std::string(), false);
    if (v.type() != bw::Variant::Type::String) return seen;
    std::istringstream in(v.asString());
    std::string one;
    // Entries that are empty, longer than five characters or not all digits are skipped, so
    // std::stoi can neither throw nor overflow. "3,,x7,12" gives 3 and 12.
    while (std::getline(in, one, ','))
        if (!one.empty() && one.size() < 6 && one.find_first_not_of("0123456789") == std::string::npos) seen.insert(std::stoi(one));
    return seen;
}

void GAMEWorldPointer::markSeen(int id) {
    // The saved list is read again and extended, so ids already stored are kept, and a known id
    // writes nothing. Adding 7 to "3,12" stores "3,7,12", as the set keeps its ids in ascending
    // order.
    std::set<int> seen = seenEnemies();
    if (!seen.insert(id).second) return;
    std::string list;
    for (int s : seen) list += (list.empty() ? "" : ",") + std::to_string(s);
    GAMESaveManage::getInstance()->setSaveValue(SAVE_ID_SEEN_ENEMIES, list, false);
}

void GAMEWorldPointer::updateFirstSeen(float dt) {
    // While a card is up only its time runs down and no enemies are looked at. A new kind that
    // arrives meanwhile stays unmarked and gets its card later, if one of it is still in play
    // then.
    if (m_cardLeft > 0) {
        m_cardLeft -= dt;
        if (m_cardLeft <= 0) m_card->setVisible(false);
        return;
    }
    // The save is read once, on first need; after that m_seen answers for every enemy on every
    // update.
    if (!m_seenLoaded) {
        m_seen = seenEnemies();
        m_seenLoaded = true;
    }
    for (const auto& e : m_world.m_enemies) {
        if (e->isOutOfPlay() || m_seen.count(e->m_id)) continue;
        const int id = e->m_id;
        // Noted both in memory and in the save before the card is shown, so the kind is not
        // announced again, even if the battle ends while the card is up.
        m_seen.insert(id);
        markSeen(id);
        char key[40];
        std::snprintf(key, sizeof key, "enemy_name_%d", id);
        std::string body = text(key);
        std::snprintf(key, sizeof key, "enemy_describe_%d", id);
        const std::string describe = text(key);
        // A kind without a description gets its name alone, with no empty line under it.
        if (!describe.empty()) body += "\n" + describe;
        // Where nothing is drawn (the simulator) the card is not laid out: its text wraps, and
        // only a picture of it would tell its size.
        bw::GraphicsContext* g = bw::GraphicsContext::current();
        if (!g || g->renderer().needsPixels())
            fitPanel(*m_card, *m_cardText, fill(text("card_new_enemy"), {body}), kCardWidth);
        // Placed after the panel is fitted, because cardPlace counts the road under the card's
        // current size.
        m_card->setPosition(cardPlace(m_card->contentSize()));
        m_card->setVisible(true);
        m_cardLeft = kCardSeconds;
        bw::UiTrace::line("card", "new enemy " + std::to_string(id));
        return;  // one card at a time
    }
}

void GAMEWorldPointer::update(float dt) {
    if (isPicking()) {
        // The world has already let go of the piece, so only the record here is cleared; putBack
        // would send it a cancel for a drag that no longer exists.
        if ((m_picked == Picked::Turret && !m_world.m_buildingTurret) || (m_picked == Picked::Item && !m_world.m_placingItem)) {
            m_picked = Picked::None;  // the battle took it back (ended, restarted)
            m_pickedSlot = -1;
        } else {
            followPointer();
        }
    }
    updateHover();
    updateFirstSeen(dt);
}
