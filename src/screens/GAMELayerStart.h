// GAMELayerStart: the first screen. No layout; 0.1 s after it starts it moves on to the main menu,
// or later when the menu's pictures, decoding on the texture workers meanwhile, are not ready yet
// (at most kMenuWaitLimit seconds; the menu then loads what is missing itself).
#pragma once

#include "screens/GAMELayer.h"

class GAMELayerStart : public GAMELayer {
public:
    static constexpr float kMenuDelay = 0.1f;
    static constexpr float kMenuWaitLimit = 3.0f;

    static bw::Rc<GAMELayerStart> create();
    bool init() override;

private:
    float m_elapsed = 0;
};
