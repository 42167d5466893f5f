/*
 * Starts a Facebook login from a button and pays gold when it succeeds. The login reports back
 * later through loginFinished(), which may find the popup closed, so two flags decide whether a
 * report still counts. A failed login leaves the popup open for another try.
 */
#include "screens/GAMELayerConnectFb.h"

#include "data/GAMEDataCurrency.h"
#include "data/GAMEDataManager.h"
#include "host/GAMEFaceBook.h"
#include "platform/ui/UiButton.h"
#include "screens/GAMELayerCommonPopup.h"

bw::Rc<GAMELayerConnectFb> GAMELayerConnectFb::create() {
    auto layer = bw::makeRc<GAMELayerConnectFb>();
    if (!layer->init()) return nullptr;
    return layer;
}

bool GAMELayerConnectFb::init() {
    if (!GAMELayerPopup::init()) return false;
    if (!initRootNode(UI_FB_CONNECT_CSB, true, false, false)) return false;
    initCommonCloseBtn("btn_close");
    if (bw::UiButton* b = findButton("btn_fb"))
        b->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnFbTouchEvent(s, p); });
    runCommonShowLayer({});
    return true;
}

void GAMELayerConnectFb::btnFbTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) {
        playButtonSound();
    } else if (phase == bw::TouchPhase::Ended) {
        // The report may come after the popup has gone; the reference keeps it valid until then.
        bw::Rc<GAMELayerConnectFb> self(this);
        GAMEFaceBook::getInstance()->login([self](int result, const std::string&) { self->loginFinished(result); });
    }
}

void GAMELayerConnectFb::close() {
    // Marked before the base class closes the popup, so reports from here on are ignored.
    m_closed = true;
    GAMELayerPopup::close();
}

void GAMELayerConnectFb::loginFinished(int result) {
    // Several taps can start several logins; only the first success pays.
    if (m_rewarded || m_closed) return;
    if (result == 0) {
        m_rewarded = true;
        // 100 gold becomes 125. Without currency data nothing is paid, but the popup still closes.
        if (GAMEDataCurrency* currency = GAMEDataManager::_dataCurrency)
            currency->setGoldsNum(currency->getGoldsNum() + kLoginRewardGold);
        close();
        return;
    }
    if (auto message = GAMELayerCommonPopup::create(kConnectionError, {}, {}))
        GAMELayerPopup::pushLayerPopup(message.get());
}
