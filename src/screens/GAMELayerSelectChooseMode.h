// GAMELayerSelectChooseMode: the difficulty popup of the level select (layout
// "select_choose_mode_csb"): the chosen level's number, wave count, best score and map thumbnail,
// and Casual, Tough and Heroic, each of which stores the difficulty and goes on to the turret
// choice. Closing it leaves the level select as it was.
#pragma once

#include "screens/GAMELayerPopup.h"

class GAMELayerSelectChooseMode : public GAMELayerPopup {
public:
    static constexpr float kThumbnailScale = 0.29f;
    static constexpr float kThumbnailCropWidth = 1300;
    static constexpr float kThumbnailCropHeight = 750;

    static bw::Rc<GAMELayerSelectChooseMode> create();
    bool init() override;
    void initUI();

    void btnCasualTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void btnToughTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void btnHeroicTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);

private:
    void choose(bw::TouchPhase phase, int difficulty);
};
