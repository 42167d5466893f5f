#include "platform/GameWindow.h"

#include "platform/InputTranslator.h"
#include "platform/Log.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define BW_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BW_LEAK_CHECKED 1
#endif
#endif
#ifdef BW_LEAK_CHECKED
#include <dlfcn.h>
#include <link.h>
#endif

namespace bw {

GameWindow::~GameWindow() { close(); }

namespace {

#ifdef BW_LEAK_CHECKED
// Sanitizer builds only: keeps the GL driver's DRI module (swrast_dri.so offscreen, a hardware
// one on a desktop) loaded until the process ends. Mesa's driver holds a 128-byte block (and two
// 56-byte ones it points to) from its own static data. The EGL loader unloads the module at
// shut-down, that data is unmapped, and the leak checker then found 240 bytes allocated from
// "<unknown module>" on every windowed run: the allocating frame lay inside swrast_dri.so's
// mapping (its load address plus 0xbfed5), and with the module kept loaded nothing is reported.
// Kept loaded, its frames also carry its name, which tests/sanitizer/lsan.supp names.
void keepGlDriverLoaded() {
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            if (name.size() > 7 && name.substr(name.size() - 7) == "_dri.so")
                static_cast<std::vector<std::string>*>(out)->emplace_back(name);
            return 0;
        },
        &drivers);
    for (const std::string& driver : drivers) ::dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#endif

// A remembered place can be off every screen once a monitor is gone: such a window opens centred.
bool isOnADisplay(int x, int y, int width, int height) {
    constexpr int kVisible = 48;  // enough of the window to grab it
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
        // The overlap of the window and the display, negative when they do not meet. A window at x
        // = 1900 on a display 1920 wide overlaps it by 20, less than kVisible, so that display
        // does not count.
        const int left = std::max(x, bounds.x), right = std::min(x + width, bounds.x + bounds.w);
        const int top = std::max(y, bounds.y), bottom = std::min(y + height, bounds.y + bounds.h);
        if (right - left >= kVisible && bottom - top >= kVisible) return true;
    }
    BW_LOG_INFO("window: the remembered place %d,%d is on no display; centring the window", x, y);
    return false;
}

} // namespace

bool GameWindow::open(const Options& options) {
    if (m_window) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        BW_LOG_ERROR("window: cannot initialise SDL video: %s", SDL_GetError());
        return false;
    }
    m_ownsVideo = true;
    // The mouse is our single touch; touch screens report fingers. Neither fakes the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // A window the player can resize opens at least at the minimum size (growing it afterwards is
    // not honoured by every driver); fixed-size windows (tests, tools) keep theirs.
    const int width = options.resizable ? std::max(options.width, kMinWidth) : options.width;
    const int height = options.resizable ? std::max(options.height, kMinHeight) : options.height;
    const bool placed = options.positioned && isOnADisplay(options.x, options.y, width, height);
    m_window = SDL_CreateWindow(options.title.c_str(), placed ? options.x : SDL_WINDOWPOS_CENTERED,
                                placed ? options.y : SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!m_window) {
        BW_LOG_ERROR("window: cannot create the window: %s", SDL_GetError());
        close();
        return false;
    }
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) {
        BW_LOG_ERROR("window: cannot create an OpenGL ES 2 context: %s", SDL_GetError());
        close();
        return false;
    }
    SDL_GL_MakeCurrent(m_window, m_context);
#ifdef BW_LEAK_CHECKED
    keepGlDriverLoaded();
#endif
    m_fullscreen = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    m_windowedX = placed ? options.x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    m_windowedY = placed ? options.y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    m_windowedWidth = width;
    m_windowedHeight = height;
    if (options.resizable) SDL_SetWindowMinimumSize(m_window, kMinWidth, kMinHeight);
    bool vsync = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (options.vsync && !vsync) BW_LOG_DEBUG("window: vsync not available: %s", SDL_GetError());
    SDL_DisplayMode mode;
    if (vsync && SDL_GetWindowDisplayMode(m_window, &mode) == 0 && mode.refresh_rate >= 30)
        m_pacer.setInterval(1.0 / mode.refresh_rate);
    else
        m_pacer.setInterval(1.0 / 60.0);
    BW_LOG_INFO("window: %d x %d on the \"%s\" video driver", drawableWidth(), drawableHeight(),
                SDL_GetCurrentVideoDriver());
    return true;
}

