/*
 * Builds the defeat layer, starts its music, counts the showing for the advert rhythm and plays
 * the timeline, whose "particle" frame event sets off the effects. OK and the back key both end in
 * leave(), which goes to the result scene as a loss. The native advert is taken down when the
 * layer starts to exit.
 */
#include "screens/GAMELayerPlayDefeat.h"

#include "app/GAMESceneManager.h"
#include "app/GAMEUtility.h"
#include "data/GAMESoundManage.h"
#include "host/GAMEAddition.h"
#include "platform/ParticleSystem.h"
#include "platform/ui/Timeline.h"
#include "platform/ui/UiButton.h"

GAMEAdvertRhythm& GAMELayerPlayDefeat::adverts() {
    // One rhythm lives as long as the program, so the count carries on from one defeat layer to
    // the next.
    static GAMEAdvertRhythm rhythm;
    return rhythm;
}

bw::Rc<GAMELayerPlayDefeat> GAMELayerPlayDefeat::create() {
    auto layer = bw::makeRc<GAMELayerPlayDefeat>();
    if (!layer->init()) return nullptr;
    return layer;
}

bool GAMELayerPlayDefeat::init() {
    if (!GAMELayer::init()) return false;
    m_isOverlay = true;
    if (!initRootNode(UI_PLAY_DEFEAT_CSB, true, false, false)) return false;
    GAMESoundManage::getInstance()->playMusic(SOUND_MUSIC_LOSE, false);
    if (bw::UiButton* b = findButton("btn_ok"))
        b->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnOKTouchEvent(s, p); });
    const int shown = adverts().countDisplay();
    adverts().showAdverts(shown, GAMEUtility::seekNodeByName(m_rootNode, "native_panel"));
    initAni();
    return true;
}

void GAMELayerPlayDefeat::initAni() {
    bw::Node* node = GAMEUtility::seekNodeByName(m_rootNode, "defeat_node");
    bw::Timeline* timeline = node ? bw::Timeline::of(node) : nullptr;
    if (!timeline) return;
    // The handler is set before play() so that no frame event can pass unheard. A missing effect
    // node, or one that is not a particle system, fails the cast and is skipped.
    timeline->setFrameEventHandler([node](const std::string& name) {
        if (name != "particle") return;
        for (const char* effect : {"yanwu", "boli"}) {
            if (auto* p = dynamic_cast<bw::ParticleSystem*>(GAMEUtility::seekNodeByName(node, effect))) {
                p->setVisible(true);
                p->resetSystem();
            }
        }
    });
    timeline->play(0, false);
}

void GAMELayerPlayDefeat::leave() {
    // Once only: the result screen books the battle when it is built.
    if (m_leaving) return;
    m_leaving = true;
    GAMESceneManager::getInstance()->gotoResultScene(false);
}

void GAMELayerPlayDefeat::btnOKTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) playButtonSound();
    else if (phase == bw::TouchPhase::Ended) leave();
}

void GAMELayerPlayDefeat::keyProcess(bw::KeyCode key, bw::Event& event) {
    if (key == bw::KeyCode::Back) leave();
    event.stopPropagation();
}

void GAMELayerPlayDefeat::exitStarted() {
    GAMELayer::exitStarted();
    // Hiding it here covers each way the layer can leave the scene, not just OK and back.
    GAMEAddition::getInstance()->hideNativeAD();
}
