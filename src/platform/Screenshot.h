// Screenshot: reads back what the renderer drew this frame and writes it as a PNG (SDL2_image).
// Call after Renderer::endFrame and before the window swaps. Nothing to read headless.
#pragma once

#include <string>

namespace bw {

class Renderer;

class Screenshot {
public:
    // False with a log line when the backend has no pixels or the file cannot be written.
    static bool savePng(Renderer& renderer, const std::string& path);
};

} // namespace bw
