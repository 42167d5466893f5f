/*
 * Edits an image in memory through two buffers of the same format and layout: the working pixels
 * and the image as loaded. Both factories end in createWithImage(), which checks the size, fills
 * both buffers and uploads once. The point functions turn a point into a byte offset with
 * offsetOf(), use that offset in either buffer, and write only to the working one. Colours pass
 * through readPixel() and writePixel(), so the editing code need not know the format. Edits gather
 * in memory until update() uploads them.
 */
#include "map/GAMETexture2d.h"

#include <cstring>

#include "platform/GraphicsContext.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/Renderer.h"

using bw::Color4;
using bw::PixelFormat;

namespace {

constexpr int kMaxSide = 16384;

// memcpy allows any byte address, where reading through a uint16_t pointer would need alignment.
// storeWord() uses the same host byte order, so the two agree.
uint16_t loadWord(const uint8_t* p) {
    uint16_t w;
    std::memcpy(&w, p, 2);
    return w;
}

void storeWord(uint8_t* p, uint16_t w) { std::memcpy(p, &w, 2); }

uint8_t u8(unsigned v) { return static_cast<uint8_t>(v); }

}  // namespace

GAMETexture2d::GAMETexture2d(bw::Renderer& renderer, PixelFormat format, int width, int height)
    : bw::Texture2D(renderer, format, width, height) {}

bw::Rc<GAMETexture2d> GAMETexture2d::createGAMETexture2d(const char* fileName) {
    if (!fileName || !*fileName) {
        BW_LOG_ERROR("editable texture: no file name");
        return nullptr;
    }
    bw::GraphicsContext* g = bw::GraphicsContext::current();
    if (!g) {
        BW_LOG_ERROR("editable texture: no graphics context for \"%s\"", fileName);
        return nullptr;
    }
    const std::string path = g->resolve(fileName);
    if (path.empty()) {
        BW_LOG_ERROR("editable texture: cannot find \"%s\"", fileName);
        return nullptr;
    }
    bw::ImageData image;
    std::string error;
    if (!bw::ImageCodec::decodeFile(path, image, error)) {
        BW_LOG_ERROR("editable texture: cannot load \"%s\": %s", fileName, error.c_str());
        return nullptr;
    }
    bw::Rc<GAMETexture2d> t = createWithImage(g->renderer(), std::move(image));
    if (t) t->setPath(path);
    return t;
}

bw::Rc<GAMETexture2d> GAMETexture2d::createWithImage(bw::Renderer& renderer, bw::ImageData&& image) {
    if (image.width <= 0 || image.height <= 0 || image.width > kMaxSide || image.height > kMaxSide) {
        BW_LOG_ERROR("editable texture: refusing a %d x %d image", image.width, image.height);
        return nullptr;
    }
    // The side limit was checked first, so this cannot overflow: 16384 * 16384 * 4 bytes is 2^30.
    const size_t need = size_t(image.width) * size_t(image.height) * bw::bytesPerPixel(image.format);
    if (image.pixels.size() < need) {
        BW_LOG_ERROR("editable texture: %zu bytes are too few for %d x %d %s", image.pixels.size(), image.width,
                     image.height, bw::pixelFormatName(image.format));
        return nullptr;
    }
    bw::Rc<GAMETexture2d> t(new GAMETexture2d(renderer, image.format, image.width, image.height));
    // Surplus bytes are cut so that both buffers hold exactly width * height pixels; the offset
    // checks against m_original rely on that.
    image.pixels.resize(need);
    // The copy has to come before the move on the next line, which takes the bytes out of image.
    t->m_original = image.pixels;
    t->pixels() = std::move(image.pixels);
    t->setPremultiplied(image.premultiplied);
    t->uploadPixels();
    // Edited pictures are drawn texel for texel: no blending of a cut edge with its neighbours.
    t->setSampling(bw::Sampling::Nearest);
    return t;
}

// --- packing ---------------------------------------------------------------------------------

Color4 GAMETexture2d::readPixel(PixelFormat format, const uint8_t* p) {
    switch (format) {
    case PixelFormat::RGBA8888: return {p[0], p[1], p[2], p[3]};
    case PixelFormat::RGB565: {
        const unsigned w = loadWord(p);
        // Shifting leaves the low bits zero, so full white reads back as (248, 252, 248). Packing
        // that again gives the same word, so a read and write-back loses nothing.
        return {u8((w >> 11) << 3), u8(((w >> 5) & 63) << 2), u8((w & 31) << 3), 255};
    }
    // This format stores no colour, so reads report white with the stored alpha.
    case PixelFormat::A8: return {255, 255, 255, p[0]};
    case PixelFormat::RGBA4444: {
        const unsigned w = loadWord(p);
        // Multiplying by 17 spreads four bits over the full range: 0 stays 0 and 15 becomes 255.
        // Shifting right by 4 when packing recovers the same value.
        return {u8(((w >> 12) & 15) * 17), u8(((w >> 8) & 15) * 17), u8(((w >> 4) & 15) * 17), u8((w & 15) * 17)};
    }
    case PixelFormat::RGB5A1: {
        const unsigned w = loadWord(p);
        return {u8((w >> 11) << 3), u8(((w >> 6) & 31) << 3), u8(((w >> 1) & 31) << 3), u8((w & 1) ? 255 : 0)};
    }
    }
    return {0, 0, 0, 0};
}

