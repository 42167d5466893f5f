// GAMELayerConnectFb: the popup that asks the player to connect with Facebook (layout
// "fb_connect_csb"). A successful login from here always pays 25 gold and closes the popup; a
// failed one shows "Connection error!" over it. A report that comes after the player closed the
// popup (button or back key) pays nothing and shows nothing. Needs the host's Facebook helper to do anything.
#pragma once

#include "screens/GAMELayerPopup.h"

class GAMELayerConnectFb : public GAMELayerPopup {
public:
    static constexpr int kLoginRewardGold = 25;
    static constexpr const char* kConnectionError = "Connection error!";

    static bw::Rc<GAMELayerConnectFb> create();
    bool init() override;
    void btnFbTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    // The login report (result 0 is success). Once the popup is closed a report does nothing.
    void loginFinished(int result);
    void close() override;

private:
    bool m_rewarded = false;  // a late second report must not pay again or close a closed popup
    bool m_closed = false;
};
