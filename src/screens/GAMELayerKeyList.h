// GAMELayerKeyList: the list of keys, as the key table has them now (a player's own keys file
// included): what each action does and its keys. A popup; a click anywhere or the back key
// closes it. Opened over a running battle it pauses the battle until it closes.
#pragma once

#include "screens/GAMELayerPopup.h"

class GAMELayerKeyList : public GAMELayerPopup {
public:
    static bw::Rc<GAMELayerKeyList> create();
    // Pushes the list unless it is already the top popup.
    static void show();
    bool init() override;
    bool onTouchBeganBg(bw::Touch& touch, bw::Event& event) override;
    void onTouchEndedBg(bw::Touch& touch, bw::Event& event) override;
    void keyProcess(bw::KeyCode key, bw::Event& event) override;
    // Once: a click and a key in the same frame close it one time.
    void close() override;

    // "Pick the turret of bar slot 1\t1" lines, one per action with a key, in the table's order.
    static std::string listText();

private:
    bool m_closing = false;
};
