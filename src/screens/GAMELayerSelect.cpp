/*
 * Sets up the level map and turns taps on it into a chosen level. `init` loads the layout, then
 * finds the page view, scales it to the screen and fills its slots, all before the arrows are
 * judged, since that needs the page in view. The slot's tag carries the zero-based level index
 * through touch, map decoding and `setCurrLevel`; the difficulty popup then reads the level back
 * from the shared `_dataLevel`. `m_pageView` is non-null once `init` has succeeded, while the
 * arrow and video buttons may be missing from the layout and are checked for null where they are
 * used.
 */
#include "screens/GAMELayerSelect.h"

#include <algorithm>
#include <cstdio>

#include "app/GAMESceneManager.h"
#include "app/GAMEUtility.h"
#include "data/GAMEDataCurrency.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataStar.h"
#include "data/GAMEResManage.h"
#include "data/GAMESoundManage.h"
#include "guidance/GAMERateSystem.h"
#include "host/GAMEAddition.h"
#include "host/GAMEFaceBook.h"
#include "platform/Actions.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiPageView.h"
#include "screens/GAMELayerCommonPopup.h"
#include "screens/GAMELayerConnectFb.h"
#include "screens/GAMELayerSelectChooseMode.h"

bw::Rc<GAMELayerSelect> GAMELayerSelect::create() {
    auto layer = bw::makeRc<GAMELayerSelect>();
    if (!layer->init()) return nullptr;
    return layer;
}

// Ties a layout button to a member handler through a lambda that holds a bare `this`. A missing
// button is only logged, so the rest of the screen still opens.
void GAMELayerSelect::wire(const char* name, void (GAMELayerSelect::*handler)(bw::UiWidget*, bw::TouchPhase)) {
    if (bw::UiButton* b = findButton(name))
        b->setTouchHandler([this, handler](bw::UiWidget* s, bw::TouchPhase p) { (this->*handler)(s, p); });
    else BW_LOG_WARN("level select: no button named \"%s\"", name);
}

// Fails when the base layer, the layout or the page view is missing, which `create` turns into a
// null pointer. Missing buttons and missing save data do not fail it.
bool GAMELayerSelect::init() {
    if (!GAMELayer::init()) return false;
    GAMESoundManage::getInstance()->playMusic(SOUND_MUSIC_MAIN_1, true);
    if (!initRootNode(UI_SELECT_CSB, true, false, false)) return false;
    initCommonTopBar();
    wire("btn_shop", &GAMELayerSelect::btnShopTouchEvent);
    wire("btn_back", &GAMELayerSelect::btnBackTouchEvent);
    wire("btn_video", &GAMELayerSelect::btnVideoTouchEvent);
    m_btnVideo = findButton("btn_video");
    if (m_btnVideo && !GAMEAddition::getInstance()->isCanShowVideoAd()) m_btnVideo->setVisible(false);
    wire("btn_left", &GAMELayerSelect::btnLeftTouchEvent);
    wire("btn_right", &GAMELayerSelect::btnRightTouchEvent);
    m_btnLeft = findButton("btn_left");
    m_btnRight = findButton("btn_right");
    m_pageView = dynamic_cast<bw::UiPageView*>(GAMEUtility::seekNodeByName(m_rootNode, "page_view"));
    if (!m_pageView) {
        BW_LOG_ERROR("level select: the layout has no page view \"page_view\"");
        return false;
    }
    m_pageView->setPageTurnedHandler([this](bw::UiPageView* sender) { pageEventListener(sender); });
    // The map fills the screen at any aspect.
    const PagePlace place = pageViewPlace(m_rootNode->contentSize(), m_pageView->contentSize());
    m_pageView->setScale(place.scale);
    m_pageView->setPosition(place.origin);
    m_pageView->setArrowsShown(false);  // the screen has its own
    // Has to run before `judgeLeftRightBtn`, because it picks the opening page and the arrows are
    // enabled by that page.
    initLevelButtons();
    judgeLeftRightBtn();
    // A level tapped opens the difficulty popup with the level's map: both decode while the
    // player looks (the newest level's map now, a tapped level's as the finger goes down).
    prefetchNext(UI_SELECT_CHOOSE_MODE_CSB);
    // The unlocked count is one-based and map names are looked up by zero-based index: with 5
    // levels unlocked this decodes the map of index 4.
    if (const GAMEDataLevel* level = GAMEDataManager::_dataLevel)
        prefetchPicture(GAMEDataLevel::getLevelMapName(level->getUnlockedLevels() - 1));
    return true;
}

