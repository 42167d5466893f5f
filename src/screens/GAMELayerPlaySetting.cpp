/*
 * Builds the pause menu and carries out the one answer the player gives it. init wires the
 * layout's buttons and starts the drop-in, with the advert waiting on its end. Resume, restart and
 * save share m_answered, so the first answer shuts out the others while the panel is still moving
 * away. Each answer hides the native advert first and then acts on the battle world, if there is
 * one.
 */
#include "screens/GAMELayerPlaySetting.h"

#include "app/GAMESceneManager.h"
#include "app/GAMEUtility.h"
#include "battle/world/GAMEWorld.h"
#include "host/GAMEAddition.h"
#include "platform/ui/UiButton.h"
#include "screens/GAMELayerKeyList.h"

// One rhythm for the whole process, made at the first call, so its count carries on from one pause
// menu to the next.
GAMEAdvertRhythm& GAMELayerPlaySetting::adverts() {
    static GAMEAdvertRhythm rhythm;
    return rhythm;
}

bw::Rc<GAMELayerPlaySetting> GAMELayerPlaySetting::create() {
    auto layer = bw::makeRc<GAMELayerPlaySetting>();
    if (!layer->init()) return nullptr;
    return layer;
}

bool GAMELayerPlaySetting::init() {
    if (!GAMELayerPopup::init()) return false;
    if (!initRootNode(UI_PLAY_SETTING_CSB, true, false, false)) return false;
    initCommonCloseBtn("btn_close");
    initCommonMusicBtn("btn_music");
    initCommonSoundBtn("btn_sound");
    initCommonVolumeSlider("slider_music", true);
    initCommonVolumeSlider("slider_sound", false);
    initCommonDisplayBtns("btn_fullscreen", "btn_window_size");
    if (bw::UiButton* b = findButton("btn_resume"))
        b->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnResumeTouchEvent(s, p); });
    if (bw::UiButton* b = findButton("btn_restart"))
        b->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnRestartTouchEvent(s, p); });
    if (bw::UiButton* b = findButton("btn_save"))
        b->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnSaveTouchEvent(s, p); });
    // The list of keys, over this popup (the battle stays paused under both).
    if (bw::UiButton* keys = findButton("btn_keys")) {
        keys->setTitleText(textResource("keys_button"));
        keys->setTouchHandler([](bw::UiWidget*, bw::TouchPhase phase) {
            if (phase == bw::TouchPhase::Began) playButtonSound();
            else if (phase == bw::TouchPhase::Ended) GAMELayerKeyList::show();
        });
    }
    // Counted once while the menu is built. The callback captures the number, so it shows adverts
    // for this opening whatever is counted later.
    const int shown = adverts().countDisplay();
    // The native advert waits until the panel has dropped in, so it lands where the panel is.
    runCommonShowLayer([this, shown] { adverts().showAdverts(shown, GAMEUtility::seekNodeByName(m_rootNode, "native_panel")); });
    return true;
}

// Shared by the resume button and the back key. close() only starts the drop-out, so the battle
// runs again at once, not after the panel has gone.
void GAMELayerPlaySetting::resume() {
    if (m_answered) return;
    m_answered = true;
    GAMEAddition::getInstance()->hideNativeAD();
    close();
    // Only a battle that is there: the menu never makes one.
    if (GAMEWorld* world = GAMEWorld::existingGameWorld()) world->gameResume();
}

void GAMELayerPlaySetting::btnResumeTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) playButtonSound();
    else if (phase == bw::TouchPhase::Ended) resume();
}

void GAMELayerPlaySetting::btnRestartTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) {
        playButtonSound();
        return;
    }
    if (phase != bw::TouchPhase::Ended || m_answered) return;
    m_answered = true;
    // Holds a reference until the end of the method: close() still runs on this object after
    // gameRestart(), and takes a reference of its own only once it is called.
    bw::Rc<GAMELayerPlaySetting> keep(this);
    GAMEAddition::getInstance()->hideNativeAD();
    if (GAMEWorld* world = GAMEWorld::existingGameWorld()) world->gameRestart();
    close();
}

void GAMELayerPlaySetting::btnSaveTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) {
        playButtonSound();
        return;
    }
    // Lets through only a finished tap; a moved or cancelled touch ends here without using up the
    // answer.
    if (phase != bw::TouchPhase::Ended || m_answered) return;
    m_answered = true;
    GAMEAddition::getInstance()->hideNativeAD();
    // The save comes before the scene change, while the battle world can still be reached.
    if (GAMEWorld* world = GAMEWorld::existingGameWorld()) world->gameSave();
    GAMESceneManager::getInstance()->gotoMenuScene();
}

// The inherited back key only closes the popup, which would leave the battle paused, so here it
// resumes instead.
void GAMELayerPlaySetting::keyProcess(bw::KeyCode key, bw::Event& event) {
    if (key == bw::KeyCode::Back) resume();
    event.stopPropagation();
}
