// ImageCodec: PNG (libpng) and JPEG (libjpeg) decoding into premultiplied RGBA bytes, and PNG
// encoding (SDL2_image). The size in the header is checked against the largest texture and a pixel
// budget before anything is allocated, and pixels are decoded straight into the one buffer handed
// out. Thread-safe (the texture store decodes on a worker thread); knows nothing of GL.
#pragma once

#include "platform/Texture2D.h"

#include <string>

namespace bw {

class ImageCodec {
public:
    static constexpr int kDefaultMaxSide = 8192;
    static constexpr unsigned long long kMaxPixels = 4096ull * 4096ull;  // 64 MB of RGBA
    static constexpr size_t kMaxFileBytes = 64u << 20;
    // The renderer passes the GPU's texture size limit; larger pictures are refused unread.
    static void setMaxSide(int pixels);
    static int maxSide();

    // Decodes a file to byte-order RGBA, premultiplied when asked. False (with the reason in
    // error) when the file is missing, not a PNG or JPEG, broken, or larger than the limits.
    static bool decodeFile(const std::string& path, ImageData& out, std::string& error, bool premultiply = true);
    static bool decodeMemory(const void* data, size_t size, ImageData& out, std::string& error,
                             bool premultiply = true);
    // Reads only the header: the size and format, no pixels (out.pixels stays empty), with the
    // same checks and errors as decodeFile up to the first pixel. For a backend that never draws.
    static bool readSizeFile(const std::string& path, ImageData& out, std::string& error);
    static bool readSizeMemory(const void* data, size_t size, ImageData& out, std::string& error);
    // Writes RGBA rows from the top as a PNG (straight alpha). False with a log line on failure.
    static bool writePng(const std::string& path, int width, int height, const uint8_t* rgba);
    static void premultiply(ImageData& image);
};

} // namespace bw
