/*
 * Builds the menu around one turret and turns button presses, keys and outside touches into at
 * most one action before the menu goes away. init assembles the ring, the loaded layout, the
 * listeners and the per-frame update, and fails if the turret or the layout is absent. From then
 * on update compares the battle gold with the turret's price and level and adjusts the level-up
 * button, the price colour and the level text. Both button handlers deselect the turret, ask the
 * world to act and then call close, which must come last because it may free the layer.
 */
#include "battle/turrets/GAMETurretSelectLayer.h"

#include <cstdio>
#include <functional>

#include "app/GAMEUtility.h"
#include "battle/turrets/GAMETurret.h"
#include "battle/turrets/GAMETurretRangeNode.h"
#include "battle/world/GAMEWorld.h"
#include "data/GAMEResManage.h"
#include "data/GAMESoundManage.h"
#include "data/GAME_RES_UI_ID.h"
#include "platform/KeyboardListener.h"
#include "platform/Log.h"
#include "platform/Renderer.h"
#include "platform/Stage.h"
#include "platform/TouchOneByOneListener.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiText.h"

bw::Rc<GAMETurretSelectLayer> GAMETurretSelectLayer::create(GAMETurret* turret) {
    bw::Rc<GAMETurretSelectLayer> layer = bw::makeRc<GAMETurretSelectLayer>();
    if (!layer->init(turret)) return nullptr;
    return layer;
}

GAMETurretSelectLayer::GAMETurretSelectLayer() = default;
GAMETurretSelectLayer::~GAMETurretSelectLayer() = default;

bool GAMETurretSelectLayer::init(GAMETurret* turret) {
    if (!turret) return false;
    m_turret = turret;
    // A menu without a ring still works, so a failed create is simply passed over. m_ring is a
    // plain pointer; the child list owns the ring.
    if (bw::Rc<GAMETurretRangeNode> ring = GAMETurretRangeNode::create(turret->m_range, turret->m_minRange)) {
        m_ring = ring.get();
        addChild(ring);
    }
    const bw::Variant& file = GAMEResManage::getInstance()->getResUi(UI_TURRET_SELECTED_CSB);
    bw::Rc<bw::UiLayout> ui = file.type() == bw::Variant::Type::String ? bw::LayoutLoader::shared().load(file.asString()) : nullptr;
    if (!ui) {
        BW_LOG_WARN("turret menu: the layout turret_selected_csb does not load");
        return false;
    }
    addChild(ui);
    // The cast gives null both when the name is not found and when the widget is of another type,
    // so later uses of these pointers are guarded.
    m_btnLevelUp = dynamic_cast<bw::UiButton*>(GAMEUtility::seekNodeByName(ui.get(), "btn_levelup"));
    m_btnSold = dynamic_cast<bw::UiButton*>(GAMEUtility::seekNodeByName(ui.get(), "btn_sold"));
    m_textLevel = dynamic_cast<bw::UiText*>(GAMEUtility::seekNodeByName(ui.get(), "text_level"));
    if (m_btnLevelUp) m_btnLevelUp->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnLevelUpTouchEvent(s, p); });
    if (m_btnSold) m_btnSold->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnSoldTouchEvent(s, p); });
    char text[24];
    if (auto* cost = dynamic_cast<bw::UiText*>(GAMEUtility::seekNodeByName(ui.get(), "levelup_cost"))) {
        m_levelUpCost = cost;
        std::snprintf(text, sizeof text, "%d", turret->getLevelUpMoney());
        cost->setString(text);
    }
    if (auto* refund = dynamic_cast<bw::UiText*>(GAMEUtility::seekNodeByName(ui.get(), "sold_cost"))) {
        std::snprintf(text, sizeof text, "%d", turret->getSoldMoney());
        refund->setString(text);
    }
    m_touchListener = bw::TouchOneByOneListener::create();
    m_touchListener->setSwallowTouches(true);
    // Returning true claims the touch, which is what makes its end arrive at onEnded and close the
    // menu.
    m_touchListener->onBegan = [](bw::Touch&, bw::Event&) { return true; };
    m_touchListener->onMoved = [](bw::Touch&, bw::Event&) {};
    m_touchListener->onEnded = [this](bw::Touch&, bw::Event&) { close(); };
    bw::Stage::instance().eventDispatcher().addListener(m_touchListener, this);
    // The back key (Escape) closes the menu before it reaches the battle's pause menu; the
    // level-up and sell keys press the menu's buttons.
    auto keys = bw::KeyboardListener::create();
    keys->onKeyReleased = [this](bw::InputAction key, bw::Event& event) {
        // close() may drop the last reference to the layer while this handler is still running;
        // the local reference keeps it alive until the handler returns.
        bw::Rc<GAMETurretSelectLayer> self(this);
        if (key == bw::InputAction::Back) {
            event.stopPropagation();
            close();
        } else if (key == bw::InputAction::LevelUp) {
            event.stopPropagation();
            // The handler does not check the price or the level itself, so the key has to respect
            // the button's disabled state here. Entering at the Ended phase also skips the press
            // sound.
            if (m_btnLevelUp && m_btnLevelUp->isEnabled()) btnLevelUpTouchEvent(m_btnLevelUp, bw::TouchPhase::Ended);
        } else if (key == bw::InputAction::Sell) {
            event.stopPropagation();
            // m_btnSold may be null here; the handler ignores its sender, so selling by key works
            // without the button.
            btnSoldTouchEvent(m_btnSold, bw::TouchPhase::Ended);
        }
    };
    bw::Stage::instance().eventDispatcher().addListener(keys, this);
    scheduleUpdate();
    // Runs one pass at once, so the button, price colour and level text are right before the first
    // scheduled frame.
    update(0);
    return true;
}

