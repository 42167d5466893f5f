// Render-test helpers: an offscreen GL window with a GLES2 renderer, golden-image comparison
// with a tolerance (BULWARK_UPDATE_GOLDENS=1 rewrites the goldens), a scratch folder, and a
// log capture. Shared by the headless and the GL render tests.
#pragma once

#include "platform/GLES2Renderer.h"
#include "platform/GameWindow.h"
#include "platform/GraphicsContext.h"
#include "platform/Log.h"
#include "platform/Texture2D.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace bw::test {

// A hidden offscreen window of the given pixel size with a GLES2 renderer inside an installed
// GraphicsContext; the design view maps 1:1 onto pixels. Names resolve below `assets`.
class OffscreenGL {
public:
    OffscreenGL(int width, int height, std::filesystem::path assets = {});
    ~OffscreenGL();
    bool ok() const { return m_renderer && m_renderer->ok(); }
    GLES2Renderer& renderer() { return *m_renderer; }
    GraphicsContext& graphics() { return *m_graphics; }
    // Draws a frame of the node tree and reads it back.
    std::vector<uint8_t> drawAndRead(Node* root, Color4 clear = {0, 0, 0, 255});
    GameWindow& window() { return m_window; }
    DesignView view() const { return DesignView::identity(m_width, m_height); }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Reads back the current frame (call after endFrame).
    std::vector<uint8_t> readFrame();

private:
    int m_width, m_height;
    GameWindow m_window;
    GLES2Renderer* m_renderer = nullptr;
    std::unique_ptr<GraphicsContext> m_graphics;
};

// Resolves names to files below a folder ("" when there is no such file).
TextureStore::Resolver folderResolver(const std::filesystem::path& folder);

struct ImageDiff {
    int differing = 0; // pixels with a channel off by more than the tolerance
    int maxDelta = 0;
    double meanDelta = 0;
};

ImageDiff compareImages(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance);

// Compares an RGBA frame with tests/fixtures/render/<name>.png. Allows channel differences up
// to `tolerance` and up to `allowedPixels` pixels beyond it (rasteriser rounding at edges).
// On failure writes the actual image under the build folder for a look.
void expectMatchesGolden(const std::string& name, int width, int height, const std::vector<uint8_t>& rgba,
                         int tolerance = 6, int allowedPixels = 4);

// An empty scratch folder unique to the running test.
std::filesystem::path scratchDir();

// A texture-sized RGBA pattern: four quadrants red, green, blue, white (top-left, top-right,
// bottom-left, bottom-right as seen in the picture), opaque.
std::vector<uint8_t> quadrantPattern(int width, int height);

// Collects log lines while alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::vector<std::string> lines() const;
    bool contains(const std::string& fragment) const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

} // namespace bw::test
