#include "platform/ImageCodec.h"

#include "platform/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace bw {

namespace {

bool fromSurface(SDL_Surface* loaded, ImageData& out, std::string& error, bool premultiply) {
    if (!loaded) {
        error = IMG_GetError();
        return false;
    }
    // Byte-order RGBA whatever the host's endianness (RGBA8888 would be packed words).
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = SDL_GetError();
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.format = PixelFormat::RGBA8888;
    out.premultiplied = false;
    out.pixels.resize(size_t(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int row = 0; row < rgba->h; ++row) {
        std::memcpy(out.pixels.data() + size_t(row) * rgba->w * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(row) * rgba->pitch, size_t(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    if (premultiply) ImageCodec::premultiply(out);
    return true;
}

} // namespace

bool ImageCodec::decodeFile(const std::string& path, ImageData& out, std::string& error, bool premultiply) {
    if (path.empty()) {
        error = "empty file name";
        return false;
    }
    return fromSurface(IMG_Load(path.c_str()), out, error, premultiply);
}

bool ImageCodec::decodeMemory(const void* data, size_t size, ImageData& out, std::string& error, bool premultiply) {
    if (!data || size == 0 || size > size_t(INT32_MAX)) {
        error = "no image data";
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    return fromSurface(IMG_Load_RW(rw, 1), out, error, premultiply);
}

void ImageCodec::premultiply(ImageData& image) {
    if (image.premultiplied || image.format != PixelFormat::RGBA8888) return;
    uint8_t* p = image.pixels.data();
    const size_t n = image.pixels.size() / 4;
    for (size_t i = 0; i < n; ++i, p += 4) {
        const unsigned a = p[3];
        if (a == 255) continue;
        p[0] = uint8_t((p[0] * a + 127) / 255);
        p[1] = uint8_t((p[1] * a + 127) / 255);
        p[2] = uint8_t((p[2] * a + 127) / 255);
    }
    image.premultiplied = true;
}

bool ImageCodec::writePng(const std::string& path, int width, int height, const uint8_t* rgba) {
    if (!rgba || width <= 0 || height <= 0) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32, width * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        BW_LOG_ERROR("image: cannot wrap pixels for \"%s\": %s", path.c_str(), SDL_GetError());
        return false;
    }
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        BW_LOG_ERROR("image: cannot write \"%s\": %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

} // namespace bw
