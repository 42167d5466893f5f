// GAMELayerCommonPopup: the message popup of layout "ui_common_csb": one text, an OK and a Cancel
// button, each with an optional call-back that runs before the popup drops out. The back key acts
// as Cancel. Shown by its creator through GAMELayerPopup::pushLayerPopup.
#pragma once

#include <string>

#include "screens/GAMELayerPopup.h"

namespace bw {
class UiButton;
}

class GAMELayerCommonPopup : public GAMELayerPopup {
public:
    static bw::Rc<GAMELayerCommonPopup> create(const std::string& text, CallBack okCallBack, CallBack cancelCallBack);
    // Shows the text resource `textKey` (the key itself when the table lacks it) with no
    // call-backs, over whatever popup is on top: the screens' "not enough gold" style messages.
    static void pushTextPopup(const std::string& textKey);
    using GAMELayerPopup::init;
    bool init(const std::string& text, CallBack okCallBack, CallBack cancelCallBack);

    void keyProcess(bw::KeyCode key, bw::Event& event) override;
    void btnOKTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void btnCancelTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void bgShowCallBack() {}

    bw::UiButton* m_btnOK = nullptr;
    bw::UiButton* m_btnCancel = nullptr;
    CallBack m_okCallBack;
    CallBack m_cancelCallBack;
    std::string m_text;

private:
    void answer(const CallBack& callBack);
    bool m_answered = false;
};
