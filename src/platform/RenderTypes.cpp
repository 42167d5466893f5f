/*
 * Gives pixel formats a printable name; a value outside the enumeration yields "?" and not a null
 * pointer.
 */
#include "platform/RenderTypes.h"

namespace bw {

const char* pixelFormatName(PixelFormat f) {
    switch (f) {
    case PixelFormat::RGBA8888: return "RGBA8888";
    case PixelFormat::RGB565: return "RGB565";
    case PixelFormat::A8: return "A8";
    case PixelFormat::RGBA4444: return "RGBA4444";
    case PixelFormat::RGB5A1: return "RGB5A1";
    }
    return "?";
}

} // namespace bw
