#include "screens/GAMELayerMainMenuSetting.h"

#include "platform/ui/UiButton.h"
#include "screens/GAMELayerKeyList.h"

bw::Rc<GAMELayerMainMenuSetting> GAMELayerMainMenuSetting::create() {
    auto layer = bw::makeRc<GAMELayerMainMenuSetting>();
    if (!layer->init()) return nullptr;
    return layer;
}

bool GAMELayerMainMenuSetting::init() {
    if (!GAMELayerPopup::init()) return false;
    if (!initRootNode(UI_MAIN_MENU_SETTING_CSB, true, false, false)) return false;
    initCommonCloseBtn("btn_close");
    initCommonMusicBtn("btn_music");
    initCommonSoundBtn("btn_sound");
    initCommonVolumeSlider("slider_music", true);
    initCommonVolumeSlider("slider_sound", false);
    initCommonDisplayBtns("btn_fullscreen", "btn_window_size");
    // The list of keys, over this popup.
    if (bw::UiButton* keys = findButton("btn_keys")) {
        keys->setTitleText(textResource("keys_button"));
        keys->setTouchHandler([](bw::UiWidget*, bw::TouchPhase phase) {
            if (phase == bw::TouchPhase::Began) playButtonSound();
            else if (phase == bw::TouchPhase::Ended) GAMELayerKeyList::show();
        });
    }
    runCommonShowLayer({});
    return true;
}
