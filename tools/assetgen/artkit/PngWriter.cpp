// PngWriter: RGBA PNG encoder on zlib (see PngWriter.h).
#include "artkit/PngWriter.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace bw::art {

namespace {

// Turns a cairo picture into PNG bytes in memory, then writes them to disk in one go.
// Premultiplied pixels become straight RGBA rows, each row is filtered with the predictor that
// leaves the smallest residues, and the filtered rows are deflated as one stream. Header, data and
// end marker are then framed as chunks in that order, with multi-byte numbers most significant
// byte first, as PNG requires.
void put32(std::vector<unsigned char>& out, std::uint32_t v) {
    out.push_back(static_cast<unsigned char>(v >> 24));
    out.push_back(static_cast<unsigned char>(v >> 16));
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

void chunk(std::vector<unsigned char>& out, const char type[4], const unsigned char* data, size_t size) {
    put32(out, static_cast<std::uint32_t>(size));
    // The checksum covers the type and the data but not the length, so its start is taken after
    // the length is written. An empty chunk still gets a checksum over its four type bytes.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(size + 4));
    put32(out, static_cast<std::uint32_t>(crc));
}

// Picks the neighbour (left, up, upper left) closest to a + b - c. Ties go to a, then b, and
// decoders rely on that order. With a=10, b=20, c=10 the estimate is 20, so b is returned.
int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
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
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const size_t rowBytes = static_cast<size_t>(w) * 4;

    // Straight RGBA rows.
    std::vector<unsigned char> rgba(rowBytes * h);
    for (int y = 0; y < h; ++y) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        unsigned char* dst = &rgba[rowBytes * y];
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = src[x];
            const unsigned a = p >> 24;
            unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Undoes the premultiplication with rounding: red 64 at alpha 128 gives (64 * 255 +
            // 64) / 128 = 128. Alpha 0 would divide by zero, and alpha 255 needs no change.
            if (a != 0 && a != 255) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            dst[x * 4 + 0] = static_cast<unsigned char>(r > 255 ? 255 : r);
            dst[x * 4 + 1] = static_cast<unsigned char>(g > 255 ? 255 : g);
            dst[x * 4 + 2] = static_cast<unsigned char>(b > 255 ? 255 : b);
            dst[x * 4 + 3] = static_cast<unsigned char>(a);
        }
    }

    // Filter each row with the type whose output has the smallest sum of magnitudes.
    std::vector<unsigned char> filtered((rowBytes + 1) * h);
    std::vector<unsigned char> candidate(rowBytes);
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = &rgba[rowBytes * y];
        const unsigned char* up = y > 0 ? &rgba[rowBytes * (y - 1)] : nullptr;
        unsigned char* out = &filtered[(rowBytes + 1) * y];
        long best = -1;
        for (int type = 0; type < 5; ++type) {
            long sum = 0;
            for (size_t i = 0; i < rowBytes; ++i) {
                // Prediction uses the unfiltered bytes, since a decoder has already restored them.
                // The left neighbour is 4 bytes back, the same channel of the previous pixel;
                // neighbours outside the picture count as 0.
                const int a = i >= 4 ? row[i - 4] : 0;
                const int b = up ? up[i] : 0;
                const int c = (up && i >= 4) ? up[i - 4] : 0;
                int pred = 0;
                switch (type) {
                case 1: pred = a; break;
                case 2: pred = b; break;
                case 3: pred = (a + b) / 2; break;
                case 4: pred = paeth(a, b, c); break;
                default: break;
                }
                // The difference wraps modulo 256 and the decoder's addition wraps back: 3 - 250
                // is stored as 9.
                const unsigned char v = static_cast<unsigned char>(row[i] - pred);
                candidate[i] = v;
                // Bytes count as signed distances from 0, so 250 costs 6.
                sum += v < 128 ? v : 256 - v;
            }
            // The strict comparison keeps the lowest filter type on a tie.
            if (best < 0 || sum < best) {
                best = sum;
                out[0] = static_cast<unsigned char>(type);
                std::copy(candidate.begin(), candidate.end(), out + 1);
            }
        }
    }

    // Holds the buffer's capacity going in and the real compressed length coming out, so the data
    // chunk uses this value and not the vector's size.
    uLongf packedSize = compressBound(static_cast<uLong>(filtered.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, filtered.data(), static_cast<uLong>(filtered.size()), 6) != Z_OK) {
        if (error) *error = path + ": compression failed";
        return false;
    }

    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> ihdr;
    put32(ihdr, static_cast<std::uint32_t>(w));
    put32(ihdr, static_cast<std::uint32_t>(h));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0}); // 8-bit, RGBA, deflate, adaptive filtering, no interlace
    chunk(file, "IHDR", ihdr.data(), ihdr.size());
    chunk(file, "IDAT", packed.data(), packedSize);
    chunk(file, "IEND", nullptr, 0);

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    if (!out) {
        if (error) *error = path + ": cannot write";
        return false;
    }
    return true;
}

} // namespace bw::art
