// UiPicture: puts a picture named in a layout (a sprite-frame name, or an image file) on a
// Sprite through the current graphics context. Shared by the widgets and the timeline's frame
// tracks. A missing picture logs one line and leaves the sprite empty.
#pragma once

#include <string>

#include "platform/Sprite.h"

namespace bw {

class UiPicture {
public:
    // "" clears the picture. False (logged) when it cannot be found.
    static bool show(Sprite& sprite, const std::string& name, bool isFile);
};

} // namespace bw
