// Input translation: SDL events in, design-space touches and back keys out.
#include "platform/InputTranslator.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace bw {
namespace {

// Coordinates are window pixels with y growing downwards, as SDL reports them. Zeroing the event
// first keeps unset fields from holding stray values.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = 0;
    return e;
}

// The motion's button state stays zero, so the translator has to know from earlier button events
// whether this is a drag or a hover.
SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, y downwards, not as pixels.
// (0, 1) is therefore the bottom left corner, design (0, 0).
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode k) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    return e;
}

// A 1920 x 1080 window: 1.5 pixels per design unit, visible 1280 x 720.
const DesignView kView = DesignView::forWindow(1920, 1080);

// Pixels are divided by 1.5 and y is flipped against the height of 720. The hover at (15, 15)
// becomes (10, 720 - 10) = (10, 710), and the move to (600, 540) becomes (400, 360).
TEST(InputTranslator, LeftMouseIsOneTouchInDesignCoordinatesYUp) {
    InputTranslator in;
    in.handle(mouseMotion(15, 15), kView); // no button: a hover, no touch
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 300, 1080), kView);
    in.handle(mouseMotion(600, 540), kView);
    // The left button already owns the mouse touch, so this press adds neither a second touch nor
    // the PutBack key that a right press gives on its own. The count of four events below depends
    // on that.
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_BUTTON_RIGHT), kView); // ignored
    in.handle(mouseButton(SDL_MOUSEBUTTONUP, 1920, 0), kView);
    std::vector<InputEvent> events;
    // takeInto moves the queue out to the caller, whereas pending only looks at it; the last line
    // of the test checks that nothing stays behind.
    in.takeInto(events);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::Hover);
    EXPECT_EQ(events[0].touch.touches.at(0).location, Vec2(10, 710));
    // With the hover gone, index i matches the phases and positions in the two arrays.
    events.erase(events.begin());
    const TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended};
    const Vec2 where[] = {{200, 0}, {400, 360}, {1280, 720}};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(events[i].kind, InputEvent::Kind::Touch);
        EXPECT_EQ(events[i].touch.phase, phases[i]);
        ASSERT_EQ(events[i].touch.touches.size(), 1u);
        EXPECT_EQ(events[i].touch.touches[0].id, 0);
        EXPECT_EQ(events[i].touch.touches[0].location, where[i]);
    }
    EXPECT_TRUE(in.pending().empty());
}

// Six inputs give five events, because the motion of finger 12 after its release is dropped. The
// two ids are read from the Began events and must then stay with their fingers to the end.
TEST(InputTranslator, FingersAreSeparateTouchesWithStableIds) {
    InputTranslator in;
    in.handle(finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f), kView);
    in.handle(finger(SDL_FINGERDOWN, 12, 0.0f, 1.0f), kView);
    in.handle(finger(SDL_FINGERMOTION, 77, 0.25f, 0.5f), kView);
    in.handle(finger(SDL_FINGERUP, 12, 0.0f, 1.0f), kView);
    in.handle(finger(SDL_FINGERMOTION, 12, 0.1f, 0.1f), kView); // lifted already: ignored
    in.handle(finger(SDL_FINGERUP, 77, 0.25f, 0.5f), kView);
    auto& ev = in.pending();
    ASSERT_EQ(ev.size(), 5u);
    const int first = ev[0].touch.touches[0].id, second = ev[1].touch.touches[0].id;
    EXPECT_NE(first, second);
    EXPECT_NE(first, 0); // 0 is the mouse's
    EXPECT_EQ(ev[0].touch.touches[0].location, Vec2(640, 360));
    EXPECT_EQ(ev[1].touch.touches[0].location, Vec2(0, 0));
    EXPECT_EQ(ev[2].touch.touches[0].id, first);
    // 0.25 of the visible width 1280 is 320, and 0.5 of the height 720 is 360. The finger that
    // moved comes first in the list, followed by the one that rests.
    EXPECT_EQ(ev[2].touch.touches[0].location, Vec2(320, 360));
    ASSERT_EQ(ev[2].touch.touches.size(), 2u) << "a move reports every finger down, as a pinch needs";
    EXPECT_EQ(ev[2].touch.touches[1].id, second);
    EXPECT_EQ(ev[2].touch.touches[1].location, Vec2(0, 0));
    EXPECT_EQ(ev[3].touch.phase, TouchPhase::Ended);
    EXPECT_EQ(ev[3].touch.touches[0].id, second);
    EXPECT_EQ(ev[4].touch.touches[0].id, first);
}