void GAMETurretSelectLayer::close() {
    // Removal from the parent can release the last owner, so a reference is held until
    // removeFromParent has returned.
    bw::Rc<GAMETurretSelectLayer> self(this);
    removeFromParent(true);
}

void GAMETurretSelectLayer::setLevelUpAvailable(bool on) {
    // m_greyed starts at -1, which matches neither state, so the first call is applied whatever
    // its value. Later calls return here unless the state flips, which spares repainting the whole
    // button tree every frame.
    if (!m_btnLevelUp || m_greyed == (on ? 0 : 1)) return;
    m_greyed = on ? 0 : 1;
    m_btnLevelUp->setEnabled(on);
    const std::string program = on ? std::string() : std::string(bw::Renderer::kGrayscaleProgram);
    // A std::function rather than auto, because the lambda calls itself to reach the button's
    // children at every depth.
    std::function<void(bw::Node*)> paint = [&](bw::Node* n) {
        n->setProgramName(program);
        for (auto& c : n->children()) paint(c.get());
    };
    paint(m_btnLevelUp);
}

void GAMETurretSelectLayer::update(float) {
    GAMEWorld* w = GAMEWorld::existingGameWorld();
    const int gold = w ? w->m_battleGold : 0;
    // Needs both enough gold and a level below the maximum. The price colour below follows the
    // gold alone: with 150 gold, a price of 100 and the top level reached, the button is grey
    // while the price is coloured as affordable.
    setLevelUpAvailable(!(gold < m_turret->getLevelUpMoney() || m_turret->m_level >= GAMETurret::kMaxLevel));
    if (m_levelUpCost) m_levelUpCost->setTextColor(GAMEUtility::priceColor(gold >= m_turret->getLevelUpMoney()));
    if (m_textLevel) {
        GAMEResManage* res = GAMEResManage::getInstance();
        const std::string text = m_turret->m_level >= GAMETurret::kMaxLevel
                                     ? res->getLabel("Max Level")
                                     : res->getLabelCount("Level %d", "Level %d", m_turret->m_level);
        if (m_textLevel->string() != text) m_textLevel->setString(text);
    }
}

void GAMETurretSelectLayer::btnLevelUpTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) {
        GAMESoundManage::getInstance()->playSound(SOUND_BTN_PRESSED);
        return;
    }
    if (phase != bw::TouchPhase::Ended) return;
    // The turret is deselected before the world changes it, and the layer closes last: once
    // close() returns the layer may be gone, so no member may be touched after it.
    m_turret->unSelected();
    if (GAMEWorld* w = GAMEWorld::existingGameWorld()) w->levelUpTurret(m_turret.get());
    close();
}

void GAMETurretSelectLayer::btnSoldTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) {
        GAMESoundManage::getInstance()->playSound(SOUND_BTN_PRESSED);
        return;
    }
    // Phases other than Began and Ended do nothing, so a press that never reaches Ended sells
    // nothing.
    if (phase != bw::TouchPhase::Ended) return;
    m_turret->unSelected();
    if (GAMEWorld* w = GAMEWorld::existingGameWorld()) w->sellTurret(m_turret.get());
    close();
}
