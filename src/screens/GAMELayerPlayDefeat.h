// GAMELayerPlayDefeat: the layer the battle puts over itself when it is lost (layout
// "play_defeat_csb"): the lose music and animation with its smoke and glass, and the adverts of
// the defeat rhythm. OK or the back key goes on to the result screen.
#pragma once

#include "screens/GAMEAdvertRhythm.h"
#include "screens/GAMELayer.h"

class GAMELayerPlayDefeat : public GAMELayer {
public:
    static bw::Rc<GAMELayerPlayDefeat> create();
    bool init() override;
    void initAni();
    void keyProcess(bw::KeyCode key, bw::Event& event) override;
    void exitStarted() override;
    void btnOKTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);

    static GAMEAdvertRhythm& adverts();

private:
    void leave();
    bool m_leaving = false;
};
