// GAMELayerStart: the first screen. No layout; 0.1 s after it starts it moves on to the main menu.
#pragma once

#include "screens/GAMELayer.h"

class GAMELayerStart : public GAMELayer {
public:
    static bw::Rc<GAMELayerStart> create();
    bool init() override;
};
