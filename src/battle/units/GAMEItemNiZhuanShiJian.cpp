/*
 * Turns the battle back by m_backRounds rounds, using the round info the world holds. usedItem
 * asks refusalReason first, then pauses the world and plays an animation whose last-frame callback
 * reads the earlier round and resumes play. Without an animation, turnBack does the same work at
 * once. Pausing and resuming belong together, so a new way out after gamePause must still lead to
 * gameResume.
 */
#include "battle/units/GAMEItemNiZhuanShiJian.h"

#include <memory>

#include "battle/world/GAMEWorld.h"
#include "data/GAMEResManage.h"
#include "platform/Log.h"
#include "platform/Stage.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/Timeline.h"
#include "platform/ui/UiLayout.h"
#include "screens/GAMELayerCommonPopup.h"

namespace {

// Input is off while the animation plays; this turns it back on even if the animation is torn
// down before its last frame (the battle left meanwhile), so the game never stays deaf.
struct InputShutOff {
    InputShutOff() { bw::Stage::instance().eventDispatcher().setEnabled(false); }
    ~InputShutOff() { bw::Stage::instance().eventDispatcher().setEnabled(true); }
};

} // namespace

bool GAMEItemNiZhuanShiJian::init() {
    if (!GAMEItem::init()) return false;
    m_range = 0;
    // With this set, the base checkCanPut turns down every tile.
    m_isWholeBattle = true;
    m_isBlockPath = false;
    m_backRounds = 1;
    return true;
}

const char* GAMEItemNiZhuanShiJian::refusalReason() const {
    GAMEWorld* world = GAMEWorld::existingGameWorld();
    if (!world) return "no battle";
    // A continued battle has no rounds from before its snapshot to go back to.
    if (!world->hasRoundInfo(m_backRounds)) return "there is no earlier round to go back to";
    return nullptr;
}

bool GAMEItemNiZhuanShiJian::usedItem() {
    GAMEWorld* world = GAMEWorld::existingGameWorld();
    if (!world) return false;
    // The world was checked above, so only missing round info can refuse here; the player gets a
    // tip and, by the false below, the use is not spent.
    if (refusalReason()) {
        auto resume = [] {
            if (GAMEWorld* w = GAMEWorld::existingGameWorld()) w->gameResume();
        };
        if (bw::Rc<GAMELayerCommonPopup> tip = GAMELayerCommonPopup::create(GAMELayer::textResource("use_time_machine_tips"), resume, resume))
            GAMELayerPopup::pushLayerPopup(tip.get());
        world->gamePause(false, false);
        return false;
    }
    world->gamePause(false, false);
    // An entry that is not a string leaves clock null and ends in turnBack below.
    const bw::Variant& file = GAMEResManage::getInstance()->getResEffect(EFFECT_TIME_MACHINE_ANI_CSB);
    // On the interface's action runner: the battle's clock stands while it plays.
    bw::Rc<bw::UiLayout> clock = file.type() == bw::Variant::Type::String ? bw::LayoutLoader::shared().load(file.asString(), nullptr) : nullptr;
    bw::Timeline* timeline = clock ? clock->runTimeline() : nullptr;
    if (!timeline) {
        BW_LOG_WARN("item %d: the time reversal has no animation; turning back at once", m_id);
        turnBack();
        return true;
    }
    // Shared because the callback must be copyable; input stays off until the last frame or until
    // the last holder lets go.
    auto shutOff = std::make_shared<InputShutOff>();
    bw::Node* raw = clock.get();
    // Copied so that the callback needs nothing from this item when it runs later.
    const unsigned back = m_backRounds;
    timeline->setLastFrameCallback([raw, back, shutOff] {
        bw::Stage::instance().eventDispatcher().setEnabled(true);
        raw->removeFromParent(true);
        GAMEWorld* w = GAMEWorld::existingGameWorld();
        if (!w) return;
        if (!w->readRoundInfo(back)) BW_LOG_WARN("time reversal: no round info to go back to; the battle goes on");
        w->gameResume();
    });
    timeline->play(0, false);
    // Centre of the visible area: origin (0, 60) and size 960 x 520 give (480, 320).
    clock->setPosition(world->m_visibleOrigin + bw::Vec2(world->m_visibleSize.width * 0.5f, world->m_visibleSize.height * 0.5f));
    world->addChild(clock, kAnimationDepth);
    return true;
}

void GAMEItemNiZhuanShiJian::turnBack() {
    GAMEWorld* world = GAMEWorld::existingGameWorld();
    if (!world) return;
    if (!world->readRoundInfo(m_backRounds)) BW_LOG_WARN("time reversal: no round info to go back to; the battle goes on");
    // Runs after a failed read too, or the battle would stay paused.
    world->gameResume();
}
