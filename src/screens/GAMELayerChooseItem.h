// GAMELayerChooseItem: the item choice before a battle (layout "choose_item_csb"): the eight
// battle items with their remaining uses, an information panel, three loadout slots and the
// buy button; Play starts the battle. Of the supply drops (items 5, 6 and 7) the loadout takes
// one. An item with no uses left is offered for sale instead of being added.
#pragma once

#include <vector>

#include "screens/GAMELayerChoiceScreen.h"

namespace bw {
class Sprite;
class UiImage;
class UiText;
}

class GAMELayerChooseItem : public GAMELayerChoiceScreen {
public:
    static constexpr int kSlotCount = 3;

    static bw::Rc<GAMELayerChooseItem> create();
    bool init() override;
    // Back to the turret choice; Play starts the battle.
    void goBack() override;
    void goNext() override;
    // Every frame: the remaining uses of each item.
    void update(float dt) override;

    void itemTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void btnSelectItemTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void itemCaoTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void btnBuyItemTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);

    void updateInfo();
    void updateItemPanel();
    // What selecting item `id` does: offer it for sale, refuse a second supply drop, or add it.
    void selectItem(int id);
    static bool isSupplyDrop(int id) { return id >= 5 && id <= 7; }

    std::vector<bw::UiImage*> m_itemCaoList;
    std::vector<bw::UiText*> m_leftTimesTextList;
    bw::UiText* m_textItemName = nullptr;
    bw::Sprite* m_introItemIcon = nullptr;
    bw::UiText* m_textItemDes = nullptr;
    bw::Node* m_itemPanel = nullptr;
    int m_currItemId = 1;

protected:
    const char* tutorialEvent() const override { return "enterChooseItem"; }
    const char* screenName() const override { return "item choice"; }
};
