/*
 * Runs a cycle of charging, ready, aiming and firing. Enemy events feed setChargeValue, which
 * enters ready mode at the maximum; a tap on the turret then switches aiming on or off, and a
 * touch elsewhere while aiming goes through shoot to shootAt. Firing empties the charge and adds a
 * shell to m_bullets, which update moves and explode turns into damage. The two flags
 * m_isReadyMode and m_isShootState decide how a touch is read, and the timeline's end callbacks
 * carry one animation into the next.
 */
#include "battle/units/GAMESuperTurret.h"

#include <algorithm>
#include <cmath>

#include "app/GAME.h"
#include "app/GAMEUtility.h"
#include "battle/units/GAMEEnemy.h"
#include "battle/world/GAMEBattlePlanRecorder.h"
#include "battle/world/GAMEMap.h"
#include "battle/world/GAMEWorld.h"
#include "data/GAMEResManage.h"
#include "data/GAMESoundManage.h"
#include "data/GAME_RES_EFFECT_ID.h"
#include "platform/Actions.h"
#include "platform/Log.h"
#include "platform/ProgressIndicator.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "platform/TouchOneByOneListener.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/Timeline.h"
#include "platform/ui/UiLayout.h"

namespace {

constexpr const char* kEnergyFrame = "images/super_turret_enery.png";
constexpr const char* kShellFrame = "images/super_turret_zidan.png";
constexpr bw::Color3 kBlink{145, 145, 61};
constexpr bw::Color3 kWhite{255, 255, 255};

void post(const char* name) { bw::Stage::instance().eventDispatcher().dispatchCustomEvent(name); }

} // namespace

bw::Rc<GAMESuperTurret> GAMESuperTurret::create() {
    bw::Rc<GAMESuperTurret> s = bw::makeRc<GAMESuperTurret>();
    if (!s->init()) return nullptr;
    return s;
}

// Gold is capped before the factor applies: an enemy worth 14 adds 10 when it dies and 30 when it
// escapes.
int GAMESuperTurret::chargeFor(int gold, bool escaped) {
    const int g = std::min(gold, kChargeCap);
    return escaped ? kEscapeFactor * g : g;
}

float GAMESuperTurret::barPercentageFor(int charge) {
    // The bar uses only the span from 18 to 82 percent: charge 0 gives 18, 75 gives 50 and 150
    // gives 82.
    return static_cast<float>(charge) / static_cast<float>(kMaxChargeValue) * 64 + 18;
}

// The game's scheduler and action runner have to be set before init, which passes them on to the
// energy bar and then schedules update.
GAMESuperTurret::GAMESuperTurret() {
    GAME* game = GAME::getInstance();
    if (game->m_scheduler) setScheduler(game->m_scheduler);
    if (game->m_actionManager) setActionRunner(game->m_actionManager);
}

// The listener callbacks capture this turret, so they must be gone from the dispatcher before the
// object is.
GAMESuperTurret::~GAMESuperTurret() {
    bw::EventDispatcher& events = bw::Stage::instance().eventDispatcher();
    if (m_deadListener) events.removeListener(m_deadListener.get());
    if (m_escapeListener) events.removeListener(m_escapeListener.get());
    if (m_touchListener) events.removeListener(m_touchListener.get());
}

