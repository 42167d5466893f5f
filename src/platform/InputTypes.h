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

// What a key asks for. The key table (KeyTable) says which key gives which; screens only ever
// see these, never the keys themselves.
enum class InputAction {
    Unknown,
    Back,        // close the top popup, or the screen's way back (the pause menu in battle)
    Menu,
    Enter,
    Pause,       // pause / resume the battle
    SpeedUp,     // the next battle speed
    PickTurretSlot1, PickTurretSlot2, PickTurretSlot3, PickTurretSlot4, PickTurretSlot5,
    UseItemSlot1, UseItemSlot2, UseItemSlot3,
    LevelUp,     // of the turret whose menu is open
    Sell,        // the turret whose menu is open
    CallRound,   // the next round now
    KeepPicked,  // held: a picked turret stays picked after a build
    PutBack,     // a picked turret or item goes back to the bar (also the right button)
    PageLeft,
    PageRight,
    FullScreen,
    Statistics,
    KeyList,
    Screenshot,
};
// Older name of the same thing.
using KeyCode = InputAction;

// One phase for a set of touches, as multi-touch platforms report them.
struct TouchEvent {
    TouchPhase phase = TouchPhase::Began;
    std::vector<TouchPoint> touches;
};

struct KeyEvent {
    InputAction key = InputAction::Unknown;
    int sdlKey = 0;      // SDL_Keycode of the key, for callers that want more than the actions
    bool pressed = true; // false on release
};

struct InputEvent {
    // Hover: the pointer moved with no button down (touch.touches holds its one point).
    // Wheel: notches of the mouse wheel over the pointer (wheel; up is positive).
    enum class Kind { Touch, Key, Hover, Wheel } kind = Kind::Touch;
    TouchEvent touch;
    KeyEvent key;
    int wheel = 0;
};

} // namespace bw
