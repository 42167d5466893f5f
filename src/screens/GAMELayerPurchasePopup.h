// GAMELayerPurchasePopup: what the unlock popup and the buy popup share. One thing offered for
// a price in gold and one in gems: its picture and name, the two prices ("x%d"), the close
// button, and the payment: short of money it shows a message over itself and charges nothing;
// otherwise it reports the analytics event, books the purchase and the price together, plays
// the win sound and closes. A second tap while the panel drops out pays nothing more.
#pragma once

#include <string>

#include "screens/GAMELayerPopup.h"

class GAMELayerPurchasePopup : public GAMELayerPopup {
public:
    struct Offer {
        std::string iconFrame;  // sprite frame of the picture
        std::string name;       // as the player reads it; empty leaves the layout's text
        int gold = 0;
        int gems = 0;
        bool known = false;  // false (nothing in the catalogue): the popup shows and sells nothing
    };
    // The layout's element names.
    struct Elements {
        const char* icon;
        const char* name;  // may be null: the layout shows no name
        const char* goldButton;
        const char* gemButton;
    };

    // Pays with gold or gems (what the two buttons do).
    void pay(bool withGems);
    bool isPaid() const { return m_done; }

protected:
    // Loads the layout, wires the close and the two pay buttons, shows the offer and drops in.
    bool initPurchase(GAME_RES_UI_ID layout, const Elements& elements, const Offer& offer);
    // Books the thing bought (inside the same save transaction as the price).
    virtual void grant() = 0;
    // The analytics event of a payment ("unlockTower8_gold").
    virtual std::string eventName(bool withGems) const = 0;

    Offer m_offer;

private:
    bool m_done = false;
};