bool GAMESuperTurret::init() {
    GAME* game = GAME::getInstance();
    const bw::Variant& file = GAMEResManage::getInstance()->getResEffect(EFFECT_SUPER_TURRET_CSB);
    // The animation is optional: when the resource is not a string or does not load, the turret
    // still charges and fires, which is why the methods test m_superTimeline before using it.
    bw::Rc<bw::UiLayout> node = file.type() == bw::Variant::Type::String
                                    ? bw::LayoutLoader::shared().load(file.asString(), game->m_actionManager, game->m_scheduler)
                                    : nullptr;
    if (node) {
        node->setScale(0.5f);
        addChild(node);
        m_superNode = node.get();
        m_superTimeline = node->runTimeline();
        if (m_superTimeline) m_superTimeline->pauseAt(0);
    } else {
        BW_LOG_WARN("super turret: the animation super_turret_csb does not load");
    }
    bw::Rc<bw::Sprite> ring = GAMEResManage::getInstance()->getSpriteBySpriteFrameName(kEnergyFrame);
    bw::Rc<bw::ProgressIndicator> bar = bw::ProgressIndicator::create(ring, bw::ProgressIndicator::Type::Radial);
    bar->setReversed(true);
    bar->setScheduler(scheduler());
    bar->setActionRunner(actionRunner());
    if (m_superNode) {
        // The bar takes its place from a named node of the layout; if that node is not found, it
        // is still added, at its default position.
        if (bw::Node* slot = GAMEUtility::seekNodeByName(m_superNode, "enery_bar")) bar->setPosition(slot->position());
        m_superNode->addChild(bar);
    } else {
        addChild(bar);
    }
    m_energyBar = bar.get();
    setChargeValue(0);
    if (m_superTimeline) {
        // The end of enterShoot starts the looping aim animation. The end of quitShoot goes back
        // through enterReadyMode, which restarts the ready animation and the blinking after the
        // player stops aiming.
        m_superTimeline->setAnimationEndCallback("enterShoot", [this] { m_superTimeline->playAnimation("shootAni", true); });
        m_superTimeline->setAnimationEndCallback("quitShoot", [this] { enterReadyMode(); });
    }
    scheduleUpdate();
    bw::EventDispatcher& events = bw::Stage::instance().eventDispatcher();
    m_deadListener = events.addCustomListener("enemyDead", [this](bw::CustomEvent& e) { charge(e.userData(), 1); }, this);
    m_escapeListener = events.addCustomListener("enemyEscape", [this](bw::CustomEvent& e) { charge(e.userData(), kEscapeFactor); }, this);
    setName("superTurret");
    setContentSize({100, 100});
    m_touchListener = bw::TouchOneByOneListener::create();
    m_touchListener->onBegan = [this](bw::Touch& touch, bw::Event& event) {
        bool stop = false;
        const bool claimed = onTouchBegan(touch.location, stop);
        // Only a touch that fires stops the event; a touch that begins on the turret is claimed
        // but still passes on.
        if (stop) event.stopPropagation();
        return claimed;
    };
    m_touchListener->onMoved = [](bw::Touch&, bw::Event&) {};
    m_touchListener->onEnded = [this](bw::Touch& touch, bw::Event&) { onTouchEnded(touch.location); };
    events.addListenerWithFixedPriority(m_touchListener, kTouchPriority, this);
    return true;
}

void GAMESuperTurret::charge(void* userData, int factor) {
    // Nothing is gained while the turret is ready, so gold from enemies that die or escape before
    // the shot is not saved up for the next charge.
    if (m_isReadyMode || !userData) return;
    const int g = std::min(*static_cast<int*>(userData), kChargeCap);
    setChargeValue(m_chargeValue + factor * g);
}

// Negative values become 0 and a full charge is held at the maximum: at 140, an escape worth 30
// gives 150, not 170, and enters ready mode. The bar is refreshed on both paths.
void GAMESuperTurret::setChargeValue(int v) {
    m_chargeValue = v < 0 ? 0 : v;
    if (m_chargeValue >= m_maxChargeValue) {
        m_chargeValue = kMaxChargeValue;
        enterReadyMode();
    }
    if (m_energyBar) m_energyBar->setPercentage(static_cast<float>(m_chargeValue) / static_cast<float>(m_maxChargeValue) * 64 + 18);
}

