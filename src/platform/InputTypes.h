// Input types shared by the window layer (which produces them from SDL events) and the event
// dispatcher (which delivers them). Touch locations are in design coordinates: origin at the
// lower left of the visible area, y up. InputTranslator fills InputEvent records from SDL.
#pragma once

#include "platform/Geometry.h"

#include <vector>

namespace bw {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct TouchPoint {
    int id = 0;
    Vec2 location;
};

enum class KeyCode { Unknown, Back, Menu, Enter, Space, F3, F11, F12 };

// One phase for a set of touches, as multi-touch platforms report them.
struct TouchEvent {
    TouchPhase phase = TouchPhase::Began;
    std::vector<TouchPoint> touches;
};

struct KeyEvent {
    KeyCode key = KeyCode::Unknown;
    int sdlKey = 0;      // SDL_Keycode of the key, for callers that want more than the named keys
    bool pressed = true; // false on release
};

struct InputEvent {
    enum class Kind { Touch, Key } kind = Kind::Touch;
    TouchEvent touch;
    KeyEvent key;
};

} // namespace bw
