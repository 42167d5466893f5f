/*
 * Builds the shop screen from its layout and turns taps on the offer buttons into purchases.
 * init() gives the offer buttons it finds a zero-based tag, and that tag travels with the tap
 * through btnBuyTouchEvent() to buy(), which looks up the price and changes both counters inside
 * one save transaction. Pressing a button plays the click sound; buying and leaving wait for the
 * release.
 */
#include "screens/GAMELayerShop.h"

#include <cstdio>

#include "app/GAMESceneManager.h"
#include "app/GAMEUtility.h"
#include "data/GAMEDataCurrency.h"
#include "data/GAMEDataManager.h"
#include "data/GAMESaveTransaction.h"
#include "platform/Log.h"
#include "platform/Stage.h"
#include "platform/ui/UiButton.h"
#include "screens/GAMELayerCommonPopup.h"

bw::Rc<GAMELayerShop> GAMELayerShop::create() {
    auto layer = bw::makeRc<GAMELayerShop>();
    if (!layer->init()) return nullptr;
    return layer;
}

bool GAMELayerShop::init() {
    if (!GAMELayer::init()) return false;
    if (!initRootNode(UI_SHOP_CSB, true, false, false)) return false;
    initCommonTopBar();
    // In the shop itself the "add" buttons would only open the shop again.
    if (bw::UiButton* b = findButton("btn_add_gold")) {
        b->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnAddGoldTouchEvent(s, p); });
        b->setVisible(false);
    }
    if (bw::UiButton* b = findButton("btn_add_gems")) {
        b->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnAddGemsTouchEvent(s, p); });
        b->setVisible(false);
    }
    if (bw::UiButton* b = findButton("btn_back"))
        b->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnBackTouchEvent(s, p); });
    // The factor follows the width alone: a visible width of 1500 gives 1.25.
    if (bw::Node* main = GAMEUtility::seekNodeByName(m_rootNode, "main")) main->setScale(m_visibleSize.width / 1200);
    for (int n = 1; n <= kOfferCount; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "gold_goods%d", n);
        bw::UiButton* b = findButton(name);
        if (!b) {
            BW_LOG_WARN("shop: no offer button \"%s\"", name);
            continue;
        }
        // The layout numbers its buttons from 1 while kOffers counts from 0, so "gold_goods3" gets
        // tag 2 and sells 5000 gold for 140 gems.
        b->setTag(n - 1);
        b->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnBuyTouchEvent(s, p); });
    }
    return true;
}

void GAMELayerShop::btnAddGoldTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) playButtonSound();
}

void GAMELayerShop::btnAddGemsTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) playButtonSound();
}

void GAMELayerShop::btnBuyTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) playButtonSound();
    else if (phase == bw::TouchPhase::Ended) buy(sender->tag());
}

void GAMELayerShop::buy(int tag) {
    // The tag is used as an index into kOffers, so it is checked against both ends first.
    if (tag < 0 || tag >= kOfferCount) return;
    GAMEDataCurrency* currency = GAMEDataManager::_dataCurrency;
    if (!currency) return;
    const Offer& offer = kOffers[tag];
    // A balance equal to the price is enough: 40 gems buy the first offer and leave 0.
    if (currency->getGemsNum() < offer.gems) {
        GAMELayerCommonPopup::pushTextPopup("shop_not_enough_gems");
        return;
    }
    // Lives until the function returns, so the gold and the gems are both set while it is open.
    GAMESaveTransaction booking;
    currency->setGoldsNum(currency->getGoldsNum() + offer.gold);
    currency->setGemsNum(currency->getGemsNum() - offer.gems);
}

// m_leaving is never reset, so one instance can leave only once.
void GAMELayerShop::btnBackTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) {
        playButtonSound();
    } else if (phase == bw::TouchPhase::Ended && !m_leaving) {
        // A second tap before the fade starts would pop the screen below as well.
        m_leaving = true;
        GAMELayerPopup::clearAllLayerPopup();
        bw::Stage::instance().popScene(GAMESceneManager::kFadeSeconds);
    }
}

void GAMELayerShop::keyProcess(bw::KeyCode key, bw::Event& event) {
    // Only the release is passed on, so the key leaves without a click sound; the handler ignores
    // its sender, so null will do.
    if (key == bw::KeyCode::Back) btnBackTouchEvent(nullptr, bw::TouchPhase::Ended);
    // Runs for every key that arrives here, not just Back.
    event.stopPropagation();
}
