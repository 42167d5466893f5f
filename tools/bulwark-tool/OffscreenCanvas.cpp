/*
 * Sets up a hidden window, a GL renderer and a graphics context, then draws node trees through
 * them and saves the picture. open must succeed before renderToPng, which otherwise returns false.
 */
#include "OffscreenCanvas.h"

#include <cstdio>
#include <cstdlib>

#include "platform/Files.h"
#include "platform/GLES2Renderer.h"
#include "platform/GameWindow.h"
#include "platform/GraphicsContext.h"
#include "platform/Node.h"
#include "platform/Screenshot.h"

namespace bw::tool {

OffscreenCanvas::OffscreenCanvas() = default;

OffscreenCanvas::~OffscreenCanvas() {
    // The context owns the renderer and goes first, so GL objects are released while the window
    // still exists.
    m_graphics.reset();
    m_window.reset();
}

bool OffscreenCanvas::open(int width, int height) {
    // Must come before the window opens, because SDL picks its driver when video starts. The final
    // 0 keeps a driver the user has already set.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    m_width = width;
    m_height = height;
    m_window = std::make_unique<GameWindow>();
    GameWindow::Options o;
    o.width = width;
    o.height = height;
    o.hidden = true;
    o.resizable = false;
    o.vsync = false;
    if (!m_window->open(o)) {
        std::fprintf(stderr, "bulwark-tool: cannot open an OpenGL ES 2 surface\n");
        return false;
    }
    auto renderer = std::make_unique<GLES2Renderer>();
    if (!renderer->ok()) {
        std::fprintf(stderr, "bulwark-tool: the OpenGL ES 2 renderer did not start\n");
        return false;
    }
    // Looks up Files::current() at each call, so it follows whichever file set is current then.
    m_graphics = std::make_unique<GraphicsContext>(std::move(renderer),
                                                   [](const std::string& n) { return Files::current().fullPath(n); });
    m_graphics->install();
    return true;
}

bool OffscreenCanvas::renderToPng(Node* root, const std::string& path, Color4 clear) {
    if (!m_graphics) return false;
    m_graphics->pump();
    m_graphics->drawFrame(root, DesignView::identity(m_width, m_height), clear);
    return Screenshot::savePng(m_graphics->renderer(), path);
}

} // namespace bw::tool
