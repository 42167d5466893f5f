// GAMELayerChoiceScreen: what the turret choice and the item choice share. The layout with the
// common top bar and its wide content "main" scaled to visible width / 1200; a back button and
// the back key (to the screen before) and a button that goes on; a page of cells, one per
// catalogue id, each tagged with its id; a row of loadout slots tagged 0 to n - 1 that show the
// loadout's icons in order; and, on a fresh game (one level open), the tutorial's event once the
// entrance has finished.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/UiWidget.h"
#include "screens/GAMELayer.h"

namespace bw {
class UiImage;
}

class GAMELayerChoiceScreen : public GAMELayer {
public:
    // The back key goes back; every key stops here.
    void keyProcess(bw::KeyCode key, bw::Event& event) override;
    void entranceFinished() override;

    virtual void goBack() = 0;
    virtual void goNext() = 0;

protected:
    // Loads the layout, sets up the top bar, scales "main" and wires "btn_back" and `nextButton`.
    bool initChoiceScreen(GAME_RES_UI_ID layout, const char* nextButton);
    // Finds the cells "item%03d" for ids first to last under the element `page`, makes them take
    // touches with `handler` and tags them with their id. False, logged, when one is missing.
    bool wireCells(const char* page, int first, int last, const bw::UiWidget::TouchHandler& handler,
                   std::vector<bw::UiWidget*>& cells);
    // The slots named `slotFormat` (with 1 to count) under `panel`, touchable with `handler` and
    // tagged 0 to count - 1; missing ones are left out.
    std::vector<bw::UiImage*> wireSlots(bw::Node* panel, const char* slotFormat, int count,
                                        const bw::UiWidget::TouchHandler& handler);
    // Empties every slot, then shows the pictures in the first slots, at each slot's anchor point.
    static void showInSlots(const std::vector<bw::UiImage*>& slots, const std::vector<std::string>& frames);
    // The custom event the tutorial starts this screen's lesson on.
    virtual const char* tutorialEvent() const = 0;
    // Where this screen's log lines come from ("turret choice").
    virtual const char* screenName() const = 0;

    static std::string format(const char* pattern, int n);
};
