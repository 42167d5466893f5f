// GAMELayerMainMenu: the main menu (layout "main_menu_csb") with the menu music: play (or offer
// to continue a saved battle), settings, rate, Facebook login (hidden while logged in and on hosts
// without Facebook; the first login of a day pays 25 gold) and leaderboards. The back key quits.
#pragma once

#include <functional>

#include "screens/GAMELayer.h"

class GAMELayerMainMenu : public GAMELayer {
public:
    static constexpr int kDailyLoginGold = 25;

    static bw::Rc<GAMELayerMainMenu> create();
    // Decodes the menu's pictures off the frame thread; ready runs on the frame thread once they
    // are in the texture cache (also when some failed: the menu logs those as it builds).
    static void prefetch(std::function<void()> ready);
    bool init() override;
    void initAction() {}
    void keyProcess(bw::KeyCode key, bw::Event& event) override;

    void btnStartTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void btnSettingTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void btnRateTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void btnFbTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void btnRankTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    // The login report (result 0 is success).
    void loginFinished(int result);

private:
    void showContinueOffer();
    void arrangeBottomRow();
    void addHillSwarm();
    void wire(const char* name, void (GAMELayerMainMenu::*handler)(bw::UiWidget*, bw::TouchPhase));
    bw::Node* m_btnFb = nullptr;
};