void GAMESuperTurret::enterReadyMode() {
    m_isReadyMode = true;
    if (m_superTimeline) m_superTimeline->playAnimation("readyAni", true);
    post("superEnterReady");
    if (m_energyBar) {
        // Ready mode can be entered again after aiming is cancelled, so the old blink is stopped
        // first; otherwise two endless loops would run on the bar.
        m_energyBar->stopAllActions();
        m_energyBar->runAction(bw::LoopForever::create(bw::Chain::create({bw::ColorTo::create(0.1f, kBlink), bw::ColorTo::create(0.1f, kWhite)})));
    }
}

void GAMESuperTurret::quitReadyMode() {
    m_isReadyMode = false;
    setChargeValue(0);
    if (m_superTimeline) m_superTimeline->pauseAt(0);
    if (m_energyBar) {
        m_energyBar->stopAllActions();
        // The blink may be stopped halfway, which would leave the bar tinted for the next charge.
        m_energyBar->setColor(kWhite);
    }
}

void GAMESuperTurret::enterShootState() {
    m_isShootState = true;
    if (m_superTimeline) m_superTimeline->playAnimation("enterShoot", false);
    post("superEnterShoot");
}

void GAMESuperTurret::quitShootState() {
    m_isShootState = false;
    if (m_superTimeline) m_superTimeline->playAnimation("quitShoot", false);
}

// The rectangle is in the parent's coordinates and centred on the position: at (300, 200) it
// covers x 250 to 350 and y 150 to 250.
bw::Rect GAMESuperTurret::getRect() const {
    const bw::Size s = contentSize();
    return {position().x - s.width * 0.5f, position().y - s.height * 0.5f, s.width, s.height};
}

// In ready mode a touch on the turret is claimed, so that onTouchEnded can judge whether it was a
// tap. A touch outside is refused unless the player is aiming, when it fires at once. The end of
// that firing touch does not toggle aiming, because its start lies outside the rectangle.
bool GAMESuperTurret::onTouchBegan(bw::Vec2 location, bool& stopPropagation) {
    stopPropagation = false;
    if (!m_isReadyMode || !parent()) return false;
    m_touchBeganPos = location;
    const bool inside = getRect().contains(parent()->convertToNodeSpace(location));
    if (!m_isShootState || inside) return inside;
    shoot(location);
    stopPropagation = true;
    return true;
}

void GAMESuperTurret::onTouchEnded(bw::Vec2 location) {
    m_touchEndedPos = location;
    if (!parent()) return;
    const bw::Rect r = getRect();
    // A tap must begin and end on the turret and move less than 10 in the touch's own coordinates,
    // so a drag across the turret changes nothing.
    const bool tap = r.contains(parent()->convertToNodeSpace(m_touchBeganPos)) && r.contains(parent()->convertToNodeSpace(m_touchEndedPos)) &&
                     std::hypot(m_touchBeganPos.x - m_touchEndedPos.x, m_touchBeganPos.y - m_touchEndedPos.y) < kTapSlop;
    if (!tap) return;
    post("touchOnSuper");
    if (m_isShootState) quitShootState();
    else enterShootState();
}

void GAMESuperTurret::shoot(bw::Vec2 location) {
    if (parent()) shootAt(parent()->convertToNodeSpace(location));
}

// Takes a point in map coordinates and checks ready mode only, so a caller can fire without
// entering the aiming state first.
void GAMESuperTurret::shootAt(bw::Vec2 t) {
    GAMEWorld* w = GAMEWorld::existingGameWorld();
    if (!m_isReadyMode || !w || !w->m_map || !parent()) return;
    // The recorded text is the verb and two numbers, the form the battle plan parser accepts for
    // super.
    w->recordAction("super " + GAMEBattlePlanRecorder::formatCoordinate(t.x) + " " + GAMEBattlePlanRecorder::formatCoordinate(t.y));
    GAMESoundManage::getInstance()->playSound(SOUND_T014_ATTACK);
    // The order matters: quitShootState starts the quitShoot animation, whose end callback enters
    // ready mode. Pausing the timeline in quitReadyMode afterwards keeps that from making an empty
    // turret ready.
    quitShootState();
    quitReadyMode();
    post("superFired");
    bw::Rc<bw::Sprite> shell = GAMEResManage::getInstance()->getSpriteBySpriteFrameName(kShellFrame);
    shell->setScheduler(scheduler());
    shell->setActionRunner(actionRunner());
    shell->setScale(2);
    const bw::Vec2 s{position().x, position().y + 50};
    shell->setPosition(s);
    w->m_map->addChild(shell, kShellDepth);
    // The angle is taken from the shell's own starting point, 50 above the turret, so that its
    // straight path passes through the target.
    m_bullets.push_back({std::atan2(t.y - s.y, t.x - s.x), shell});
}

