// GAMELayerPlayVictory: the layer the battle puts over itself when it is won (layout
// "play_victory_csb"): the win music and animation with its corner effects, the adverts of the
// victory rhythm, and the turret a first win of the level grants, unlocked here, before the
// result screen opens the next level (the grant depends on the level still being the newest).
// OK or the back key goes on to the result screen.
#pragma once

#include "screens/GAMEAdvertRhythm.h"
#include "screens/GAMELayer.h"

class GAMELayerPlayVictory : public GAMELayer {
public:
    static bw::Rc<GAMELayerPlayVictory> create();
    bool init() override;
    void initAni();
    void keyProcess(bw::KeyCode key, bw::Event& event) override;
    void exitStarted() override;
    void btnOKTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);

    // The turret unlocked by this win, or -1.
    int unlockedTurretId() const { return m_unlockedTurret; }
    static GAMEAdvertRhythm& adverts();

private:
    void showUnlockedTurret(int id);
    void leave();
    int m_unlockedTurret = -1;
    bool m_leaving = false;
};
