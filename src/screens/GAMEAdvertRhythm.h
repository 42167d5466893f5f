// GAMEAdvertRhythm: the advert rhythm shared by the pause menu, the victory layer and the defeat
// layer, each with its own process-wide counter of displays. The 1st, 4th, 7th ... display asks
// the host for both interstitials (the native advert then only when the host shows it with
// them); the others show the native advert in the layout's "native_panel" when one is loaded.
#pragma once

#include "platform/Geometry.h"

namespace bw {
class Node;
}

class GAMEAdvertRhythm {
public:
    // Counts one display and asks for the first interstitial on every third from the first;
    // returns the display's number (1 for the first).
    int countDisplay();
    // The second half: the second interstitial and the native advert, for display `shown`.
    void showAdverts(int shown, bw::Node* nativePanel);
    int displays() const { return m_count; }
    // (0, 0)-(content size) of a node through its node-to-world transform.
    static bw::Rect worldRect(const bw::Node& node);

private:
    int m_count = 0;
};
