// GAMELayerPlaySetting: the pause menu of a battle (layout "play_setting_csb"), opened by the
// battle's settings button and back key over the paused battle. Resume, restart in place, or save
// the battle and leave for the main menu; the music and sound switches; adverts in the pause
// rhythm. Its close button only closes it: the battle stays paused until the player resumes it.
#pragma once

#include "screens/GAMEAdvertRhythm.h"
#include "screens/GAMELayerPopup.h"

class GAMELayerPlaySetting : public GAMELayerPopup {
public:
    static bw::Rc<GAMELayerPlaySetting> create();
    bool init() override;
    void keyProcess(bw::KeyCode key, bw::Event& event) override;

    void btnResumeTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void btnRestartTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void btnSaveTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);

    static GAMEAdvertRhythm& adverts();

private:
    void resume();
    bool m_answered = false;  // one of resume, restart or save per menu
};
