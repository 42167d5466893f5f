#include "screens/GAMELayerMainMenu.h"

#include "app/GAMESceneManager.h"
#include "data/GAMEDataCurrency.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEResManage.h"
#include "data/GAMESoundManage.h"
#include "guidance/GAMERateSystem.h"
#include "host/GAMEAddition.h"
#include "host/GAMEFaceBook.h"
#include "platform/Log.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/UiButton.h"
#include "screens/GAMELayerCommonPopup.h"
#include "screens/GAMELayerMainMenuSetting.h"

namespace {
// Shown when the text table has no entry for the continue question.
const char* kContinueFallback = "Continue the saved battle?";
} // namespace

bw::Rc<GAMELayerMainMenu> GAMELayerMainMenu::create() {
    auto layer = bw::makeRc<GAMELayerMainMenu>();
    if (!layer->init()) return nullptr;
    return layer;
}

void GAMELayerMainMenu::prefetch(std::function<void()> ready) {
    const bw::Variant& entry = GAMEResManage::getInstance()->getResUi(UI_MAIN_MENU_CSB);
    const std::string file = entry.type() == bw::Variant::Type::String ? entry.asString() : std::string();
    if (file.empty()) {
        if (ready) ready(); // the menu reports the missing entry when it builds
        return;
    }
    bw::LayoutLoader::shared().prefetch(file, [ready = std::move(ready)](int) {
        if (ready) ready();
    });
}

void GAMELayerMainMenu::wire(const char* name, void (GAMELayerMainMenu::*handler)(bw::UiWidget*, bw::TouchPhase)) {
    if (bw::UiButton* b = findButton(name))
        b->setTouchHandler([this, handler](bw::UiWidget* s, bw::TouchPhase p) { (this->*handler)(s, p); });
    else BW_LOG_WARN("main menu: no button named \"%s\"", name);
}

bool GAMELayerMainMenu::init() {
    if (!GAMELayer::init()) return false;
    GAMESoundManage::getInstance()->playMusic(SOUND_MUSIC_MAIN_1, true);
    if (!initRootNode(UI_MAIN_MENU_CSB, true, false, false)) return false;
    initAction();
    wire("btn_play", &GAMELayerMainMenu::btnStartTouchEvent);
    wire("btn_setting", &GAMELayerMainMenu::btnSettingTouchEvent);
    wire("btn_rate", &GAMELayerMainMenu::btnRateTouchEvent);
    wire("btn_fb", &GAMELayerMainMenu::btnFbTouchEvent);
    wire("btn_rank", &GAMELayerMainMenu::btnRankTouchEvent);
    m_btnFb = findButton("btn_fb");
    // Without the host's Facebook helper the button could never work.
    if (m_btnFb && (!GAMEFaceBook::isAvailable() || GAMEFaceBook::getInstance()->isLoggedIn())) m_btnFb->setVisible(false);
    return true;
}

void GAMELayerMainMenu::keyProcess(bw::KeyCode key, bw::Event& event) {
    if (key == bw::KeyCode::Back) GAMEAddition::getInstance()->exitGame();
    event.stopPropagation();
}

void GAMELayerMainMenu::btnStartTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) {
        playButtonSound();
    } else if (phase == bw::TouchPhase::Ended) {
        GAMEDataLevel* level = GAMEDataManager::_dataLevel;
        if (level && level->hasLevelDataFile()) showContinueOffer();
        else GAMESceneManager::getInstance()->gotoSelectScene();
    }
}

void GAMELayerMainMenu::showContinueOffer() {
    const bw::Variant& text = GAMEResManage::getInstance()->getResText("continue_game_popup_text");
    std::string question = text.type() == bw::Variant::Type::String ? text.asString() : std::string();
    if (question.empty()) question = kContinueFallback;
    auto popup = GAMELayerCommonPopup::create(
        question, [] { GAMESceneManager::getInstance()->gotoLoadingScene(); },
        [] {
            GAMESceneManager::getInstance()->gotoSelectScene();
            if (GAMEDataLevel* level = GAMEDataManager::_dataLevel) level->removeLevelDataFile();
        });
    if (popup) GAMELayerPopup::pushLayerPopup(popup.get());
}

void GAMELayerMainMenu::btnSettingTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) {
        playButtonSound();
    } else if (phase == bw::TouchPhase::Ended) {
        if (auto popup = GAMELayerMainMenuSetting::create()) GAMELayerPopup::pushLayerPopup(popup.get());
    }
}

void GAMELayerMainMenu::btnRateTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) playButtonSound();
    else if (phase == bw::TouchPhase::Ended) GAMERateSystem::getInstance()->gotoRate();
}

void GAMELayerMainMenu::btnRankTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) playButtonSound();
    else if (phase == bw::TouchPhase::Ended) GAMEAddition::getInstance()->showLeaderBoard();
}

void GAMELayerMainMenu::btnFbTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) {
        playButtonSound();
    } else if (phase == bw::TouchPhase::Ended) {
        // The report may arrive after the menu has gone; the reference keeps it valid until then.
        bw::Rc<GAMELayerMainMenu> self(this);
        GAMEFaceBook::getInstance()->login([self](int result, const std::string&) { self->loginFinished(result); });
    }
}

void GAMELayerMainMenu::loginFinished(int result) {
    if (result != 0) return;
    // The login time is stored after this call-back, so "today" still means an earlier login.
    if (!GAMEFaceBook::getInstance()->hasLoggedInToday()) {
        if (GAMEDataCurrency* currency = GAMEDataManager::_dataCurrency)
            currency->setGoldsNum(currency->getGoldsNum() + kDailyLoginGold);
    }
    if (m_btnFb) m_btnFb->setVisible(false);
}
