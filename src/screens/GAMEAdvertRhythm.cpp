/*
 * Counts displays and asks the host for adverts in two steps: the number countDisplay returns goes
 * to showAdverts, so both interstitial requests fall on the same display.
 */
#include "screens/GAMEAdvertRhythm.h"

#include <algorithm>

#include "host/GAMEAddition.h"
#include "platform/Node.h"

int GAMEAdvertRhythm::countDisplay() {
    // The test uses the count before the increment: displays 1, 4 and 7 see 0, 3 and 6, matching
    // `shown % 3 == 1` in showAdverts.
    const int before = m_count++;
    if (before % 3 == 0) GAMEAddition::getInstance()->showInterstitialAd0();
    return m_count;
}

void GAMEAdvertRhythm::showAdverts(int shown, bw::Node* nativePanel) {
    GAMEAddition* host = GAMEAddition::getInstance();
    const bool nativeLoaded = host->isNativeADLoaded();
    bool showNative = nativeLoaded;
    if (shown % 3 == 1) {
        host->showInterstitialAd1();
        showNative = nativeLoaded && host->isNativeWithInterstitial();
    }
    if (showNative && nativePanel) host->showNativeAD(worldRect(*nativePanel));
}

bw::Rect GAMEAdvertRhythm::worldRect(const bw::Node& node) {
    const bw::Affine t = node.nodeToWorldTransform();
    const bw::Size s = node.contentSize();
    // Rotation or a negative scale can put any corner at an extreme, so all four are compared.
    const bw::Vec2 pts[4] = {t.apply({0, 0}), t.apply({s.width, 0}), t.apply({0, s.height}), t.apply({s.width, s.height})};
    float minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
    for (const auto& p : pts) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}
