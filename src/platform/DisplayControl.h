// DisplayControl: what the settings may change about the window: full screen on or off and the
// windowed size, chosen from a few presets. The runner installs the open window's control; a run
// without a window installs a HeadlessDisplay, which only remembers what was asked, so the settings
// screens behave the same headless. Screens reach it through current() and never see SDL.
#pragma once

#include <vector>

#include "platform/Geometry.h"

namespace bw {

struct WindowPreset {
    int width;
    int height;
    bool operator==(const WindowPreset&) const = default;
};

class DisplayControl {
public:
    virtual ~DisplayControl() = default;

    virtual bool isFullscreen() const = 0;
    virtual void setFullscreen(bool on) = 0;
    // The size of the window when it is not full screen, in screen points.
    virtual WindowPreset windowedSize() const = 0;
    // Leaves full screen and gives the window this size.
    virtual void setWindowedSize(WindowPreset size) = 0;
    // The largest window the screen holds (the usable desktop); {0, 0} when not known.
    virtual WindowPreset largestWindow() const = 0;

    // The presets from 4:3 to 21:9 that fit the screen, smallest first; never empty (the
    // smallest is offered even on a screen that is smaller still).
    std::vector<WindowPreset> presets() const;
    // The preset after the current windowed size (the first one larger, wrapping around).
    WindowPreset nextPreset() const;

    static DisplayControl* current() { return s_current; }
    static void setCurrent(DisplayControl* control) { s_current = control; }

private:
    static inline DisplayControl* s_current = nullptr;
};

} // namespace bw
