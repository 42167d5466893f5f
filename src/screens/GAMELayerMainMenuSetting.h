// GAMELayerMainMenuSetting: the main menu's settings popup (layout "main_menu_setting_csb"): the
// music and sound switches and a close button, all wired by the layer base, and the language
// choice: each click takes the next language (or back to following the desktop), stores it and
// applies it from the next screen on.
#pragma once

#include "screens/GAMELayerPopup.h"

class GAMELayerMainMenuSetting : public GAMELayerPopup {
public:
    static bw::Rc<GAMELayerMainMenuSetting> create();
    bool init() override;

private:
    void showLanguageChoice();
    void chooseNextLanguage();
};
