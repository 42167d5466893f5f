/*
 * Builds the layer shown over a won battle and passes on to the result scene. All the work is done
 * in init: music, adverts, the turret grant, then the animation, which plays an intro once and
 * goes over into a loop. The OK button and the back key both end in leave(), which goes through
 * once.
 */
#include "screens/GAMELayerPlayVictory.h"

#include "app/GAMESceneManager.h"
#include "app/GAMEUtility.h"
#include "data/GAMEBattleBooking.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataTurret.h"
#include "data/GAMESoundManage.h"
#include "host/GAMEAddition.h"
#include "platform/Actions.h"
#include "platform/ParticleSystem.h"
#include "platform/Sprite.h"
#include "platform/ui/Timeline.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiText.h"

namespace {
// Each name is used twice: as the timeline's frame event and as the particle node to start. The
// two must match in the layout, or that corner shows nothing.
constexpr const char* kCorners[] = {"leftUp", "rightUp", "leftDown", "rightDown"};
}

// Kept for the whole process and separate from the pause menu's rhythm, so the two counts do not
// mix.
GAMEAdvertRhythm& GAMELayerPlayVictory::adverts() {
    static GAMEAdvertRhythm rhythm;
    return rhythm;
}

bw::Rc<GAMELayerPlayVictory> GAMELayerPlayVictory::create() {
    auto layer = bw::makeRc<GAMELayerPlayVictory>();
    if (!layer->init()) return nullptr;
    return layer;
}

bool GAMELayerPlayVictory::init() {
    if (!GAMELayer::init()) return false;
    m_isOverlay = true;
    if (!initRootNode(UI_PLAY_VICTORY_CSB, true, false, false)) return false;
    GAMESoundManage::getInstance()->playMusic(SOUND_MUSIC_WIN, false);
    if (bw::UiButton* b = findButton("btn_ok"))
        b->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnOKTouchEvent(s, p); });
    // This layer has no drop-in to wait for, so the adverts are shown straight after counting.
    const int shown = adverts().countDisplay();
    adverts().showAdverts(shown, GAMEUtility::seekNodeByName(m_rootNode, "native_panel"));
    // Grants as well as asks, so it runs once for each layer built. With -1 there is no turret and
    // the unlock nodes are left as the layout has them.
    const int id = GAMEBattleBooking::grantTurretAfterWin();
    if (id != -1) {
        m_unlockedTurret = id;
        showUnlockedTurret(id);
    }
    initAni();
    return true;
}

// Each node is looked up on its own and skipped if missing, so a layout without the halo still
// shows the icon and texts. If the id has no attributes, the icon and name keep what the layout
// gave them.
void GAMELayerPlayVictory::showUnlockedTurret(int id) {
    if (bw::Node* halo = GAMEUtility::seekNodeByName(m_rootNode, "unlock_turret_bg")) {
        halo->setVisible(true);
        // Each round turns on by 10 from where the last one stopped, so the halo spins evenly, 100
        // a second, without jumping back.
        halo->runAction(bw::LoopForever::create(bw::TurnBy::create(0.1f, 10)));
    }
    if (auto* icon = dynamic_cast<bw::Sprite*>(GAMEUtility::seekNodeByName(m_rootNode, "unlock_turret_icon"))) {
        icon->setVisible(true);
        if (const GAMETurretAttr* a = GAMEDataManager::_dataTurret->getTurretAttr(id)) icon->setSpriteFrame(a->iconName);
    }
    if (bw::Node* text = GAMEUtility::seekNodeByName(m_rootNode, "unlock_turret_text")) text->setVisible(true);
    if (auto* name = dynamic_cast<bw::UiText*>(GAMEUtility::seekNodeByName(m_rootNode, "unlock_turret_name")))
        if (const GAMETurretAttr* a = GAMEDataManager::_dataTurret->getTurretAttr(id)) name->setString(textResource(a->name));
}

void GAMELayerPlayVictory::initAni() {
    bw::Node* node = GAMEUtility::seekNodeByName(m_rootNode, "victory_node");
    bw::Timeline* timeline = node ? bw::Timeline::of(node) : nullptr;
    if (!timeline) return;
    // Plain pointers: the timeline runs on the node and goes with it.
    timeline->setFrameEventHandler([node](const std::string& name) {
        for (const char* corner : kCorners) {
            if (name != corner) continue;
            if (auto* p = dynamic_cast<bw::ParticleSystem*>(GAMEUtility::seekNodeByName(node, corner))) {
                // Made visible and then restarted, so the burst is seen from its first particle.
                p->setVisible(true);
                p->resetSystem();
            }
        }
    });
    // "shengcheng" plays once; its end starts "xunhuan", which repeats until the layer goes.
    timeline->setAnimationEndCallback("shengcheng", [timeline] {
        timeline->playAnimation("xunhuan", true);
        // Dropped so that a corner event met in the loop cannot restart the particles on every
        // round.
        timeline->setFrameEventHandler(nullptr);
    });
    // Started last, with both handlers already in place, so no early event is missed.
    timeline->playAnimation("shengcheng", false);
}

void GAMELayerPlayVictory::leave() {
    // Once only: the result screen books the battle when it is built.
    if (m_leaving) return;
    m_leaving = true;
    GAMESceneManager::getInstance()->gotoResultScene(true);
}

void GAMELayerPlayVictory::btnOKTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) playButtonSound();
    else if (phase == bw::TouchPhase::Ended) leave();
}

void GAMELayerPlayVictory::keyProcess(bw::KeyCode key, bw::Event& event) {
    if (key == bw::KeyCode::Back) leave();
    event.stopPropagation();
}

// Hiding the advert here covers every way off the screen, so leave() need not do it.
void GAMELayerPlayVictory::exitStarted() {
    GAMELayer::exitStarted();
    GAMEAddition::getInstance()->hideNativeAD();
}
