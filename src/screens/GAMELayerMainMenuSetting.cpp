#include "screens/GAMELayerMainMenuSetting.h"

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
    runCommonShowLayer({});
    return true;
}
