// OffscreenCanvas: a hidden GL window and renderer for tools that draw a node tree to a PNG
// (map and layout renders). Uses the offscreen video driver when there is no display.
#pragma once

#include <memory>
#include <string>

#include "platform/Geometry.h"

namespace bw {
class GameWindow;
class GraphicsContext;
class Node;
}

namespace bw::tool {

class OffscreenCanvas {
public:
    OffscreenCanvas();
    ~OffscreenCanvas();
    // Opens a width x height drawing surface and installs its graphics context; false with a
    // message on stderr when GL is not available.
    bool open(int width, int height);
    // Draws root 1:1 (design units = pixels) over the clear colour and writes a PNG.
    bool renderToPng(Node* root, const std::string& path, Color4 clear = {0, 0, 0, 0});

private:
    std::unique_ptr<GameWindow> m_window;
    std::unique_ptr<GraphicsContext> m_graphics;
    int m_width = 0, m_height = 0;
};

} // namespace bw::tool
