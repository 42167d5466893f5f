/*
 * Creates renderer textures from raw pixels, decoded images or files, and updates them in whole or
 * in part. The creation paths all end in fromPixels, which checks the size, makes the backend
 * object and uploads. Each texture reaches its renderer through a shared handle that reads null
 * once the renderer is gone, so later calls test it and skip the backend work. Where a CPU copy is
 * kept, updates write it as well as the backend image, and process-wide counters follow
 * construction and destruction.
 */
#include "platform/Texture2D.h"

#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/Renderer.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace bw {

namespace {
// Plain statistics that order no other memory, so relaxed atomics are enough.
std::atomic<size_t> g_liveCount{0};
std::atomic<size_t> g_liveBytes{0};
// Negative sizes count as 0. The constructor adds and the destructor subtracts this same figure,
// so the format and size must stay fixed for a texture's lifetime or the total drifts.
size_t pixelBytes(int width, int height, PixelFormat format) {
    return size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * bytesPerPixel(format);
}
} // namespace

size_t Texture2D::liveCount() { return g_liveCount.load(std::memory_order_relaxed); }
size_t Texture2D::liveBytes() { return g_liveBytes.load(std::memory_order_relaxed); }

Texture2D::Texture2D(Renderer& renderer, PixelFormat format, int width, int height)
    : m_renderer(renderer.handle()), m_width(width), m_height(height), m_format(format) {
    m_id = renderer.createTextureObject();
    g_liveCount.fetch_add(1, std::memory_order_relaxed);
    g_liveBytes.fetch_add(pixelBytes(m_width, m_height, m_format), std::memory_order_relaxed);
}

Texture2D::~Texture2D() {
    g_liveCount.fetch_sub(1, std::memory_order_relaxed);
    g_liveBytes.fetch_sub(pixelBytes(m_width, m_height, m_format), std::memory_order_relaxed);
    // A texture may outlive its renderer (a node released after shut-down): its GL object went
    // with the context, so there is nothing left to delete.
    if (Renderer* r = *m_renderer; r && m_id) r->deleteTextureObject(m_id);
}

TexturePtr Texture2D::fromPixels(Renderer& renderer, PixelFormat format, int width, int height, const void* data,
                                 bool keepPixels) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        BW_LOG_ERROR("texture: refusing a %d x %d image", width, height);
        return nullptr;
    }
    TexturePtr t(new Texture2D(renderer, format, width, height));
    renderer.uploadTexture(t->m_id, format, width, height, data);
    // setSampling() returns early when the value is unchanged, so the default has to be sent to
    // the backend here.
    renderer.setTextureSampling(t->m_id, t->m_sampling);
    // With null data the kept copy is all zeros, though the uploaded image is uninitialised.
    if (keepPixels) {
        size_t bytes = size_t(width) * height * bytesPerPixel(format);
        t->m_pixels.assign(bytes, 0);
        if (data) std::memcpy(t->m_pixels.data(), data, bytes);
    }
    return t;
}

// Takes the image's own buffer as the CPU copy instead of duplicating it: fromPixels is told to
// keep nothing, and the vector is moved in after the upload has read it. Without keepPixels the
// caller's pixels are left in place.
TexturePtr Texture2D::fromImage(Renderer& renderer, ImageData&& image, bool keepPixels) {
    size_t need = size_t(std::max(0, image.width)) * std::max(0, image.height) * bytesPerPixel(image.format);
    // Guards the upload against reading past the buffer: a 10 x 10 RGBA8888 image needs 400 bytes.
    // An image with no area is refused too.
    if (image.pixels.size() < need || need == 0) {
        BW_LOG_ERROR("texture: image data of %zu bytes is too short for %d x %d %s", image.pixels.size(),
                     image.width, image.height, pixelFormatName(image.format));
        return nullptr;
    }
    TexturePtr t = fromPixels(renderer, image.format, image.width, image.height, image.pixels.data(), false);
    if (!t) return nullptr;
    t->m_premultiplied = image.premultiplied;
    if (keepPixels) t->m_pixels = std::move(image.pixels);
    return t;
}

TexturePtr Texture2D::createBlank(Renderer& renderer, PixelFormat format, int width, int height, bool premultiplied) {
    TexturePtr t = fromPixels(renderer, format, width, height, nullptr, false);
    if (t) t->m_premultiplied = premultiplied;
    return t;
}

