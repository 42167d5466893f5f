// Touch: one finger (or the mouse) from touch-down to release, in design coordinates (y up).
#pragma once

#include "platform/Geometry.h"

namespace bw {

struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 previousLocation;
    Vec2 startLocation;
    Vec2 delta() const { return location - previousLocation; }
};

} // namespace bw
