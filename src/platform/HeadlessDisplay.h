// HeadlessDisplay: the display control of a run without a window. It keeps the full-screen
// state and the windowed size that were asked for, so the settings show and change them as in a
// window; nothing is shown anywhere.
#pragma once

#include "platform/DisplayControl.h"

namespace bw {

class HeadlessDisplay : public DisplayControl {
public:
    bool isFullscreen() const override { return m_fullscreen; }
    void setFullscreen(bool on) override { m_fullscreen = on; }
    WindowPreset windowedSize() const override { return m_size; }
    void setWindowedSize(WindowPreset size) override {
        m_fullscreen = false;
        m_size = size;
    }
    WindowPreset largestWindow() const override { return {1920, 1080}; }

private:
    bool m_fullscreen = false;
    WindowPreset m_size{1120, 720};
};

} // namespace bw
