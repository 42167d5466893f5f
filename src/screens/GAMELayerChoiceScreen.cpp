/*
 * Holds the set-up and behaviour shared by the loadout screens. A derived init() calls
 * initChoiceScreen() first, since wireCells() searches m_rootNode, which that call loads.
 * wireCells() and wireSlots() then tie touches to tags, so one handler can serve a whole row by
 * reading the sender's tag. Afterwards showInSlots() redraws the row from a list of picture names,
 * and the derived class decides where goBack() and goNext() lead.
 */
#include "screens/GAMELayerChoiceScreen.h"

#include <cstdio>

#include "app/GAMEUtility.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"

std::string GAMELayerChoiceScreen::format(const char* pattern, int n) {
    // The result is cut to 47 characters plus the terminator, so patterns must stay short;
    // "item%03d" with 7 gives "item007".
    char buf[48];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

bool GAMELayerChoiceScreen::initChoiceScreen(GAME_RES_UI_ID layout, const char* nextButton) {
    if (!GAMELayer::init()) return false;
    if (!initRootNode(layout, true, false, false)) return false;
    initCommonTopBar();
    // A visible width of 1500 gives scale 1.25; the height plays no part.
    if (bw::Node* main = GAMEUtility::seekNodeByName(m_rootNode, "main")) main->setScale(m_visibleSize.width / 1200);
    wireButton("btn_back", [this] { goBack(); });
    wireButton(nextButton, [this] { goNext(); });
    return true;
}

bool GAMELayerChoiceScreen::wireCells(const char* page, int first, int last, const bw::UiWidget::TouchHandler& handler,
                                      std::vector<bw::UiWidget*>& cells) {
    bw::Node* holder = GAMEUtility::seekNodeByName(m_rootNode, page);
    if (!holder) {
        BW_LOG_ERROR("%s: the layout has no \"%s\"", screenName(), page);
        return false;
    }
    for (int id = first; id <= last; ++id) {
        auto* cell = dynamic_cast<bw::UiWidget*>(GAMEUtility::seekNodeByName(holder, format("item%03d", id)));
        if (!cell) {
            BW_LOG_ERROR("%s: no cell \"%s\"", screenName(), format("item%03d", id).c_str());
            return false;
        }
        cell->setTouchEnabled(true);
        cell->setTouchHandler(handler);
        cell->setTag(id);
        // Cells found before a missing one stay in the list when false is returned.
        cells.push_back(cell);
    }
    return true;
}

std::vector<bw::UiImage*> GAMELayerChoiceScreen::wireSlots(bw::Node* panel, const char* slotFormat, int count,
                                                           const bw::UiWidget::TouchHandler& handler) {
    std::vector<bw::UiImage*> slots;
    // A null panel ends the loop at once and gives an empty list.
    for (int n = 1; n <= count && panel; ++n) {
        auto* slot = dynamic_cast<bw::UiImage*>(GAMEUtility::seekNodeByName(panel, format(slotFormat, n)));
        if (!slot) continue;
        slot->setTouchEnabled(true);
        slot->setTouchHandler(handler);
        slot->setTag(n - 1);
        slots.push_back(slot);
    }
    return slots;
}

void GAMELayerChoiceScreen::showInSlots(const std::vector<bw::UiImage*>& slots, const std::vector<std::string>& frames) {
    for (size_t i = 0; i < slots.size(); ++i) {
        bw::UiImage* slot = slots[i];
        slot->removeAllChildren();
        // An empty name leaves its slot blank without moving the later pictures forward: {"a", "",
        // "b"} fills slots 0 and 2.
        if (i >= frames.size() || frames[i].empty()) continue;
        auto icon = bw::Sprite::createWithFrameName(frames[i]);
        const bw::Size s = slot->contentSize();
        const bw::Vec2 anchor = slot->anchorPoint();
        icon->setPosition(s.width * anchor.x, s.height * anchor.y);
        slot->addChild(icon);
    }
}

void GAMELayerChoiceScreen::keyProcess(bw::KeyCode key, bw::Event& event) {
    if (key == bw::KeyCode::Back) goBack();
    event.stopPropagation();
}

void GAMELayerChoiceScreen::entranceFinished() {
    GAMELayer::entranceFinished();
    const GAMEDataLevel* level = GAMEDataManager::_dataLevel;
    // Without level data no event is sent.
    if (level && level->getUnlockedLevels() <= 1) bw::Stage::instance().eventDispatcher().dispatchCustomEvent(tutorialEvent());
}
