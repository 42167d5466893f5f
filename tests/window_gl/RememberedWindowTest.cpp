#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/GameWindow.h"
#include "platform/WindowSettings.h"
#include "support/ScratchDir.h"

using bw::GameWindow;
using bw::WindowSettings;
using bw::test::ScratchDir;

namespace {

// What the runner does on the key table's full-screen key (F11).
void pressF11(GameWindow& window) { window.toggleFullscreen(); }

struct Seen {
    int width = 0, height = 0, x = 0, y = 0;
};

Seen seen(const GameWindow& window) {
    Seen s;
    SDL_GetWindowSize(window.sdlWindow(), &s.width, &s.height);
    SDL_GetWindowPosition(window.sdlWindow(), &s.x, &s.y);
    return s;
}

// One run of the game as GameRunner does it: load, open with the settings, play, remember, save.
template <typename Play>
void run(const std::string& path, Play play) {
    WindowSettings settings(path);
    settings.load();
    GameWindow::Options options;
    options.vsync = false;
    settings.applyTo(options);
    GameWindow window;
    ASSERT_TRUE(window.open(options));
    play(window, settings);
    settings.remember(window);
    ASSERT_TRUE(settings.save());
}

} // namespace

TEST(RememberedWindow, SizePlaceAndFullScreenComeBackAfterARestart) {
    ScratchDir dir;
    const std::string path = dir.file("config/bulwark/window.ini");

    // First run: no settings yet, so the default window; the player moves and resizes it, then
    // switches to full screen and quits from there.
    run(path, [](GameWindow& window, WindowSettings& settings) {
        EXPECT_EQ(seen(window).width, 1120);
        EXPECT_FALSE(window.isFullscreen());
        SDL_SetWindowSize(window.sdlWindow(), 800, 500);
        SDL_SetWindowPosition(window.sdlWindow(), 40, 30);
        settings.remember(window);
        pressF11(window);
        ASSERT_TRUE(window.isFullscreen());
    });

    // Second run: opens full screen; F11 comes back to the window as it was left.
    run(path, [](GameWindow& window, WindowSettings&) {
        EXPECT_TRUE(window.isFullscreen());
        EXPECT_TRUE(SDL_GetWindowFlags(window.sdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
        pressF11(window);
        ASSERT_FALSE(window.isFullscreen());
        const Seen s = seen(window);
        EXPECT_EQ(s.width, 800);
        EXPECT_EQ(s.height, 500);
        EXPECT_EQ(s.x, 40);
        EXPECT_EQ(s.y, 30);
    });

    // Third run: windowed, as the second run ended.
    run(path, [](GameWindow& window, WindowSettings&) {
        EXPECT_FALSE(window.isFullscreen());
        const Seen s = seen(window);
        EXPECT_EQ(s.width, 800);
        EXPECT_EQ(s.x, 40);
    });
}

TEST(RememberedWindow, APlaceOnNoDisplayOpensCentred) {
    ScratchDir dir;
    const std::string path = dir.write("window.ini", "width=800\nheight=500\nx=60000\ny=60000\n");
    run(path, [](GameWindow& window, WindowSettings&) {
        SDL_Rect display;
        ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
        const Seen s = seen(window);
        EXPECT_EQ(s.width, 800);
        EXPECT_EQ(s.x, display.x + (display.w - 800) / 2);
        EXPECT_EQ(s.y, display.y + (display.h - 500) / 2);
    });
}
