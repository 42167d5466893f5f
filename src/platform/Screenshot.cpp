/*
 * Reads the finished frame back and writes it as a PNG; call it after endFrame() and before the
 * swap, and expect false without pixels.
 */
#include "platform/Screenshot.h"

#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/Renderer.h"

#include <vector>

namespace bw {

bool Screenshot::savePng(Renderer& renderer, const std::string& path) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!renderer.readPixels(w, h, rgba)) {
        BW_LOG_WARN("screenshot: the %s renderer has no pixels to save", renderer.backendName());
        return false;
    }
    return ImageCodec::writePng(path, w, h, rgba.data());
}

} // namespace bw
