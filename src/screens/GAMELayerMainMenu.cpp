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
#include "app/GAMEUtility.h"
#include "platform/Actions.h"
#include "platform/GraphicsContext.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/UiButton.h"
#include "screens/GAMELayerCommonPopup.h"
#include "screens/GAMELayerMainMenuSetting.h"

#include <cstdio>
#include <iterator>
#include <vector>

namespace {
// Shown when the text table has no entry for the continue question.
const char* kContinueFallback = "Continue the saved battle?";
// The round buttons along the bottom, left to right, and the gap between their centres.
const char* const kBottomRow[] = {"btn_setting", "btn_rate", "btn_fb", "btn_rank"};
constexpr float kBottomRowGap = 106.0f;
} // namespace

bw::Rc<GAMELayerMainMenu> GAMELayerMainMenu::create() {
    auto layer = bw::makeRc<GAMELayerMainMenu>();
    if (!layer->init()) return nullptr;
    return layer;
}

void GAMELayerMainMenu::prefetch(std::function<void()> ready) { prefetchLayout(UI_MAIN_MENU_CSB, std::move(ready)); }

void GAMELayerMainMenu::wire(const char* name, void (GAMELayerMainMenu::*handler)(bw::UiWidget*, bw::TouchPhase)) {
    if (bw::UiButton* b = findButton(name))
        b->setTouchHandler([this, handler](bw::UiWidget* s, bw::TouchPhase p) { (this->*handler)(s, p); });
    else BW_LOG_WARN("main menu: no button named \"%s\"", name);
}

bool GAMELayerMainMenu::init() {
    if (!GAMELayer::init()) return false;
    GAMESoundManage::getInstance()->playMusic(SOUND_MUSIC_MAIN_1, true);
    if (!initRootNode(UI_MAIN_MENU_CSB, true, false, false)) return false;
    // Play leads to the level select: its pictures decode while the player looks at the menu.
    prefetchNext(UI_SELECT_CSB);
    initAction();
    wire("btn_play", &GAMELayerMainMenu::btnStartTouchEvent);
    wire("btn_setting", &GAMELayerMainMenu::btnSettingTouchEvent);
    wire("btn_rate", &GAMELayerMainMenu::btnRateTouchEvent);
    wire("btn_fb", &GAMELayerMainMenu::btnFbTouchEvent);
    wire("btn_rank", &GAMELayerMainMenu::btnRankTouchEvent);
    m_btnFb = findButton("btn_fb");
    // Rating needs a store page; a host without one (the desktop) offers no button for it.
    if (bw::Node* rateButton = findButton("btn_rate"); rateButton && !GAMERateSystem::hasStorePage())
        rateButton->setVisible(false);
    // Without the host's Facebook helper the button could never work.
    if (m_btnFb && (!GAMEFaceBook::isAvailable() || GAMEFaceBook::getInstance()->isLoggedIn())) m_btnFb->setVisible(false);
    arrangeBottomRow();
    addHillSwarm();
    return true;
}

// The shown round buttons sit side by side, centred in their row, whether or not the Facebook
// button is there.
void GAMELayerMainMenu::arrangeBottomRow() {
    std::vector<bw::Node*> shown;
    for (const char* name : kBottomRow)
        if (bw::UiButton* b = findButton(name); b && b->isVisible()) shown.push_back(b);
    if (shown.empty()) return;
    bw::Node* row = shown.front()->parent();
    if (!row) return;
    const float centre = row->contentSize().width / 2;
    for (size_t i = 0; i < shown.size(); ++i) {
        const float offset = (static_cast<float>(i) - static_cast<float>(shown.size() - 1) / 2) * kBottomRowGap;
        shown[i]->setPosition(centre + offset, shown[i]->position().y);
    }
}

// Columns of the swarm marching along the far hills of the backdrop: small walking enemies of the
// first battle sheet (the layout loads it). The backdrop's wall turrets stand in front of the
// hills, so each column keeps to a stretch between them, fading out at its end and in at its start.
void GAMELayerMainMenu::addHillSwarm() {
    bw::Node* backdrop = GAMEUtility::seekNodeByName(m_rootNode, "main_bg");
    bw::GraphicsContext* g = bw::GraphicsContext::current();
    if (!backdrop || !g) return;
    static const int kinds[] = {14, 15, 14, 16, 19, 14, 17, 15, 18, 14, 16, 15};
    // stretches of the picture's width clear of the two turrets (at 30 % and 70 %)
    static const float stretches[3][2] = {{0.0f, 0.24f}, {0.36f, 0.64f}, {0.76f, 1.0f}};
    const bw::Size area = backdrop->contentSize();
    for (size_t i = 0; i < std::size(kinds); ++i) {
        bw::FrameList walk;
        walk.delayPerFrame = 0.11f;
        bw::SpriteFramePtr first;
        for (int f = 1; f <= 4; ++f) {
            char name[48];
            std::snprintf(name, sizeof name, "e%03d_move_left_%d.png", kinds[i], f);
            if (bw::SpriteFramePtr frame = g->frames().find(name)) {
                if (!first) first = frame;
                walk.frames.push_back(frame);
            }
        }
        if (!first) return;  // without the sheet, no swarm
        const float* stretch = stretches[i % 3];
        const float left = area.width * stretch[0] + 12, right = area.width * stretch[1] - 12;
        const float x = left + (right - left) * static_cast<float>((i * 5) % 4 + 0.5f) / 4.0f;
        const float y = area.height * (0.455f + 0.03f * static_cast<float>((i * 7) % 5) / 4.0f);
        const float speed = 12.0f + 3.0f * static_cast<float>((i * 5) % 4);
        auto bug = bw::Sprite::createWithFrame(first);
        bug->setPosition(x, y);
        bug->setScale(0.3f);
        backdrop->addChild(bug);
        bug->runAction(bw::LoopForever::create(bw::FramePlayer::create(walk)));
        bw::Sprite* raw = bug.get();
        auto laps = [raw, left, right, y, speed] {
            raw->runAction(bw::LoopForever::create(bw::Chain::create(
                {bw::Invoke::create([raw, right, y] { raw->setPosition(right, y); }), bw::OpacityTo::fadeIn(0.6f),
                 bw::GlideTo::create((right - left) / speed, bw::Vec2(left, y)), bw::OpacityTo::fadeOut(0.6f)})));
        };
        bug->runAction(bw::Chain::create(
            {bw::GlideTo::create((x - left) / speed, bw::Vec2(left, y)), bw::OpacityTo::fadeOut(0.6f), bw::Invoke::create(laps)}));
    }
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
    if (question.empty()) question = GAMEResManage::getInstance()->getLabel(kContinueFallback);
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
