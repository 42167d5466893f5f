// PngWriter: RGBA PNG encoder on libpng (see PngWriter.h).
#include "artkit/PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace bw::art {

namespace {

// Straight-alpha RGBA rows from cairo's premultiplied native-endian ARGB.
std::vector<unsigned char> straightRgba(cairo_surface_t* surface, int w, int h) {
    // Cairo may pad its rows, so source rows advance by the stride while the output is packed at
    // exactly w * 4 bytes per row.
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    std::vector<unsigned char> rgba(rowBytes * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        unsigned char* dst = &rgba[rowBytes * static_cast<size_t>(y)];
        for (int x = 0; x < w; ++x) {
            // Reading each pixel as a whole 32-bit word keeps the shifts right on either byte
            // order.
            const std::uint32_t p = src[x];
            const unsigned a = p >> 24;
            unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Undo the premultiplication, adding a / 2 to round to nearest: r = 64 at a = 128
            // gives (16320 + 64) / 128 = 128. Alpha 0 would divide by zero, and 255 needs no
            // change.
            if (a != 0 && a != 255) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            // A component above its alpha comes out over 255 (130 at alpha 128 gives 259), and the
            // bare cast would wrap that to 3.
            dst[x * 4 + 0] = static_cast<unsigned char>(r > 255 ? 255 : r);
            dst[x * 4 + 1] = static_cast<unsigned char>(g > 255 ? 255 : g);
            dst[x * 4 + 2] = static_cast<unsigned char>(b > 255 ? 255 : b);
            dst[x * 4 + 3] = static_cast<unsigned char>(a);
        }
    }
    return rgba;
}

// A fixed buffer in the caller's frame, so the text survives the longjmp and owns nothing on the
// heap. An empty message means libpng has reported no error.
struct WriteFailure {
    char message[200] = "";
};

// libpng requires its error handler not to return, so this keeps the text, cut to 199 characters,
// and jumps back to the setjmp in encode().
[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<WriteFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// The libpng calls alone, between setjmp and the last png_* call: nothing here owns memory that
// a longjmp out of libpng would skip freeing.
bool encode(std::FILE* file, int w, int h, const std::vector<png_bytep>& rows, WriteFailure& failure) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onError, onWarning);
    if (!png) {
        std::snprintf(failure.message, sizeof failure.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Reached directly when info is null, or a second time when onError jumps back. Neither png
    // nor info is changed between setjmp and the calls that can fail, so both still hold good
    // values for the cleanup.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (!failure.message[0]) std::snprintf(failure.message, sizeof failure.message, "out of memory");
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 6);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool PngWriter::write(cairo_surface_t* surface, const std::string& path, std::string* error) {
    // Pending drawing must reach the pixel memory before it is read directly.
    cairo_surface_flush(surface);
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        if (error) *error = path + ": not an ARGB32 surface";
        return false;
    }
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    if (w <= 0 || h <= 0) {
        if (error) *error = path + ": empty picture";
        return false;
    }
    // The row pointers below point into this buffer, so it must not be resized until encode()
    // returns.
    std::vector<unsigned char> rgba = straightRgba(surface, w, h);
    std::vector<png_bytep> rows(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) rows[static_cast<size_t>(y)] = &rgba[static_cast<size_t>(w) * 4 * static_cast<size_t>(y)];

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        if (error) *error = path + ": cannot write";
        return false;
    }
    WriteFailure failure;
    const bool encoded = encode(file, w, h, rows, failure);
    // Close even after a failed encode; buffered data may only hit a full disk here, so the result
    // counts as a write error.
    const bool closed = std::fclose(file) == 0;
    if (!encoded || !closed) {
        std::remove(path.c_str());  // no half-written picture left behind
        if (error) *error = path + ": " + (encoded ? "cannot write" : failure.message);
        return false;
    }
    return true;
}

} // namespace bw::art
