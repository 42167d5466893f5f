// Input types shared by the window layer (which produces them from SDL events) and the event
// dispatcher (which delivers them). Touch locations are in design coordinates: origin at the
// lower left of the visible area, y up.
#pragma once

#include "platform/Geometry.h"

namespace bw {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct TouchPoint {
    int id = 0;
    Vec2 location;
};

enum class KeyCode { Unknown, Back, Menu, Enter, Space, F11, F12 };

} // namespace bw
