// Window events become engine calls: minimise/restore are background/foreground (once each),
// close is quit, and input events pass on to the translator.
#include "platform/GameWindow.h"
#include "platform/InputTranslator.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace bw {
namespace {

SDL_Event windowEvent(Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    return e;
}

TEST(GameWindowEvents, LifecycleEventsBecomeCallbacks) {
    GameWindow window; // not opened: event handling needs no display
    InputTranslator input;
    int background = 0, foreground = 0, quit = 0;
    WindowCallbacks cb;
    cb.background = [&] { ++background; };
    cb.foreground = [&] { ++foreground; };
    cb.quit = [&] { ++quit; };

    window.handleEvent(windowEvent(SDL_WINDOWEVENT_RESTORED), &input, cb); // not minimised: nothing
    window.handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED), &input, cb);
    window.handleEvent(windowEvent(SDL_WINDOWEVENT_HIDDEN), &input, cb); // same state: once only
    window.handleEvent(windowEvent(SDL_WINDOWEVENT_RESTORED), &input, cb);
    window.handleEvent(windowEvent(SDL_WINDOWEVENT_CLOSE), &input, cb);
    SDL_Event q{};
    q.type = SDL_QUIT;
    window.handleEvent(q, &input, cb);
    EXPECT_EQ(background, 1);
    EXPECT_EQ(foreground, 1);
    EXPECT_EQ(quit, 2);

    SDL_Event esc{};
    esc.type = SDL_KEYUP;
    esc.key.keysym.sym = SDLK_ESCAPE;
    window.handleEvent(esc, &input, cb);
    ASSERT_EQ(input.pending().size(), 1u);
    EXPECT_EQ(input.pending()[0].key.key, KeyCode::Back);

    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.sym = SDLK_F11;
    window.handleEvent(f11, &input, cb); // the key table's full-screen action, for the runner to act on
    ASSERT_EQ(input.pending().size(), 2u);
    EXPECT_EQ(input.pending()[1].key.key, InputAction::FullScreen);

    // A touch in progress when the window loses focus is cancelled.
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    window.handleEvent(down, &input, cb);
    window.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), &input, cb);
    ASSERT_EQ(input.pending().size(), 4u);
    EXPECT_EQ(input.pending()[3].touch.phase, TouchPhase::Cancelled);
    EXPECT_FALSE(input.mouseTouchActive());
}

} // namespace
} // namespace bw
