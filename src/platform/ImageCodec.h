// ImageCodec: PNG and JPEG decoding into premultiplied RGBA bytes and PNG encoding, through
// SDL2_image. Thread-safe (the texture store decodes on a worker thread); knows nothing of GL.
#pragma once

#include "platform/Texture2D.h"

#include <string>

namespace bw {

class ImageCodec {
public:
    // Decodes a file to byte-order RGBA, premultiplied when asked. False (with the reason in
    // error) when the file is missing or not an image.
    static bool decodeFile(const std::string& path, ImageData& out, std::string& error, bool premultiply = true);
    static bool decodeMemory(const void* data, size_t size, ImageData& out, std::string& error,
                             bool premultiply = true);
    // Writes RGBA rows from the top as a PNG (straight alpha). False with a log line on failure.
    static bool writePng(const std::string& path, int width, int height, const uint8_t* rgba);
    static void premultiply(ImageData& image);
};

} // namespace bw
