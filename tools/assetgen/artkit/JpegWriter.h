// JpegWriter: writes a canvas as a baseline JPEG through SDL2_image (IMG_SaveJPG). JPEG has no
// alpha: the picture is flattened on black first. Used for the large opaque backgrounds.
#pragma once

#include <string>

#include "artkit/Canvas.h"

namespace bw::art {

class JpegWriter {
public:
    static bool write(const Canvas& canvas, const std::string& path, int quality, std::string* error);
};

} // namespace bw::art
