/*
 * Shows a message and passes the player's answer on to the creator's call-backs. OK, Cancel and
 * the back key all end in answer(), which accepts the first one, runs its call-back if there is
 * one and then closes the popup. Button handlers play the sound on Began and act on Ended.
 */
#include "screens/GAMELayerCommonPopup.h"

#include "app/GAMEUtility.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiText.h"

bw::Rc<GAMELayerCommonPopup> GAMELayerCommonPopup::create(const std::string& text, CallBack okCallBack,
                                                          CallBack cancelCallBack) {
    auto popup = bw::makeRc<GAMELayerCommonPopup>();
    if (!popup->init(text, std::move(okCallBack), std::move(cancelCallBack))) return nullptr;
    return popup;
}

void GAMELayerCommonPopup::pushTextPopup(const std::string& textKey) {
    std::string text = textResource(textKey);
    if (auto popup = create(text.empty() ? textKey : text, {}, {})) pushLayerPopup(popup.get());
}

bool GAMELayerCommonPopup::init(const std::string& text, CallBack okCallBack, CallBack cancelCallBack) {
    // Text and call-backs are stored first, because the label and the handlers below use them.
    m_text = text;
    m_okCallBack = std::move(okCallBack);
    m_cancelCallBack = std::move(cancelCallBack);
    if (!initRootNode(UI_UI_COMMON_CSB, true, false, false)) return false;
    m_btnOK = findButton("btn_ok");
    m_btnCancel = findButton("btn_cancel");
    if (m_btnOK) m_btnOK->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnOKTouchEvent(s, p); });
    if (m_btnCancel)
        m_btnCancel->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnCancelTouchEvent(s, p); });
    if (auto* label = dynamic_cast<bw::UiText*>(GAMEUtility::seekNodeByName(m_rootNode, "text")))
        label->setString(m_text);
    runCommonShowLayer({});
    return true;
}

// One answer per popup: a second tap while the panel drops out must not run a call-back twice.
void GAMELayerCommonPopup::answer(const CallBack& callBack) {
    if (m_answered) return;
    // Set before the call-back runs, so a call-back that leads back into answer() returns at once.
    m_answered = true;
    // `callBack` refers to a member of this popup, so the reference also keeps the running
    // function alive until close() has been called.
    bw::Rc<GAMELayerCommonPopup> keep(this);  // the call-back may change the screen
    if (callBack) callBack();
    close();
}

void GAMELayerCommonPopup::btnOKTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) playButtonSound();
    else if (phase == bw::TouchPhase::Ended) answer(m_okCallBack);
}

void GAMELayerCommonPopup::btnCancelTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) playButtonSound();
    else if (phase == bw::TouchPhase::Ended) answer(m_cancelCallBack);
}

void GAMELayerCommonPopup::keyProcess(bw::KeyCode key, bw::Event& event) {
    // Shares the once-only guard with the buttons, so Back after a tap does nothing more.
    if (key == bw::KeyCode::Back) answer(m_cancelCallBack);
    event.stopPropagation();
}
