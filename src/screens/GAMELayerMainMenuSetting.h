// GAMELayerMainMenuSetting: the main menu's settings popup (layout "main_menu_setting_csb"): the
// music and sound switches and a close button, all wired by the layer base.
#pragma once

#include "screens/GAMELayerPopup.h"

class GAMELayerMainMenuSetting : public GAMELayerPopup {
public:
    static bw::Rc<GAMELayerMainMenuSetting> create();
    bool init() override;
};
