/*
 * Leaves most of the popup's controls to shared helpers of its base classes and itself handles the
 * key list and language buttons. The language choice is kept in GAMELanguage and not in a member:
 * chooseNextLanguage stores the new code, applies it and then has showLanguageChoice read it back
 * for the button's title. An empty code is what gets stored for Automatic.
 */
#include "screens/GAMELayerMainMenuSetting.h"

#include "data/GAMELanguage.h"
#include "data/GAMEResManage.h"
#include "platform/Log.h"
#include "platform/ui/UiButton.h"
#include "screens/GAMELayerKeyList.h"

#include <cstdlib>

bw::Rc<GAMELayerMainMenuSetting> GAMELayerMainMenuSetting::create() {
    auto layer = bw::makeRc<GAMELayerMainMenuSetting>();
    if (!layer->init()) return nullptr;
    return layer;
}

bool GAMELayerMainMenuSetting::init() {
    if (!GAMELayerPopup::init()) return false;
    if (!initRootNode(UI_MAIN_MENU_SETTING_CSB, true, false, false)) return false;
    initCommonCloseBtn("btn_close");
    initCommonMusicBtn("btn_music");
    initCommonSoundBtn("btn_sound");
    initCommonVolumeSlider("slider_music", true);
    initCommonVolumeSlider("slider_sound", false);
    initCommonDisplayBtns("btn_fullscreen", "btn_window_size");
    // The list of keys, over this popup.
    if (bw::UiButton* keys = findButton("btn_keys")) {
        keys->setTitleText(textResource("keys_button"));
        keys->setTouchHandler([](bw::UiWidget*, bw::TouchPhase phase) {
            if (phase == bw::TouchPhase::Began) playButtonSound();
            else if (phase == bw::TouchPhase::Ended) GAMELayerKeyList::show();
        });
    }
    if (bw::UiButton* language = findButton("btn_language")) {
        language->setTouchHandler([this](bw::UiWidget*, bw::TouchPhase phase) {
            if (phase == bw::TouchPhase::Began) playButtonSound();
            else if (phase == bw::TouchPhase::Ended) chooseNextLanguage();
        });
        showLanguageChoice();
    }
    runCommonShowLayer({});
    return true;
}

void GAMELayerMainMenuSetting::showLanguageChoice() {
    bw::UiButton* button = findButton("btn_language");
    if (!button) return;
    // No match for the stored code means Automatic. A language is titled with its own native name,
    // so only "Automatic" goes through the label table.
    const GAMELanguage::Info* chosen = GAMELanguage::byCode(GAMELanguage::storedChoice());
    button->setTitleText(chosen ? chosen->nativeName : GAMEResManage::getInstance()->getLabel("Automatic"));
}

void GAMELayerMainMenuSetting::chooseNextLanguage() {
    // Automatic, then every language in order, then Automatic again.
    const auto& all = GAMELanguage::all();
    // The comparison and the step below work on addresses, so byCode must return an element of
    // all() and the elements must lie side by side. With languages A, B and C the clicks give A,
    // B, C, then empty.
    const GAMELanguage::Info* chosen = GAMELanguage::byCode(GAMELanguage::storedChoice());
    std::string next;
    // Needs at least one language in the table.
    if (!chosen) next = all.front().code;
    else if (chosen != &all.back()) next = (chosen + 1)->code;
    GAMELanguage::storeChoice(next);
    // Automatic is resolved from the environment only for applying; the stored code stays empty,
    // so the choice goes on following the locale.
    std::string code = next.empty() ? GAMELanguage::fromLocale([](const char* n) { return std::getenv(n); }) : next;
    BW_LOG_INFO("language chosen: %s", GAMELanguage::apply(code).c_str());
    showLanguageChoice();
}
