/*
 * Lets the player inspect items, fill the loadout and buy more uses. The loadout and the remaining
 * uses live in GAMEDataItem; touches change that data and updateItemPanel() redraws the slots from
 * it, while update() polls the use counts. m_currItemId is the item on show: touching a cell sets
 * it, and the information panel and the buy button follow it. The select button acts on its own
 * cell's id instead and leaves m_currItemId alone.
 */
#include "screens/GAMELayerChooseItem.h"

#include <cstdio>
#include <string>

#include "app/GAMESceneManager.h"
#include "app/GAMEUtility.h"
#include "data/GAMEDataItem.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "screens/GAMELayerBuyItem.h"
#include "screens/GAMELayerCommonPopup.h"

namespace {

GAMEDataItem* items() { return GAMEDataManager::_dataItem; }

} // namespace

bw::Rc<GAMELayerChooseItem> GAMELayerChooseItem::create() {
    auto layer = bw::makeRc<GAMELayerChooseItem>();
    if (!layer->init()) return nullptr;
    return layer;
}

bool GAMELayerChooseItem::init() {
    if (!initChoiceScreen(UI_CHOOSE_ITEM_CSB, "btn_play")) return false;
    // Play leads to the loading screen.
    prefetchNext(UI_LOADING_CSB);
    // Must be set before updateInfo() below, which reads it to fill the panel.
    m_currItemId = GAMEDataItem::kFirstItemId;
    std::vector<bw::UiWidget*> cells;
    if (!wireCells("item_page", GAMEDataItem::kFirstItemId, GAMEDataItem::kLastItemId,
                   [this](bw::UiWidget* s, bw::TouchPhase p) { itemTouchEvent(s, p); }, cells))
        return false;
    for (bw::UiWidget* cell : cells) {
        const int id = cell->tag();
        auto* left = dynamic_cast<bw::UiText*>(GAMEUtility::seekNodeByName(cell, format("left_times_%03d", id)));
        if (!left) {
            // The uses are the point of the cell; a layout without them is broken.
            BW_LOG_ERROR("item choice: cell %d has no text \"%s\"", id, format("left_times_%03d", id).c_str());
            return false;
        }
        // update() reads the id back from this tag to know whose uses the text shows.
        left->setTag(id);
        m_leftTimesTextList.push_back(left);
        // A cell without this button is accepted; its item can still be looked at, but not
        // selected from the cell.
        if (auto* b = dynamic_cast<bw::UiButton*>(GAMEUtility::seekNodeByName(cell, format("btn_i%03d", id)))) {
            b->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnSelectItemTouchEvent(s, p); });
            b->setTag(id);
        }
    }
    m_itemPanel = GAMEUtility::seekNodeByName(m_rootNode, "item_panel");
    m_itemCaoList = wireSlots(m_itemPanel, "item_cao_%d", kSlotCount,
                              [this](bw::UiWidget* s, bw::TouchPhase p) { itemCaoTouchEvent(s, p); });
    if (bw::UiButton* b = findButton("btn_buy_item"))
        b->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnBuyItemTouchEvent(s, p); });
    m_textItemName = dynamic_cast<bw::UiText*>(GAMEUtility::seekNodeByName(m_rootNode, "text_item_name"));
    m_introItemIcon = dynamic_cast<bw::Sprite*>(GAMEUtility::seekNodeByName(m_rootNode, "intro_item_icon"));
    m_textItemDes = dynamic_cast<bw::UiText*>(GAMEUtility::seekNodeByName(m_rootNode, "text_item_des"));
    updateInfo();
    updateItemPanel();
    // Fills in the counts now, so they are right before the first scheduled update.
    update(0);
    scheduleUpdate();
    return true;
}

void GAMELayerChooseItem::update(float) {
    const GAMEDataItem* data = items();
    if (!data) return;
    for (bw::UiText* t : m_leftTimesTextList) {
        std::string text = "x" + std::to_string(data->getItemLeftUseTimes(t->tag()));
        // The text is set only on a change, which spares needless work in a method that runs every
        // frame.
        if (t->string() != text) t->setString(text);
    }
}

void GAMELayerChooseItem::updateInfo() {
    const GAMEDataItem* data = items();
    const GAMEItemAttr* a = data ? data->getItemAttr(m_currItemId) : nullptr;
    if (!a) return;
    if (m_textItemName) m_textItemName->setString(textResource(a->name));
    if (m_textItemDes) m_textItemDes->setString(textResource(a->describe));
    if (m_introItemIcon) m_introItemIcon->setSpriteFrame(a->iconName);
}

void GAMELayerChooseItem::updateItemPanel() {
    const GAMEDataItem* data = items();
    std::vector<std::string> frames;
    for (int id : data ? data->getSelectItems() : std::vector<int>()) {
        const GAMEItemAttr* a = data->getItemAttr(id);
        // An id without attributes still takes a place, so picture positions keep matching loadout
        // positions, which itemCaoTouchEvent() relies on.
        frames.push_back(a ? a->iconName : std::string());
    }
    showInSlots(m_itemCaoList, frames);
}

void GAMELayerChooseItem::itemTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase) {
    if (phase != bw::TouchPhase::Ended) return;
    m_currItemId = sender->tag();
    updateInfo();
}

void GAMELayerChooseItem::btnSelectItemTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) playButtonSound();
    else if (phase == bw::TouchPhase::Ended) selectItem(sender->tag());
}

void GAMELayerChooseItem::selectItem(int id) {
    GAMEDataItem* data = items();
    if (!data) return;
    // Checked first, so an item with no uses opens the sale popup even when the supply drop rule
    // would refuse it. Buying only adds uses; the item must then be selected again to enter the
    // loadout.
    if (data->getItemLeftUseTimes(id) <= 0) {
        if (auto popup = GAMELayerBuyItem::create(id)) GAMELayerPopup::pushLayerPopup(popup.get());
        return;
    }
    // The first supply drop in the loadout settles the matter. With {2, 5} chosen, 2 is skipped;
    // then id 6 is refused with a message, while id 3, or 5 itself, breaks out and reaches
    // addSelectItem().
    for (int chosen : data->getSelectItems()) {
        if (!isSupplyDrop(chosen)) continue;
        if (chosen == id || !isSupplyDrop(id)) break;
        GAMELayerCommonPopup::pushTextPopup("choose_item_selected_too_more_wuzi");
        return;
    }
    data->addSelectItem(id);
    updateItemPanel();
}

void GAMELayerChooseItem::itemCaoTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase) {
    if (phase != bw::TouchPhase::Ended) return;
    GAMEDataItem* data = items();
    const size_t index = static_cast<size_t>(sender->tag());
    // A touch on an empty slot ends here: with two items chosen, slot tag 2 is out of range.
    if (!data || index >= data->getSelectItems().size()) return;
    sender->removeAllChildren();
    // Removing by position: the entries after it move up one slot.
    data->removeSelectItem(data->getSelectItems()[index]);
    updateItemPanel();
}

void GAMELayerChooseItem::btnBuyItemTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) {
        playButtonSound();
    } else if (phase == bw::TouchPhase::Ended) {
        // Offers the item on show in the panel, whatever its remaining uses.
        if (auto popup = GAMELayerBuyItem::create(m_currItemId)) GAMELayerPopup::pushLayerPopup(popup.get());
    }
}

// The loadout is not checked, so Play goes on even with no item chosen.
void GAMELayerChooseItem::goNext() { GAMESceneManager::getInstance()->gotoLoadingScene(); }

void GAMELayerChooseItem::goBack() { GAMESceneManager::getInstance()->gotoChooseTurretScene(); }
