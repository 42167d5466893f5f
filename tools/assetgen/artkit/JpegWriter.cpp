// JpegWriter: SDL2_image JPEG output (see JpegWriter.h).
#include "artkit/JpegWriter.h"

#include <SDL.h>
#include <SDL_image.h>

#include <vector>

namespace bw::art {

// Packs the canvas pixels into a tight RGB buffer and lets SDL2_image save that as a JPEG.
bool JpegWriter::write(const Canvas& canvas, const std::string& path, int quality, std::string* error) {
    const int w = canvas.width(), h = canvas.height();
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    const std::uint32_t* px = canvas.rows();
    const int stride = canvas.stride();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = px[y * stride + x]; // premultiplied over black = the colour itself
            unsigned char* d = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            // The alpha byte is dropped: half-transparent white is stored as about 128 per channel
            // and comes out mid grey.
            d[0] = static_cast<unsigned char>((p >> 16) & 0xFF);
            d[1] = static_cast<unsigned char>((p >> 8) & 0xFF);
            d[2] = static_cast<unsigned char>(p & 0xFF);
        }
    }
    // The surface borrows the memory of `rgb`, which must stay alive until the save is done. Its
    // rows are w * 3 bytes, without padding.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(rgb.data(), w, h, 24, w * 3, SDL_PIXELFORMAT_RGB24);
    if (!surface) {
        if (error) *error = path + ": " + SDL_GetError();
        return false;
    }
    const int rc = IMG_SaveJPG(surface, path.c_str(), quality);
    // Freed before the result is tested, so both outcomes release it.
    SDL_FreeSurface(surface);
    if (rc != 0) {
        if (error) *error = path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

} // namespace bw::art
