/*
 * Wires two buttons that click on touch-down and act on release. Both answers end in close(),
 * which goes through the popup stack when the popup is in it.
 */
#include "screens/GAMELayerRate.h"

#include "guidance/GAMERateSystem.h"
#include "platform/ui/UiButton.h"

bw::Rc<GAMELayerRate> GAMELayerRate::create() {
    auto layer = bw::makeRc<GAMELayerRate>();
    if (!layer->init()) return nullptr;
    return layer;
}

bool GAMELayerRate::init() {
    if (!GAMELayerPopup::init()) return false;
    if (!initRootNode(UI_RATE_CSB, true, false, false)) return false;
    if (bw::UiButton* b = findButton("btn_ok"))
        b->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnRateTouchEvent(s, p); });
    if (bw::UiButton* b = findButton("btn_cancel"))
        b->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnLaterTouchEvent(s, p); });
    // The popup has no scene yet, so this only places the panel above the screen and queues its
    // drop, which runs once the popup is on the running scene.
    runCommonShowLayer({});
    return true;
}

void GAMELayerRate::btnRateTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) {
        playButtonSound();
    } else if (phase == bw::TouchPhase::Ended) {
        GAMERateSystem::getInstance()->gotoRate();
        close();
    }
}

void GAMELayerRate::btnLaterTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) playButtonSound();
    else if (phase == bw::TouchPhase::Ended) close();
}
