#include "platform/DisplayControl.h"

namespace bw {

namespace {
// The default window first among the 16:10-ish ones; every one within the 4:3 to 21:9 the view holds.
constexpr WindowPreset kPresets[] = {{1024, 768}, {1120, 720}, {1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1080}};
} // namespace

std::vector<WindowPreset> DisplayControl::presets() const {
    const WindowPreset most = largestWindow();
    std::vector<WindowPreset> out;
    for (const WindowPreset& p : kPresets) {
        if (most.width <= 0 || most.height <= 0 || (p.width <= most.width && p.height <= most.height)) out.push_back(p);
    }
    if (out.empty()) out.push_back(kPresets[0]);
    return out;
}

WindowPreset DisplayControl::nextPreset() const {
    const std::vector<WindowPreset> list = presets();
    const WindowPreset now = windowedSize();
    for (const WindowPreset& p : list) {
        if (p.width * p.height > now.width * now.height) return p;
    }
    return list.front();
}

} // namespace bw
