// InputTypes: the plain input records the platform produces from SDL events and the event
// dispatcher consumes. Positions are design coordinates (origin lower-left of the visible
// area, y up). No behaviour here; InputTranslator fills them, EventDispatcher routes them.
#pragma once

#include "platform/Geometry.h"

#include <vector>

namespace bw {

struct TouchPoint {
    int id = 0;
    Vec2 location;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// One phase for a set of touches, as multi-touch platforms report them.
struct TouchEvent {
    TouchPhase phase = TouchPhase::Began;
    std::vector<TouchPoint> touches;
};

enum class KeyCode { Back, Other };

struct KeyEvent {
    KeyCode key = KeyCode::Other;
    int sdlKey = 0;      // SDL_Keycode of the key, for callers that want more than Back
    bool pressed = true; // false on release
};

struct InputEvent {
    enum class Kind { Touch, Key } kind = Kind::Touch;
    TouchEvent touch;
    KeyEvent key;
};

} // namespace bw