// Names in the layout count from 1 and tags from 0, so "level1" carries tag 0. A slot missing from
// the layout is logged and skipped. Without level data one level counts as unlocked, and without
// star data no stars are drawn.
void GAMELayerSelect::initLevelButtons() {
    const GAMEDataLevel* level = GAMEDataManager::_dataLevel;
    const GAMEDataStar* stars = GAMEDataManager::_dataStar;
    const int unlocked = level ? level->getUnlockedLevels() : 1;
    // Opens on the page of the newest level. Taking 1 off first keeps a full page in place: 12
    // unlocked gives 11 / 12 = page 0, 13 gives 12 / 12 = page 1.
    m_pageView->setCurrentPage((unlocked - 1) / kLevelsPerPage);
    for (int i = 0; i < GAMEDataLevel::kLevelCount; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "level%d", i + 1);
        auto* button = dynamic_cast<bw::UiButton*>(GAMEUtility::seekNodeByName(m_pageView, name));
        if (!button) {
            BW_LOG_WARN("level select: no level button \"%s\"", name);
            continue;
        }
        button->setTag(i);
        if (i < unlocked) {
            button->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnLevelTouchEvent(s, p); });
            drawLevelStar(stars ? stars->getLevelStarNum(i) : 0, button);
            if (i == unlocked - 1) {
                const bw::Variant& file = GAMEResManage::getInstance()->getResUi(UI_SELECT_QIZI_CSB);
                if (auto flag = GAMEUtility::runCommonActionTimeLine(file.asString(), true)) {
                    const bw::Size s = button->contentSize();
                    flag->setPosition(s.width * 0.5f - 15, s.height - 10);
                    button->addChild(flag, -1);
                }
            }
        } else {
            // A locked slot swaps its picture and is not given the level handler, so
            // `setCurrLevel` is not reached with a locked index from here.
            button->setImages(kLockedFrame, kLockedFrame, "");
            button->setTouchHandler(nullptr);
        }
    }
}

GAMELayerSelect::PagePlace GAMELayerSelect::pageViewPlace(bw::Size visible, bw::Size page) {
    if (page.width <= 0 || page.height <= 0) return {1, {0, 0}};
    // Between the bars, beside the arrows.
    const float betweenTall = visible.height - kTopBarHeight - kBottomBarHeight;
    const float between = std::min((visible.width - 2 * kSideMargin) / page.width, betweenTall / page.height);
    // Down to the bottom edge, clear of the buttons in the bottom corners (wide screens gain).
    const float downTall = visible.height - kTopBarHeight - kBottomEdge;
    const float down = std::min((visible.width - 2 * kCornerWidth) / page.width, downTall / page.height);
    const bool useDown = down > between;
    // The floor keeps the scale positive on a screen so low that the bars use up its whole height.
    const float s = std::max(0.1f, useDown ? down : between);
    const float bottom = useDown ? kBottomEdge : kBottomBarHeight;
    const float room = useDown ? downTall : betweenTall;
    return {s, {(visible.width - page.width * s) * 0.5f, bottom + (room - page.height * s) * 0.5f}};
}

void GAMELayerSelect::drawLevelStar(int count, bw::Node* button) {
    struct Star {
        float dx, y, rotation;
    };
    static const Star one[] = {{0, -5, 0}};
    static const Star two[] = {{-20, -2, 20}, {20, -2, 340}};
    // Outer stars mirror each other: 320 degrees is 40 the other way, just as 340 pairs with 20
    // above.
    static const Star three[] = {{-35, 5, 40}, {0, -5, 0}, {35, 5, 320}};
    const Star* stars = nullptr;
    // Leaving here for other counts also means the loop below never sees a null `stars`.
    switch (count) {
    case 1: stars = one; break;
    case 2: stars = two; break;
    case 3: stars = three; break;
    default: return;
    }
    // The offsets above are for stars at half size; larger stars spread out as much.
    const float spread = kStarScale / 0.5f;
    // Offsets run sideways from the middle of the button, but up and down from its own y = 0. With
    // the spread at 0.8 / 0.5 = 1.6, the left star of three on a button 100 wide lands at x = 50 -
    // 56 = -6, y = 8.
    const float w = button->contentSize().width;
    for (int k = 0; k < count; ++k) {
        auto star = bw::Sprite::createWithFrameName(kStarFrame);
        star->setScale(kStarScale);
        star->setPosition(w * 0.5f + stars[k].dx * spread, stars[k].y * spread);
        star->setRotation(stars[k].rotation);
        button->addChild(star);
    }
}

// Back leaves for the menu. Other keys do nothing here, yet their propagation is stopped as well.
void GAMELayerSelect::keyProcess(bw::KeyCode key, bw::Event& event) {
    if (key == bw::KeyCode::Back) GAMESceneManager::getInstance()->gotoMenuScene();
    event.stopPropagation();
}