TexturePtr Texture2D::fromFile(Renderer& renderer, const std::string& path, bool keepPixels) {
    ImageData image;
    std::string error;
    // The texture gets the real size, format and path, so layout works as usual, but its contents
    // are never filled in.
    if (!keepPixels && !renderer.needsPixels()) {
        if (!ImageCodec::readSizeFile(path, image, error)) {
            BW_LOG_ERROR("texture: cannot load \"%s\": %s", path.c_str(), error.c_str());
            return nullptr;
        }
        TexturePtr t = createBlank(renderer, image.format, image.width, image.height, image.premultiplied);
        if (t) t->m_path = path;
        return t;
    }
    if (!ImageCodec::decodeFile(path, image, error)) {
        BW_LOG_ERROR("texture: cannot load \"%s\": %s", path.c_str(), error.c_str());
        return nullptr;
    }
    TexturePtr t = fromImage(renderer, std::move(image), keepPixels);
    if (t) t->m_path = path;
    return t;
}

void Texture2D::setSampling(Sampling sampling) {
    if (sampling == m_sampling) return;
    m_sampling = sampling;
    if (Renderer* r = *m_renderer) r->setTextureSampling(m_id, sampling);
}

// The upload takes the full width x height from the vector, so edits made through pixels() must
// not shrink it: 64 x 64 in RGBA8888 needs 16384 bytes.
void Texture2D::uploadPixels() {
    if (m_pixels.empty()) {
        BW_LOG_WARN("texture: uploadPixels on a texture without CPU pixels");
        return;
    }
    if (Renderer* r = *m_renderer) r->uploadTexture(m_id, m_format, m_width, m_height, m_pixels.data());
}

void Texture2D::update(const void* data) {
    if (!data) return;
    // A caller may pass the CPU copy itself; memcpy must not be given overlapping ranges, and
    // there is nothing to copy then.
    if (!m_pixels.empty() && data != m_pixels.data()) std::memcpy(m_pixels.data(), data, m_pixels.size());
    if (Renderer* r = *m_renderer) r->uploadTexture(m_id, m_format, m_width, m_height, data);
}

// A rectangle partly outside still updates the part inside. On a texture 100 wide, x = -10 with
// width 30 gives x0 = 0 and x1 = 20, so 20 pixels of each row are used.
bool Texture2D::updateRegion(int x, int y, int width, int height, const void* data) {
    if (!data) return false;
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(m_width, x + width), y1 = std::min(m_height, y + height);
    if (x1 <= x0 || y1 <= y0) return false;
    const size_t bpp = bytesPerPixel(m_format);
    const auto* src = static_cast<const uint8_t*>(data);
    const int w = x1 - x0, h = y1 - y0;
    // Repack the clipped part tightly: the caller's rows are `width` pixels long.
    std::vector<uint8_t> packed;
    const uint8_t* upload = src;
    if (w != width || h != height) {
        packed.resize(size_t(w) * h * bpp);
        for (int row = 0; row < h; ++row) {
            // Skips the source rows and pixels that were clipped off; in the example above each
            // row is read from its 10th pixel on, counting from 0.
            const uint8_t* from = src + ((size_t(y0 - y + row) * width) + (x0 - x)) * bpp;
            std::memcpy(packed.data() + size_t(row) * w * bpp, from, size_t(w) * bpp);
        }
        upload = packed.data();
    }
    // The source may be the CPU copy itself (re-uploading edited pixels): nothing to copy then,
    // and a source inside the copy overlaps it, so rows are moved rather than memcpy'd.
    const bool selfUpload = upload == m_pixels.data() && x0 == 0 && y0 == 0 && w == m_width;
    if (!m_pixels.empty() && !selfUpload) {
        for (int row = 0; row < h; ++row) {
            // The two sides step differently: source rows are w pixels apart, rows of the copy
            // m_width apart.
            std::memmove(m_pixels.data() + ((size_t(y0 + row) * m_width) + x0) * bpp, upload + size_t(row) * w * bpp,
                         size_t(w) * bpp);
        }
    }
    if (Renderer* r = *m_renderer) r->updateTextureRegion(m_id, m_format, x0, y0, w, h, upload);
    // True means some of the rectangle lay within the texture, even if the renderer is gone and
    // nothing was uploaded.
    return true;
}

} // namespace bw