TEST(InputTranslator, CtrlDragIsATwoFingerPinchAroundThePressPoint) {
    InputTranslator in;
    // SDL mouse button events carry no modifier keys, so Ctrl is set in SDL's global keyboard
    // state. It is cleared right after the press, which shows that the pinch lasts without Ctrl
    // and keeps the state from leaking into other tests.
    SDL_SetModState(KMOD_LCTRL);
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 960, 540), kView); // design (640, 360)
    SDL_SetModState(KMOD_NONE);
    EXPECT_TRUE(in.pinchActive());
    // 60 pixels are 60 / 1.5 = 40 design units. Both fingers move that far in opposite directions,
    // so the span grows by 80 while the midpoint stays at (640, 360).
    in.handle(mouseMotion(960 + 60, 540), kView); // 40 design units to the right
    in.handle(mouseButton(SDL_MOUSEBUTTONUP, 960 + 60, 540), kView);
    auto& ev = in.pending();
    ASSERT_EQ(ev.size(), 3u);
    for (const auto& e : ev) {
        ASSERT_EQ(e.touch.touches.size(), 2u);
        const Vec2 a = e.touch.touches[0].location, b = e.touch.touches[1].location;
        EXPECT_EQ((a + b) / 2, Vec2(640, 360)) << "the pinch stays centred on the press point";
    }
    const float startSpan = ev[0].touch.touches[0].location.distance(ev[0].touch.touches[1].location);
    const float movedSpan = ev[1].touch.touches[0].location.distance(ev[1].touch.touches[1].location);
    EXPECT_FLOAT_EQ(startSpan, 2 * InputTranslator::kPinchHalfSpan);
    EXPECT_FLOAT_EQ(movedSpan, startSpan + 80);
    EXPECT_EQ(ev[2].touch.phase, TouchPhase::Ended);
    EXPECT_FALSE(in.pinchActive());
}

// The turn of -2 gives two notches of four touch events at 0 to 7 and its wheel event at 8. The
// turn of +1 gives touches at 9 to 12 and the wheel event at 13, which makes 14.
TEST(InputTranslator, EachWheelNotchIsAWholePinchOf150Units) {
    InputTranslator in;
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -2;
    in.handle(e, kView);
    e.wheel.y = 1;
    in.handle(e, kView);
    auto all = in.pending();
    // Each wheel event is the pinches of its notches and then the wheel itself (for paged views).
    ASSERT_EQ(all.size(), 14u) << "four events a notch, and one wheel event for each turn";
    EXPECT_EQ(all[8].kind, InputEvent::Kind::Wheel);
    EXPECT_EQ(all[8].wheel, -2);
    EXPECT_EQ(all[13].kind, InputEvent::Kind::Wheel);
    EXPECT_EQ(all[13].wheel, 1);
    // Without the two wheel events, twelve touch events remain and notch g takes the indices 4g to
    // 4g + 3.
    std::vector<InputEvent> ev;
    for (const auto& e : all)
        if (e.kind == InputEvent::Kind::Touch) ev.push_back(e);
    auto span = [&](size_t i) { return ev[i].touch.touches[0].location.distance(ev[i].touch.touches[1].location); };
    const TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved, TouchPhase::Ended};
    // The sign follows the wheel: each of the two notches of -2 closes the fingers by 150 units,
    // and the single notch of +1 opens them by 150.
    const float change[] = {-150, -150, 150};
    for (size_t g = 0; g < 3; ++g) {
        for (size_t k = 0; k < 4; ++k) EXPECT_EQ(ev[g * 4 + k].touch.phase, phases[k]);
        // The first move only sets the distance the gesture is measured from.
        EXPECT_FLOAT_EQ(span(g * 4 + 1), span(g * 4));
        EXPECT_FLOAT_EQ(span(g * 4 + 2) - span(g * 4 + 1), change[g]) << "notch " << g;
        // A closing notch has to start more than 150 units apart, or the two fingers would meet
        // and leave the gesture with a zero span.
        EXPECT_GT(span(g * 4 + 2), 0);
    }
}