void GAMELayerSelect::btnLevelTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) {
        playButtonSound();
        decodeAhead(GAMEDataLevel::getLevelMapName(sender->tag()));
    } else if (phase == bw::TouchPhase::Ended) {
        // The level must be stored before the popup is created, because the popup's `init` reads
        // `getCurrLevel` for its number, score and map.
        if (GAMEDataLevel* level = GAMEDataManager::_dataLevel) level->setCurrLevel(sender->tag());
        if (auto popup = GAMELayerSelectChooseMode::create()) GAMELayerPopup::pushLayerPopup(popup.get());
    }
}

void GAMELayerSelect::btnShopTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) playButtonSound();
    else if (phase == bw::TouchPhase::Ended) GAMESceneManager::getInstance()->gotoShopScene();
}

void GAMELayerSelect::btnBackTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) playButtonSound();
    else if (phase == bw::TouchPhase::Ended) GAMESceneManager::getInstance()->gotoMenuScene();
}

void GAMELayerSelect::btnLeftTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) {
        playButtonSound();
    } else if (phase == bw::TouchPhase::Ended) {
        // The target page is not clamped here: from page 0 it would be -1. `judgeLeftRightBtn`
        // disables the left arrow on that page, and the right arrow on the last one.
        m_pageView->scrollToPage(m_pageView->currentPage() - 1);
        judgeLeftRightBtn();
    }
}

void GAMELayerSelect::btnRightTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) {
        playButtonSound();
    } else if (phase == bw::TouchPhase::Ended) {
        m_pageView->scrollToPage(m_pageView->currentPage() + 1);
        judgeLeftRightBtn();
    }
}

// The page view reports its turns here, so the arrows do not depend on the two arrow handlers
// alone.
void GAMELayerSelect::pageEventListener(bw::UiPageView*) { judgeLeftRightBtn(); }

// With two pages, page 0 enables only the right arrow and page 1 only the left; a single page
// disables both. The count is made an int before 1 is taken off, so an empty view gives -1 and not
// a huge unsigned number.
void GAMELayerSelect::judgeLeftRightBtn() {
    const int page = m_pageView->currentPage();
    const int last = static_cast<int>(m_pageView->pageCount()) - 1;
    if (m_btnLeft) m_btnLeft->setEnabled(page > 0);
    if (m_btnRight) m_btnRight->setEnabled(page < last);
}

void GAMELayerSelect::btnVideoTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) {
        playButtonSound();
        return;
    }
    if (phase != bw::TouchPhase::Ended) return;
    // The button may be gone by the time the player answers; the reference keeps it valid.
    bw::Rc<bw::Node> video(m_btnVideo);
    auto popup = GAMELayerCommonPopup::create(
        textResource("watch_video_and_install"),
        [video] {
            // Hidden as soon as the player agrees and before the video starts, so this button
            // cannot ask for a second one meanwhile.
            if (video) video->setVisible(false);
            GAMEAddition::getInstance()->showVideoAd();
        },
        {});
    if (popup) GAMELayerPopup::pushLayerPopup(popup.get());
    // The host calls this once at the end of a video and then forgets it.
    GAMEAddition::getInstance()->setVideoAdCompleteCallBack([](const std::string&, bool) {
        // The callback captures nothing and looks the currency up when it runs, so it does not
        // need this screen to exist by then.
        if (GAMEDataCurrency* currency = GAMEDataManager::_dataCurrency)
            currency->setGoldsNum(currency->getGoldsNum() + kVideoRewardGold);
    });
}

void GAMELayerSelect::entranceFinished() {
    GAMELayer::entranceFinished();
    offerPrompts();
}

// Offers at most one prompt for each entrance: the Facebook branch returns before the rate system
// is asked.
void GAMELayerSelect::offerPrompts() {
    GAMEFaceBook* fb = GAMEFaceBook::getInstance();
    // Without the host's Facebook helper a login could never succeed, so it is never offered.
    if (GAMEFaceBook::isAvailable() && !fb->isLoggedIn() && !fb->m_connectPromptShown && !fb->hasLoggedInToday()) {
        // The popup is pushed from an action and not from within the entrance callback. The shown
        // flag is set even when the popup could not be created, so a failure is not tried again at
        // the next entrance.
        runAction(bw::Invoke::create([] {
            if (auto popup = GAMELayerConnectFb::create()) GAMELayerPopup::pushLayerPopup(popup.get());
            GAMEFaceBook::getInstance()->m_connectPromptShown = true;
        }));
        return;
    }
    GAMERateSystem* rate = GAMERateSystem::getInstance();
    if (rate->checkCanPopRate()) rate->pushRate();
}