// The context goes before its window, and video last. Each step resets its member, so a second
// call, or one after a partial open(), does only what is left to do.
void GameWindow::close() {
    if (m_context) {
        SDL_GL_DeleteContext(m_context);
        m_context = nullptr;
    }
    if (m_window) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (m_ownsVideo) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_ownsVideo = false;
    }
}

// In pixels, which can be more than the window's size in points on a high-density display; 0
// without a window.
int GameWindow::drawableWidth() const {
    int w = 0, h = 0;
    if (m_window) SDL_GL_GetDrawableSize(m_window, &w, &h);
    return w;
}

int GameWindow::drawableHeight() const {
    int w = 0, h = 0;
    if (m_window) SDL_GL_GetDrawableSize(m_window, &w, &h);
    return h;
}

namespace {
double secondsNow() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}
} // namespace

void GameWindow::swap() {
    if (!m_window) return;
#ifdef __EMSCRIPTEN__
    // The browser shows the frame when the call-back returns and calls it again at its own pace.
    return;
#endif
    const double wait = m_pacer.waitBeforeSwap(secondsNow());
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    const double began = secondsNow();
    SDL_GL_SwapWindow(m_window);
    m_pacer.swapped(began, secondsNow());
}

void GameWindow::toggleFullscreen() {
    if (!m_window) return;
    const bool want = !m_fullscreen;
    // Saved before the switch, since afterwards SDL would report the full-screen geometry. If the
    // switch fails, m_fullscreen keeps its old value.
    if (want) {
        SDL_GetWindowPosition(m_window, &m_windowedX, &m_windowedY);
        SDL_GetWindowSize(m_window, &m_windowedWidth, &m_windowedHeight);
    }
    if (SDL_SetWindowFullscreen(m_window, want ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        BW_LOG_WARN("window: cannot switch full screen: %s", SDL_GetError());
        return;
    }
    m_fullscreen = want;
    // Not every video driver restores the window (one opened full screen has never been shown as one).
    if (!want) {
        // The size comes first because SDL works out a "centred" position from the window's
        // current size.
        SDL_SetWindowSize(m_window, m_windowedWidth, m_windowedHeight);
        SDL_SetWindowPosition(m_window, m_windowedX, m_windowedY);
    }
}

void GameWindow::setFullscreen(bool on) {
    if (on != m_fullscreen) toggleFullscreen();
}

WindowPreset GameWindow::windowedSize() const {
    if (!m_window) return {0, 0};
    if (m_fullscreen) return {m_windowedWidth, m_windowedHeight};
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return {w, h};
}

void GameWindow::setWindowedSize(WindowPreset size) {
    if (!m_window) return;
    setFullscreen(false);
    if (m_fullscreen) return;  // logged by the switch
    SDL_SetWindowSize(m_window, size.width, size.height);
    SDL_SetWindowPosition(m_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

WindowPreset GameWindow::largestWindow() const {
    SDL_Rect usable{};
    const int display = m_window ? SDL_GetWindowDisplayIndex(m_window) : 0;
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) != 0) return {0, 0};
    return {usable.w, usable.h};
}

void GameWindow::pollEvents(InputTranslator* input, const WindowCallbacks& callbacks) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event, input, callbacks);
}

void GameWindow::handleEvent(const SDL_Event& event, InputTranslator* input, const WindowCallbacks& callbacks) {
    switch (event.type) {
    case SDL_QUIT:
        if (callbacks.quit) callbacks.quit();
        return;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A button released elsewhere never comes back: end touches in progress.
            if (input) input->cancelAll(DesignView::forWindow(drawableWidth(), drawableHeight()));
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            if (input) input->cancelAll(DesignView::forWindow(drawableWidth(), drawableHeight()));
            if (!m_minimised) {
                m_minimised = true;
                if (callbacks.background) callbacks.background();
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (m_minimised) {
                m_minimised = false;
                if (callbacks.foreground) callbacks.foreground();
            }
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (callbacks.resized) callbacks.resized(drawableWidth(), drawableHeight());
            break;
        case SDL_WINDOWEVENT_CLOSE:
            if (callbacks.quit) callbacks.quit();
            break;
        default: break;
        }
        return;
    default: break;
    }
    if (input) {
        // Mouse and finger positions come in window points, which may differ from pixels.
        int w = 0, h = 0;
        if (m_window) SDL_GetWindowSize(m_window, &w, &h);
        input->handle(event, DesignView::forWindow(w, h));
    }
}

} // namespace bw
