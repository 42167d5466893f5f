// GameWindow: the SDL2 window and its OpenGL ES 2 context (RGBA 8-8-8-8, depth 24, stencil 8,
// vsync), the full-screen toggle (the key table's fullScreen key asks for it) and the translation of window events into engine calls.
// Frames are paced to the frame interval (the display's rate with vsync, else 1/60 s), so the
// loop never spins; a resizable window cannot be made smaller than kMinWidth x kMinHeight.
// Works with SDL_VIDEODRIVER=offscreen (EGL, no display). Input goes to an InputTranslator.
// Does not draw: the GLES2Renderer uses the context this window makes current.
#pragma once

#include "platform/DesignView.h"
#include "platform/DisplayControl.h"
#include "platform/FramePacer.h"

#include <functional>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace bw {

class InputTranslator;

struct WindowCallbacks {
    std::function<void()> background; // minimised or hidden
    std::function<void()> foreground; // restored
    std::function<void()> quit;       // close button or SDL_QUIT
    std::function<void(int, int)> resized; // new drawable size in pixels
};

class GameWindow : public DisplayControl {
public:
    static constexpr int kMinWidth = 640;
    static constexpr int kMinHeight = 480;

    struct Options {
        std::string title = "Bulwark";
        int width = 1120;
        int height = 720;
        bool positioned = false; // false: centred; true: top-left corner at x, y (screen points)
        int x = 0;
        int y = 0;
        bool fullscreen = false; // opens full screen; width and height are then the windowed size
        bool resizable = true;
        bool vsync = true;
        bool hidden = false; // for tests and tools
    };

    GameWindow() = default;
    ~GameWindow() override;
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Initialises SDL video, sets the context attributes, opens the window and makes its
    // context current. False with a log line when any step fails.
    bool open(const Options& options);
    void close();
    bool isOpen() const { return m_window != nullptr; }

    // Handles every pending SDL event: window events go to the callbacks, input goes to
    // the translator (which may be null).
    void pollEvents(InputTranslator* input, const WindowCallbacks& callbacks);
    // Handles one event; exposed so tests can feed synthetic events.
    void handleEvent(const ::SDL_Event& event, InputTranslator* input, const WindowCallbacks& callbacks);

    // Presents the frame, first waiting out the rest of the frame interval unless the swap
    // waits for the display itself.
    void swap();
    const FramePacer& pacer() const { return m_pacer; }
    void toggleFullscreen();
    bool isFullscreen() const override { return m_fullscreen; }
    void setFullscreen(bool on) override;
    WindowPreset windowedSize() const override;
    void setWindowedSize(WindowPreset size) override;
    WindowPreset largestWindow() const override;

    int drawableWidth() const;
    int drawableHeight() const;
    DesignView designView() const { return DesignView::forWindow(drawableWidth(), drawableHeight()); }
    SDL_Window* sdlWindow() const { return m_window; }

private:
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_fullscreen = false;
    // Where the window goes back to when it leaves full screen (x and y may be SDL's "centred").
    int m_windowedX = 0, m_windowedY = 0, m_windowedWidth = 0, m_windowedHeight = 0;
    bool m_minimised = false;
    bool m_ownsVideo = false;
    FramePacer m_pacer;
};

} // namespace bw
