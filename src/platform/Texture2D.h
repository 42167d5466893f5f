// Texture2D: a picture the renderer can draw, in one of five uploadable pixel formats, with
// optional CPU pixels kept beside it (editable textures). Images from files are premultiplied
// RGBA8888. Backend work goes through the Renderer that made it; a texture that outlives its
// renderer stays a harmless husk.
// Not thread-safe: create and update on the frame thread (decoding may happen elsewhere).
#pragma once

#include "platform/Geometry.h"
#include "platform/RefCounted.h"
#include "platform/RenderTypes.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace bw {

class Renderer;
class Texture2D;
using TexturePtr = Rc<Texture2D>;

// Decoded pixels in memory, rows from the top.
struct ImageData {
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::RGBA8888;
    bool premultiplied = false;
    std::vector<uint8_t> pixels;
};

class Texture2D : public RefCounted {
public:
    // Uploads width x height pixels of the format (rows from the top, tightly packed; null
    // uploads an uninitialised image). keepPixels keeps a CPU copy in pixels().
    static TexturePtr fromPixels(Renderer& renderer, PixelFormat format, int width, int height, const void* data,
                                 bool keepPixels = false);
    static TexturePtr fromImage(Renderer& renderer, ImageData&& image, bool keepPixels = false);
    // Storage for width x height pixels, filled later (updateRegion): for uploads in parts.
    static TexturePtr createBlank(Renderer& renderer, PixelFormat format, int width, int height, bool premultiplied);
    // Decodes PNG or JPEG (premultiplying); null with a log line when the file is unreadable. On a
    // renderer that needs no pixels only the size is read, unless keepPixels.
    static TexturePtr fromFile(Renderer& renderer, const std::string& path, bool keepPixels = false);


    uint32_t id() const { return m_id; }
    int pixelWidth() const { return m_width; }
    int pixelHeight() const { return m_height; }
    Size contentSize() const { return {float(m_width), float(m_height)}; }
    PixelFormat format() const { return m_format; }
    bool premultiplied() const { return m_premultiplied; }
    Sampling sampling() const { return m_sampling; }
    const std::string& path() const { return m_path; }
    void setPath(std::string path) { m_path = std::move(path); }

    void setSampling(Sampling sampling);

    // Every texture alive in the process and their pixels at upload format (what the GPU, or
    // a software rasteriser, holds for them): the memory soak's figure.
    static size_t liveCount();
    static size_t liveBytes();

    // CPU copy (empty unless kept). Edit it, then uploadPixels() to show the edits.
    bool hasPixels() const { return !m_pixels.empty(); }
    std::vector<uint8_t>& pixels() { return m_pixels; }
    const std::vector<uint8_t>& pixels() const { return m_pixels; }
    void uploadPixels();

    // Replaces the whole image with new pixels of the same size and format (also the CPU copy
    // when one is kept).
    void update(const void* data);
    // Replaces a sub-rectangle (x, y from the top-left, in pixels). Out-of-range rectangles are
    // clipped to the texture; an empty result does nothing and returns false.
    bool updateRegion(int x, int y, int width, int height, const void* data);

protected:
    Texture2D(Renderer& renderer, PixelFormat format, int width, int height);
    ~Texture2D() override;
    void setPremultiplied(bool premultiplied) { m_premultiplied = premultiplied; }

private:
    friend class TextAtlas; // makes its pages from premultiplied pixels in one upload

    std::shared_ptr<Renderer*> m_renderer; // null once the renderer is gone
    uint32_t m_id = 0;
    int m_width = 0, m_height = 0;
    PixelFormat m_format;
    bool m_premultiplied = false;
    Sampling m_sampling = Sampling::Linear;
    std::string m_path;
    std::vector<uint8_t> m_pixels;
};

} // namespace bw
