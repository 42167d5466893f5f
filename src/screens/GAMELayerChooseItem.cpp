/*
 * Runs the item choice screen, where the player fills a loadout from a page of item cells before
 * moving on to loading. Tags tie the elements to the data: cells, their count texts and select
 * buttons carry the item id, slots carry a zero-based position, and the handlers read the sender's
 * tag. m_currItemId decides what the description and the buy button refer to, while a select
 * button goes by its own tag. The loadout is kept in GAMEDataItem, and updateItemPanel redraws the
 * slots from it after a change.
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

// The format must take exactly one int. "item%03d" with 7 gives "item007"; a result over 47
// characters would be cut off.
std::string format(const char* f, int n) {
    char buf[48];
    std::snprintf(buf, sizeof buf, f, n);
    return buf;
}

// Read anew on each call and possibly null, so callers check it before use.
GAMEDataItem* items() { return GAMEDataManager::_dataItem; }

} // namespace

bw::Rc<GAMELayerChooseItem> GAMELayerChooseItem::create() {
    auto layer = bw::makeRc<GAMELayerChooseItem>();
    if (!layer->init()) return nullptr;
    return layer;
}

// A missing "item_page", cell or count text makes init fail, and create() then returns null. The
// other elements looked up here are optional.
bool GAMELayerChooseItem::init() {
    if (!GAMELayer::init()) return false;
    if (!initRootNode(UI_CHOOSE_ITEM_CSB, true, false, false)) return false;
    initCommonTopBar();
    m_currItemId = GAMEDataItem::kFirstItemId;
    // Scales by width alone: a visible width of 1200 gives 1, and 1500 gives 1.25.
    if (bw::Node* main = GAMEUtility::seekNodeByName(m_rootNode, "main")) main->setScale(m_visibleSize.width / 1200);
    if (bw::UiButton* b = findButton("btn_back"))
        b->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnBackTouchEvent(s, p); });
    if (bw::UiButton* b = findButton("btn_play"))
        b->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnNextTouchEvent(s, p); });
    bw::Node* page = GAMEUtility::seekNodeByName(m_rootNode, "item_page");
    if (!page) {
        BW_LOG_ERROR("item choice: the layout has no \"item_page\"");
        return false;
    }
    for (int id = GAMEDataItem::kFirstItemId; id <= GAMEDataItem::kLastItemId; ++id) {
        auto* cell = dynamic_cast<bw::UiWidget*>(GAMEUtility::seekNodeByName(page, format("item%03d", id)));
        if (!cell) {
            BW_LOG_ERROR("item choice: no cell \"%s\"", format("item%03d", id).c_str());
            return false;
        }
        // Plain widgets start with touch off, so the cell has to turn it on; the select button
        // inside it does so itself.
        cell->setTouchEnabled(true);
        cell->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { itemTouchEvent(s, p); });
        cell->setTag(id);
        auto* left = dynamic_cast<bw::UiText*>(GAMEUtility::seekNodeByName(cell, format("left_times_%03d", id)));
        if (!left) {
            // The uses are the point of the cell; a layout without them is broken.
            BW_LOG_ERROR("item choice: cell %d has no text \"%s\"", id, format("left_times_%03d", id).c_str());
            return false;
        }
        // update() finds the item for each text through this tag.
        left->setTag(id);
        m_leftTimesTextList.push_back(left);
        if (auto* b = dynamic_cast<bw::UiButton*>(GAMEUtility::seekNodeByName(cell, format("btn_i%03d", id)))) {
            b->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnSelectItemTouchEvent(s, p); });
            b->setTag(id);
        }
    }
    m_itemPanel = GAMEUtility::seekNodeByName(m_rootNode, "item_panel");
    // Without a panel the loop ends at once and the list of slots stays empty, which
    // updateItemPanel accepts.
    for (int n = 1; n <= kSlotCount && m_itemPanel; ++n) {
        auto* slot = dynamic_cast<bw::UiImage*>(GAMEUtility::seekNodeByName(m_itemPanel, format("item_cao_%d", n)));
        if (!slot) continue;
        m_itemCaoList.push_back(slot);
        slot->setTouchEnabled(true);
        slot->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { itemCaoTouchEvent(s, p); });
        // "item_cao_1" gets tag 0, so the slot's handler can use the tag as an index into the
        // loadout.
        slot->setTag(n - 1);
    }
    if (bw::UiButton* b = findButton("btn_buy_item"))
        b->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnBuyItemTouchEvent(s, p); });
    m_textItemName = dynamic_cast<bw::UiText*>(GAMEUtility::seekNodeByName(m_rootNode, "text_item_name"));
    m_introItemIcon = dynamic_cast<bw::Sprite*>(GAMEUtility::seekNodeByName(m_rootNode, "intro_item_icon"));
    m_textItemDes = dynamic_cast<bw::UiText*>(GAMEUtility::seekNodeByName(m_rootNode, "text_item_des"));
    updateInfo();
    updateItemPanel();
    // Fills in the counts before the first scheduled update.
    update(0);
    scheduleUpdate();
    return true;
}

// Asks for the counts on each update, so uses bought in the popup appear without a callback from
// it. The comparison avoids setting a text that has not changed.
void GAMELayerChooseItem::update(float) {
    const GAMEDataItem* data = items();
    if (!data) return;
    for (bw::UiText* t : m_leftTimesTextList) {
        std::string text = "x" + std::to_string(data->getItemLeftUseTimes(t->tag()));
        if (t->string() != text) t->setString(text);
    }
}

// Item names and descriptions are keys into the text resources, not text to show. An unknown item
// leaves the previous description standing.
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
    // A local copy of the loadout. Without item data it is empty, so the loop clears each slot and
    // moves on before `data` is used.
    const std::vector<int> loadout = data ? data->getSelectItems() : std::vector<int>();
    for (size_t i = 0; i < m_itemCaoList.size(); ++i) {
        bw::UiImage* slot = m_itemCaoList[i];
        slot->removeAllChildren();
        if (i >= loadout.size()) continue;
        const GAMEItemAttr* a = data->getItemAttr(loadout[i]);
        if (!a) continue;
        auto icon = bw::Sprite::createWithFrameName(a->iconName);
        const bw::Size s = slot->contentSize();
        const bw::Vec2 anchor = slot->anchorPoint();
        // A slot of 100 by 80 with its anchor at 0.5, 0.5 puts the icon at 50, 40, the middle.
        icon->setPosition(s.width * anchor.x, s.height * anchor.y);
        slot->addChild(icon);
    }
}

// Tapping a cell only changes which item is described; adding it to the loadout takes the select
// button.
void GAMELayerChooseItem::itemTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase) {
    if (phase != bw::TouchPhase::Ended) return;
    m_currItemId = sender->tag();
    updateInfo();
}

void GAMELayerChooseItem::btnSelectItemTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) playButtonSound();
    else if (phase == bw::TouchPhase::Ended) selectItem(sender->tag());
}

// An item with no uses left opens the purchase popup and is not added, so after buying the player
// has to press select again. The local reference keeps the popup alive while it is handed over.
void GAMELayerChooseItem::selectItem(int id) {
    GAMEDataItem* data = items();
    if (!data) return;
    if (data->getItemLeftUseTimes(id) <= 0) {
        if (auto popup = GAMELayerBuyItem::create(id)) GAMELayerPopup::pushLayerPopup(popup.get());
        return;
    }
    // Allows one kind of supply drop in a loadout. The first one found settles the matter: with
    // one already chosen, a different supply drop brings the message, while the same one again or
    // an ordinary item breaks out and goes on to addSelectItem. With none chosen the loop finishes
    // and the item is added.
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
    // The tag is a position and is turned into the item stored there for the removal. A tap on an
    // empty slot fails the bounds check, as would a negative tag, which becomes a huge value when
    // made unsigned.
    const size_t index = static_cast<size_t>(sender->tag());
    if (!data || index >= data->getSelectItems().size()) return;
    sender->removeAllChildren();
    // Removing by position: the entries after it move up one slot.
    data->removeSelectItem(data->getSelectItems()[index]);
    updateItemPanel();
}

// Sells the item being described. m_currItemId starts at the first item, so this works before any
// cell has been tapped.
void GAMELayerChooseItem::btnBuyItemTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) {
        playButtonSound();
    } else if (phase == bw::TouchPhase::Ended) {
        if (auto popup = GAMELayerBuyItem::create(m_currItemId)) GAMELayerPopup::pushLayerPopup(popup.get());
    }
}

// Nothing here requires a choice, so the player can go on with an empty loadout.
void GAMELayerChooseItem::btnNextTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) playButtonSound();
    else if (phase == bw::TouchPhase::Ended) GAMESceneManager::getInstance()->gotoLoadingScene();
}

void GAMELayerChooseItem::btnBackTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) playButtonSound();
    else if (phase == bw::TouchPhase::Ended) GAMESceneManager::getInstance()->gotoChooseTurretScene();
}

// The back key leads where the back button does. Other keys do nothing but are stopped as well,
// since the base method is not called.
void GAMELayerChooseItem::keyProcess(bw::KeyCode key, bw::Event& event) {
    if (key == bw::KeyCode::Back) GAMESceneManager::getInstance()->gotoChooseTurretScene();
    event.stopPropagation();
}

void GAMELayerChooseItem::entranceFinished() {
    GAMELayer::entranceFinished();
    const GAMEDataLevel* level = GAMEDataManager::_dataLevel;
    // Announces the screen while no more than one level is unlocked. Nothing here remembers that
    // the event was sent, so it goes out again each time an entrance finishes under that
    // condition; without level data it is not sent.
    if (level && level->getUnlockedLevels() <= 1)
        bw::Stage::instance().eventDispatcher().dispatchCustomEvent("enterChooseItem");
}