TEST(InputTranslator, RightOrMiddleDragIsTheOneFingerTouch) {
    // Each button gets a new translator, so nothing held or queued in the right button's round
    // reaches the middle button's.
    for (Uint8 button : {Uint8(SDL_BUTTON_RIGHT), Uint8(SDL_BUTTON_MIDDLE)}) {
        InputTranslator in;
        in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 300, 540, button), kView);
        in.handle(mouseMotion(450, 540), kView);
        // Only the button that began the drag may end it. If this release counted, the touch would
        // be over before the real one arrives.
        in.handle(mouseButton(SDL_MOUSEBUTTONUP, 450, 540, SDL_BUTTON_LEFT), kView);  // not the button down: ignored
        in.handle(mouseButton(SDL_MOUSEBUTTONUP, 450, 540, button), kView);
        std::vector<InputEvent> ev = in.pending();
        if (button == SDL_BUTTON_RIGHT) {
            // The right button also asks to put back what a key picked, before the pan starts.
            ASSERT_EQ(ev.size(), 5u);
            EXPECT_EQ(ev[0].kind, InputEvent::Kind::Key);
            EXPECT_EQ(ev[0].key.key, InputAction::PutBack);
            // Two events come before the right button's pan. Removing both leaves Began, Moved and
            // Ended, so the checks below serve either button.
            ev.erase(ev.begin(), ev.begin() + 2);
        }
        ASSERT_EQ(ev.size(), 3u);
        EXPECT_EQ(ev[0].touch.phase, TouchPhase::Began);
        // The drag is 450 - 300 = 150 pixels, which is 100 design units.
        EXPECT_EQ(ev[1].touch.touches[0].location - ev[0].touch.touches[0].location, Vec2(100, 0));
        EXPECT_EQ(ev[2].touch.phase, TouchPhase::Ended);
        EXPECT_EQ(ev[2].touch.touches[0].id, 0);
        EXPECT_FALSE(in.mouseTouchActive());
    }
}

// The mouse touch is cancelled in an event of its own with id 0, and the fingers that are down
// share a second event. Two events thus cover three touches.
TEST(InputTranslator, LosingFocusCancelsEveryTouchInProgress) {
    InputTranslator in;
    in.cancelAll(kView);
    EXPECT_TRUE(in.pending().empty()) << "nothing down, nothing to cancel";
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 300, 540), kView);
    in.handle(finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f), kView);
    in.handle(finger(SDL_FINGERDOWN, 6, 0.25f, 0.5f), kView);
    in.handle(finger(SDL_FINGERMOTION, 6, 0.75f, 0.5f), kView);
    // clear empties the queue but does not forget which touches are down, so the cancel that
    // follows still finds all three, and only its own events are counted.
    in.clear();
    in.cancelAll(kView);
    auto& ev = in.pending();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].touch.phase, TouchPhase::Cancelled);
    EXPECT_EQ(ev[0].touch.touches[0].id, 0);
    EXPECT_EQ(ev[0].touch.touches[0].location, Vec2(200, 360));
    EXPECT_EQ(ev[1].touch.phase, TouchPhase::Cancelled);
    ASSERT_EQ(ev[1].touch.touches.size(), 2u);
    // The order of the fingers within the cancel event is left open, so the moved one is searched
    // for. Its last position, 0.75 of 1280, is 960.
    bool sawMoved = false;
    for (const auto& t : ev[1].touch.touches) sawMoved |= t.location == Vec2(960, 360);
    EXPECT_TRUE(sawMoved) << "a cancelled finger reports where it last was";
    in.clear();
    // Releases after the cancel belong to no touch.
    in.handle(mouseButton(SDL_MOUSEBUTTONUP, 300, 540), kView);
    in.handle(finger(SDL_FINGERUP, 5, 0.5f, 0.5f), kView);
    EXPECT_TRUE(in.pending().empty());
}

// Four keys pressed and released give eight events, with presses at even indices and releases at
// odd ones. Indices 0 to 5 belong to the three back keys, and 6 and 7 to the letter, which still
// arrives as Unknown with its SDL code.
TEST(InputTranslator, EscapeBackspaceAndAcBackAreTheBackKey) {
    InputTranslator in;
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_AC_BACK, SDLK_a}) {
        in.handle(key(SDL_KEYDOWN, k), kView);
        in.handle(key(SDL_KEYUP, k), kView);
    }
    auto& ev = in.pending();
    ASSERT_EQ(ev.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(ev[i].kind, InputEvent::Kind::Key);
        EXPECT_EQ(ev[i].key.pressed, i % 2 == 0);
        EXPECT_EQ(ev[i].key.key, i < 6 ? KeyCode::Back : KeyCode::Unknown);
    }
    EXPECT_EQ(ev[7].key.sdlKey, int(SDLK_a));
}

} // namespace
} // namespace bw
