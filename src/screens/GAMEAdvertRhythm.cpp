/*
 * Decides which adverts the host is asked for at each display; countDisplay comes first and its
 * result is the number showAdverts expects.
 */
#include "screens/GAMEAdvertRhythm.h"

#include <algorithm>

#include "host/GAMEAddition.h"
#include "platform/Node.h"

int GAMEAdvertRhythm::countDisplay() {
    const int before = m_count++;
    // Tests the count before this display: 0, 3 and 6 are displays 1, 4 and 7.
    if (before % 3 == 0) GAMEAddition::getInstance()->showInterstitialAd0();
    return m_count;
}

void GAMEAdvertRhythm::showAdverts(int shown, bw::Node* nativePanel) {
    GAMEAddition* host = GAMEAddition::getInstance();
    const bool nativeLoaded = host->isNativeADLoaded();
    bool showNative = nativeLoaded;
    // Remainder 1 of the new count marks the same displays.
    if (shown % 3 == 1) {
        host->showInterstitialAd1();
        showNative = nativeLoaded && host->isNativeWithInterstitial();
    }
    if (showNative && nativePanel) host->showNativeAD(worldRect(*nativePanel));
}

bw::Rect GAMEAdvertRhythm::worldRect(const bw::Node& node) { return node.worldBoundingBox(); }