// Moves each shell by speed times dt, 12 units for a step of 1/60 s at 720, then removes it if it
// has left the map or hit an enemy. The enemy list is copied, so changes to the world's list
// during an attack cannot disturb the loops.
void GAMESuperTurret::update(float dt) {
    GAMEWorld* w = GAMEWorld::existingGameWorld();
    if (!w || !w->m_map || m_bullets.empty()) return;
    const std::vector<bw::Rc<GAMEEnemy>> enemies = w->m_enemies;  // held for the step
    const bw::Rect bounds = w->m_map->boundingBox();
    const bw::Affine toMapParent = w->m_map->nodeToParentTransform();
    for (size_t i = 0; i < m_bullets.size();) {
        Shell& shell = m_bullets[i];
        bw::Vec2 p = shell.sprite->position();
        p.x += dt * m_bulletSpeed * std::cos(shell.angle);
        p.y += dt * m_bulletSpeed * std::sin(shell.angle);
        shell.sprite->setPosition(p);
        // The map's bounding box is in its parent's space, while the shell's position is in the
        // map's, so the point is transformed before the test.
        bool gone = !bounds.contains(toMapParent.apply(p));
        if (!gone) {
            const float reach = shell.sprite->contentSize().width * 0.5f;
            for (auto& e : enemies) {
                const bw::Vec2 q = e->position();
                if (std::hypot(q.x - p.x, q.y - p.y) < e->m_radius + reach) {
                    explode(shell, enemies);
                    gone = true;
                    break;
                }
            }
        }
        if (!gone) {
            ++i;
            continue;
        }
        shell.sprite->removeFromParent(true);
        // The next shell moves into index i, so i advances only when a shell stays.
        m_bullets.erase(m_bullets.begin() + static_cast<long>(i));
    }
}

void GAMESuperTurret::explode(const Shell& shell, const std::vector<bw::Rc<GAMEEnemy>>& enemies) {
    GAMEWorld* w = GAMEWorld::existingGameWorld();
    const bw::Vec2 p = shell.sprite->position();
    const bw::Variant& file = GAMEResManage::getInstance()->getResEffect(EFFECT_BLUE_EXPLODE_CSB);
    if (file.type() == bw::Variant::Type::String) {
        if (bw::Rc<bw::Node> fx = GAMEUtility::runCommonActionTimeLine(file.asString(), false, GAME::getInstance()->m_actionManager)) {
            fx->setScale(2.5f);
            fx->setPosition(p);
            w->m_map->addChild(fx, kShellDepth);
        }
    }
    GAMESoundManage::getInstance()->playSound(SOUND_I003);
    for (auto& e : enemies) {
        const bw::Vec2 q = e->position();
        // Distance is measured to the enemy's centre, with exactly 100 still inside. Damage is
        // half the original health, not the current one, and is cut to a whole number: 25 gives
        // 12.
        if (std::hypot(q.x - p.x, q.y - p.y) <= kBlastRadius) e->beAttack(static_cast<int>(static_cast<float>(e->m_originalHealth) * 0.5f), 0);
    }
}

void GAMESuperTurret::cleanup() {
    // Shells are children of the map, not of the turret, so they would stay there if the turret
    // did not remove them itself.
    for (auto& s : m_bullets) s.sprite->removeFromParent(true);
    m_bullets.clear();
    bw::Node::cleanup();
}