bool GAMETexture2d::writePixel(PixelFormat format, Color4 c, uint8_t* p) {
    switch (format) {
    case PixelFormat::RGBA8888:
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        return true;
    case PixelFormat::RGB565:
        // Low bits are dropped, not rounded: (255, 128, 0) packs as 31, 32 and 0, the word 0xFC00.
        // Alpha is lost.
        storeWord(p, uint16_t(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3)));
        return true;
    case PixelFormat::A8:
        p[0] = c.a;
        return true;
    case PixelFormat::RGBA4444:
        storeWord(p, uint16_t(((c.r >> 4) << 12) | ((c.g >> 4) << 8) | ((c.b >> 4) << 4) | (c.a >> 4)));
        return true;
    case PixelFormat::RGB5A1:
        // One bit of alpha remains, and anything above 0 sets it, so an alpha of 1 reads back as
        // 255.
        storeWord(p, uint16_t(((c.r >> 3) << 11) | ((c.g >> 3) << 6) | ((c.b >> 3) << 1) | (c.a != 0 ? 1 : 0)));
        return true;
    }
    return false;
}

// --- pixel access ----------------------------------------------------------------------------

bool GAMETexture2d::offsetOf(bw::Vec2 point, size_t& offset) const {
    const int w = pixelWidth(), h = pixelHeight();
    // Written so that NaN falls outside too.
    if (!(point.x >= 0 && point.y >= 0 && point.x < float(w) && point.y < float(h))) return false;
    // Truncation picks the texel containing the point. In a 64 x 100 RGBA8888 picture, (2.5, 0.5)
    // is column 2 of row 99, since rows are stored from the top, at byte (99 * 64 + 2) * 4 =
    // 25352.
    const int column = static_cast<int>(point.x);
    // Row of the pixel that covers y (the bottom row holds 0 <= y < 1).
    const int row = h - 1 - static_cast<int>(point.y);
    if (column >= w || row < 0) return false;  // rounding at the far edges
    offset = (size_t(row) * size_t(w) + size_t(column)) * bw::bytesPerPixel(format());
    // The whole pixel must also fit the working buffer, so a buffer shorter than the picture makes
    // the point count as outside.
    return offset + bw::bytesPerPixel(format()) <= pixels().size();
}

Color4 GAMETexture2d::getPixelAt(bw::Vec2 point) const {
    size_t at;
    if (!offsetOf(point, at)) return {0, 0, 0, 0};
    return readPixel(format(), pixels().data() + at);
}

Color4 GAMETexture2d::getOriginalPixelAt(bw::Vec2 point) const {
    size_t at;
    // offsetOf() checks only the working buffer, so the original needs its own test. Its size is a
    // whole number of pixels, so a start inside it means the full pixel is inside.
    if (!offsetOf(point, at) || at >= m_original.size()) return {0, 0, 0, 0};
    return readPixel(format(), m_original.data() + at);
}

bool GAMETexture2d::setPixelAt(bw::Vec2 point, Color4 colour) {
    size_t at;
    if (!offsetOf(point, at)) return false;
    return writePixel(format(), colour, pixels().data() + at);
}

bool GAMETexture2d::setOriginalPixelAt(bw::Vec2 point) {
    size_t at;
    if (!offsetOf(point, at) || at >= m_original.size()) return false;
    // Raw bytes are copied without unpacking, so the pixel comes back exactly in every format.
    std::memcpy(pixels().data() + at, m_original.data() + at, bw::bytesPerPixel(format()));
    return true;
}

bool GAMETexture2d::setOpacityAt(bw::Vec2 point, unsigned alpha) {
    if (alpha > 255) alpha = 255;
    size_t at;
    if (!offsetOf(point, at) || at >= m_original.size()) return false;
    // Starting from the original keeps repeated fades from adding up: red 200 at alpha 128 gives
    // 200 * 128 / 255 = 100 however often it is called. The original's own alpha plays no part in
    // the result.
    const Color4 o = readPixel(format(), m_original.data() + at);
    const Color4 faded{u8(o.r * alpha / 255), u8(o.g * alpha / 255), u8(o.b * alpha / 255), u8(alpha)};
    return writePixel(format(), faded, pixels().data() + at);
}

void GAMETexture2d::fill(Color4 colour) {
    const size_t bpp = bw::bytesPerPixel(format());
    uint8_t packed[4] = {0, 0, 0, 0};
    // The colour is packed once and then copied. A format that cannot be packed leaves the picture
    // unchanged, and m_original is not touched, so single pixels can still be restored after a
    // fill.
    if (!writePixel(format(), colour, packed)) return;
    std::vector<uint8_t>& px = pixels();
    for (size_t at = 0; at + bpp <= px.size(); at += bpp) std::memcpy(px.data() + at, packed, bpp);
}

void GAMETexture2d::update() {
    // With no working pixels there is nothing to send. Otherwise the full rectangle goes up
    // however few pixels changed, so it pays to finish a batch of edits before calling this.
    if (pixels().empty()) return;
    updateRegion(0, 0, pixelWidth(), pixelHeight(), pixels().data());
}
