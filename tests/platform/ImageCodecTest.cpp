/*
 * Checks the image codec by building tiny PNG and JPEG files in a scratch folder, damaging their
 * bytes in memory and feeding them back through the decoding and size-reading calls. The fixtures
 * come from real encoders, so a refusal can be put down to the one thing a test changed. Forged
 * headers stay well formed apart from the size they claim, which makes the size limit the reason
 * for refusal. The side limit is static state of the codec, so a test that lowers it has to put it
 * back.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/ImageCodec.h"
#include "support/ScratchDir.h"

using bw::ImageCodec;
using bw::ImageData;
using bw::test::ScratchDir;

namespace {

// A small real picture of each kind, 4 x 3, opaque red with one half-transparent pixel.
std::vector<uint8_t> rgbaPixels() {
    // The vector starts zeroed, so green and blue stay 0 and the loop sets only red and alpha.
    std::vector<uint8_t> px(4 * 3 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = 255;
        px[i + 3] = 255;
    }
    // Byte 3 is the alpha of the top left pixel, the only one where premultiplying changes a
    // colour value.
    px[3] = 128;
    return px;
}

std::string smallPng(const ScratchDir& dir) {
    const std::string path = dir.file("small.png");
    auto px = rgbaPixels();
    // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void. A
    // failed write is recorded and the caller still gets whatever can be read back.
    EXPECT_TRUE(ImageCodec::writePng(path, 4, 3, px.data()));
    return ScratchDir::read(path);
}

std::string smallJpeg(const ScratchDir& dir) {
    const std::string path = dir.file("small.jpg");
    auto px = rgbaPixels();
    // The surface borrows px instead of copying it, so px has to outlive it. The pitch of 16 is 4
    // pixels of 4 bytes. JPEG has no alpha channel, so the half-transparent pixel comes back
    // opaque.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), 4, 3, 32, 16, SDL_PIXELFORMAT_RGBA32);
    EXPECT_EQ(IMG_SaveJPG(s, path.c_str(), 90), 0);
    SDL_FreeSurface(s);
    return ScratchDir::read(path);
}

// Overwrites `width` bytes in place, highest byte first, as both PNG and JPEG store numbers. With
// value 65500 (0xFFDC) and width 2, the shifts are 8 and then 0, which write FF and DC. The caller
// makes sure that at + width stays inside the string.
void putBigEndian(std::string& bytes, size_t at, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) bytes[at + size_t(i)] = static_cast<char>((value >> (8 * (width - 1 - i))) & 0xFF);
}

// The same small file claiming another size in its header (the data stays tiny).
std::string pngClaiming(std::string png, uint32_t w, uint32_t h) {
    // A PNG opens with an 8-byte signature, a 4-byte chunk length and the 4-byte type, so the
    // width is at 16 and the height at 20.
    putBigEndian(png, 16, w, 4);
    putBigEndian(png, 20, h, 4);
    // The checksum covers the 4 type bytes and 13 field bytes, 17 in all, and is stored right
    // after them at 12 + 17 = 29. Left stale, it would get the file refused as corrupt, and the
    // size limit would go untested.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17);  // "IHDR" and its fields
    putBigEndian(png, 29, static_cast<uint32_t>(crc), 4);
    return png;
}

// Finds the frame header, baseline (C0) or progressive (C2), and rewrites its size. After the two
// marker bytes come two of length and one of precision, so the height is at i + 5 and the width at
// i + 7, the reverse of PNG's order. JPEG has no checksum to renew.
std::string jpegClaiming(std::string jpeg, uint16_t w, uint16_t h) {
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        const auto marker = static_cast<uint8_t>(jpeg[i + 1]);
        if (static_cast<uint8_t>(jpeg[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
            putBigEndian(jpeg, i + 5, h, 2);
            putBigEndian(jpeg, i + 7, w, 2);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no frame header in the JPEG";
    return jpeg;
}

} // namespace

TEST(ImageCodec, DecodesPngAndJpegIntoPremultipliedRgba) {
    ScratchDir dir;
    for (const std::string& bytes : {smallPng(dir), smallJpeg(dir)}) {
        ImageData image;
        std::string error;
        ASSERT_TRUE(ImageCodec::decodeMemory(bytes.data(), bytes.size(), image, error)) << error;
        EXPECT_EQ(image.width, 4);
        EXPECT_EQ(image.height, 3);
        ASSERT_EQ(image.pixels.size(), 4u * 3 * 4);
        EXPECT_TRUE(image.premultiplied);
        // Pixel 5 is the second one in the second row, away from the half-transparent corner. The
        // colour bounds are loose because JPEG is lossy.
        EXPECT_GT(image.pixels[4 * 5], 200);   // red
        EXPECT_LT(image.pixels[4 * 5 + 1], 40);
        EXPECT_EQ(image.pixels[4 * 5 + 3], 255);
    }
    // The alpha check stands outside the loop because only the PNG can carry transparency.
    ImageData png;
    std::string error;
    const std::string bytes = smallPng(dir);
    ASSERT_TRUE(ImageCodec::decodeMemory(bytes.data(), bytes.size(), png, error));
    EXPECT_EQ(png.pixels[3], 128);
    EXPECT_EQ(png.pixels[0], 128);  // 255 premultiplied by 128/255
}

// A tiny file whose header claims a giant picture is refused from its header, before any pixel is
// allocated: decoded first, 65500 x 65500 took 22 GB.
TEST(ImageCodec, PicturesLargerThanTheLimitsAreRefusedFromTheirHeader) {
    ScratchDir dir;
    const std::string png = smallPng(dir), jpeg = smallJpeg(dir);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The sizes reach the limits in different ways: 8000 x 8000 is 64 million pixels with moderate
    // sides, while 100000 x 1 is only 100,000 pixels with one very long side.
    const std::vector<Case> cases = {
        {"JPEG 65500 x 65500", jpegClaiming(jpeg, 65500, 65500)},
        {"JPEG 20000 x 20000", jpegClaiming(jpeg, 20000, 20000)},
        {"JPEG 8000 x 8000 (past the pixel budget)", jpegClaiming(jpeg, 8000, 8000)},
        {"PNG 65500 x 65500", pngClaiming(png, 65500, 65500)},
        {"PNG 100000 x 1", pngClaiming(png, 100000, 1)},
        {"PNG 1 x 900000", pngClaiming(png, 1, 900000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.write("hostile.img", c.bytes);
        ImageData image;
        std::string error;
        EXPECT_FALSE(ImageCodec::decodeFile(path, image, error));
        // The wording matters: a decoder failing on the missing pixel data would also return
        // false, but would not show that the size check came first.
        EXPECT_NE(error.find("more than"), std::string::npos) << error;
        EXPECT_TRUE(image.pixels.empty());
    }
    // The GPU's own limit is lower still on some hardware.
    ImageCodec::setMaxSide(2);
    ImageData image;
    std::string error;
    // The untouched 4 x 3 picture is now too large on both sides, and the message has to name the
    // lowered limit.
    EXPECT_FALSE(ImageCodec::decodeMemory(png.data(), png.size(), image, error));
    EXPECT_NE(error.find("largest texture (2 per side)"), std::string::npos) << error;
    // Zero brings back the default. Without this, later tests in the same process would refuse
    // their pictures.
    ImageCodec::setMaxSide(0);
    EXPECT_EQ(ImageCodec::maxSide(), ImageCodec::kDefaultMaxSide);
}

TEST(ImageCodec, BrokenAndForeignFilesAreRefusedWithAReason) {
    ScratchDir dir;
    const std::string png = smallPng(dir), jpeg = smallJpeg(dir);
    // Twenty bytes of PNG end right after the width, so the height is missing.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"truncated PNG", png.substr(0, png.size() / 2)},
        {"PNG without its header", png.substr(0, 20)},
        {"JPEG header only", jpeg.substr(0, 30)},
        {"a bitmap", std::string("BM") + std::string(60, '\0')},
        {"text", "hello"},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        ImageData image;
        std::string error;
        EXPECT_FALSE(ImageCodec::decodeMemory(bytes.data(), bytes.size(), image, error));
        EXPECT_FALSE(error.empty());
    }
    ImageData image;
    std::string error;
    EXPECT_FALSE(ImageCodec::decodeFile(dir.path(), image, error));  // a folder
    EXPECT_FALSE(ImageCodec::decodeFile(dir.file("missing.png"), image, error));
}

// Reading the size alone agrees with decoding on every picture and refuses what decoding refuses
// from the header; a picture past the first 64 KiB of the file reads from its start, and a JPEG
// whose header follows long comments (past the first 4 and 64 KiB) is still sized.
TEST(ImageCodec, ReadingTheSizeAloneAgreesWithDecoding) {
    ScratchDir dir;
    std::vector<uint8_t> noise(size_t(300) * 200 * 4);
    uint32_t seed = 1;
    // A fixed seed gives the same noise on every run, and unsigned overflow simply wraps. The top
    // byte is used because the low bits of such a generator repeat quickly.
    for (uint8_t& b : noise) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    ASSERT_TRUE(ImageCodec::writePng(dir.file("noise.png"), 300, 200, noise.data()));
    const std::string big = ScratchDir::read(dir.file("noise.png"));
    // Noise hardly compresses, so 240,000 bytes of pixels should stay above 65,536 as a PNG. If
    // they did not, the large-file case would prove nothing.
    ASSERT_GT(big.size(), 64u << 10);
    // Comment segments of `each` bytes right after the start-of-image marker.
    auto withComments = [](const std::string& jpeg, int count, size_t each) {
        std::string segments;
        for (int i = 0; i < count; ++i) {
            // A segment's length counts its own two bytes: 10000 gives 10002, written as 27 12 in
            // hex. It has to fit in 16 bits, so `each` can be at most 65533.
            const size_t length = each + 2;
            segments += std::string("\xFF\xFE") + char(length >> 8) + char(length & 0xFF) + std::string(each, 'c');
        }
        return jpeg.substr(0, 2) + segments + jpeg.substr(2);
    };
    const std::string jpeg = smallJpeg(dir);
    // One comment of 10000 bytes pushes the frame header past 4 KiB, and two of 40000 push it past
    // 64 KiB.
    for (const std::string& bytes : {smallPng(dir), jpeg, big, withComments(jpeg, 1, 10000), withComments(jpeg, 2, 40000)}) {
        const std::string path = dir.write("picture.img", bytes);
        ImageData decoded, sized;
        std::string error;
        ASSERT_TRUE(ImageCodec::decodeFile(path, decoded, error)) << error;
        ASSERT_TRUE(ImageCodec::readSizeFile(path, sized, error)) << error;
        EXPECT_EQ(sized.width, decoded.width);
        EXPECT_EQ(sized.height, decoded.height);
        EXPECT_EQ(sized.format, decoded.format);
        EXPECT_TRUE(sized.pixels.empty());
    }
    const std::string png = smallPng(dir);
    // These faults all show in the header. A PNG cut off later is left out, since its size can be
    // known without its pixels.
    const std::vector<std::pair<const char*, std::string>> refused = {
        {"PNG without its header", png.substr(0, 20)},
        {"JPEG header only", jpeg.substr(0, 30)},
        {"a bitmap", std::string("BM") + std::string(60, '\0')},
        {"PNG 65500 x 65500", pngClaiming(png, 65500, 65500)},
        {"JPEG 20000 x 20000", jpegClaiming(jpeg, 20000, 20000)},
    };
    for (const auto& [what, bytes] : refused) {
        SCOPED_TRACE(what);
        ImageData image;
        std::string error;
        EXPECT_FALSE(ImageCodec::readSizeFile(dir.write("bad.img", bytes), image, error));
        EXPECT_FALSE(error.empty());
    }
    ImageData image;
    std::string error;
    EXPECT_FALSE(ImageCodec::readSizeFile(dir.file("missing.png"), image, error));
}
