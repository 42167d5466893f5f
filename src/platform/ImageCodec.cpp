/*
 * Turns PNG and JPEG bytes into RGBA pixels, reads a picture's size without its pixels, and writes
 * RGBA rows as a PNG through libpng. The file entry points load bytes with readWholeFile and hand
 * them to their memory counterparts, where byFormat looks at the leading bytes and picks the
 * libpng or libjpeg reader. Each reader passes the header's size through acceptableSize before it
 * fills in the result. Failures come back as false with a reason in the error string. The side
 * limit is the one piece of state that calls share, so it has to be set before the decodes it
 * should govern.
 */
#include "platform/ImageCodec.h"

#include "platform/Log.h"

// libjpeg's header needs size_t and FILE declared first.
#include <cstdio>
#include <csetjmp>
#include <cstring>
#include <fcntl.h>
#include <jpeglib.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace bw {

namespace {

// Atomic because the limit can be set on one thread while a decode on another reads it.
std::atomic<int> g_maxSide{ImageCodec::kDefaultMaxSide};

bool isPng(const uint8_t* data, size_t size) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return size >= 8 && std::memcmp(data, signature, 8) == 0;
}

// The first two bytes are the start-of-image marker, and the third begins the next marker,
// whichever kind that is.
bool isJpeg(const uint8_t* data, size_t size) { return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF; }

// The check made from the header, before a single pixel is allocated.
bool acceptableSize(unsigned long width, unsigned long height, std::string& error) {
    // Loaded once, so both sides and the error text use the same limit even if it changes
    // meanwhile.
    const unsigned long side = static_cast<unsigned long>(g_maxSide.load());
    if (width == 0 || height == 0) {
        error = "the picture has no pixels";
        return false;
    }
    if (width > side || height > side) {
        error = "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels, more than the largest texture (" + std::to_string(side) + " per side)";
        return false;
    }
    // Both sides can pass on their own and still be too much together: 8192 x 2048 is exactly the
    // budget of 16777216 pixels and passes, while 8192 x 2049 is refused. The side limit also
    // guarantees that the later casts to int fit.
    if (static_cast<unsigned long long>(width) * height > ImageCodec::kMaxPixels) {
        error = "the picture is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than " +
                std::to_string(ImageCodec::kMaxPixels) + " pixels in all";
        return false;
    }
    return true;
}

bool decodePng(const uint8_t* data, size_t size, ImageData& out, std::string& error) {
    png_image image;
    // libpng's simplified API expects a zeroed struct with only the version filled in before
    // reading begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        error = std::string("not a readable PNG: ") + image.message;
        return false;
    }
    if (!acceptableSize(image.width, image.height, error)) {
        // After a successful begin the image owns libpng's read state; leaving without finishing
        // the read has to free it by hand.
        png_image_free(&image);
        return false;
    }
    // Must come before the resize, because PNG_IMAGE_SIZE works from the format: four bytes a
    // pixel here, so 100 x 50 needs 20000 bytes. It also makes libpng convert grey, palette and
    // 16-bit pictures to this layout.
    image.format = PNG_FORMAT_RGBA;
    // Decoded straight into the one buffer the texture is made from.
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    // The zero stride means tightly packed rows from the top. A successful finish releases the
    // read state, so the success path has no free.
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        error = std::string("broken PNG: ") + image.message;
        png_image_free(&image);
        out.pixels.clear();
        out.pixels.shrink_to_fit();
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    return true;
}

// The manager has to stay the first member: libjpeg hands back only a pointer to it, and
// onJpegError casts that pointer to the whole struct.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that its error exit never returns. The text is formatted before the jump, while
// the details are still in the library's object, and the setjmp branch of the reader picks it up.
[[noreturn]] void onJpegError(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void onJpegMessage(j_common_ptr, int) {}  // a damaged stream still decodes; the rest reads grey

// No C++ object with a destructor lives in this frame: libjpeg leaves through longjmp.
bool decodeJpeg(const uint8_t* data, size_t size, ImageData& out, std::string& error) {
    jpeg_decompress_struct info;
    JpegErrors errors;
    // jpeg_std_error fills in every handler, so the two replacements have to follow it.
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = onJpegError;
    errors.manager.emit_message = onJpegMessage;
    errors.message[0] = '\0';
    // Set before the first libjpeg call that can fail. An error in a later call lands here, and
    // the pixel buffer, which belongs to the caller, is emptied so that no half-decoded picture
    // remains.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        error = std::string("broken JPEG: ") + errors.message;
        out.pixels.clear();
        out.pixels.shrink_to_fit();
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (!acceptableSize(info.image_width, info.image_height, error)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Progressive pictures keep their coefficients while decoding; hold them to the same budget.
    info.mem->max_memory_to_use = static_cast<long>(ImageCodec::kMaxPixels) * 4;
    // Reading the header chooses a default output format, so this has to come after it and before
    // decompression starts. The extended format writes four bytes a pixel with an opaque alpha,
    // matching the PNG path.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    // The output size is valid only once decompression has started. A width of 100 gives 400 bytes
    // a row.
    const size_t stride = size_t(info.output_width) * 4;
    out.pixels.resize(stride * info.output_height);
    // libjpeg advances output_scanline itself as rows are delivered, so it serves as both loop
    // counter and row index.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.pixels.data() + size_t(info.output_scanline) * stride;
        jpeg_read_scanlines(&info, &row, 1);
    }
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Reads the file, or only its first `limit` bytes when it is longer.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error, size_t limit = SIZE_MAX) {
    if (path.empty()) {
        error = "empty file name";
        return false;
    }
    // Non-blocking: a FIFO is refused below, never waited on.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "cannot open " + path + ": " + (fd < 0 ? std::strerror(errno) : "not a regular file");
        if (fd >= 0) ::close(fd);
        return false;
    }
    // Judged on the full length even when a limit is given, so reading just the size refuses the
    // same files as decoding.
    if (static_cast<unsigned long long>(st.st_size) > ImageCodec::kMaxFileBytes) {
        ::close(fd);
        error = path + " is larger than any picture the game reads";
        return false;
    }
    // An empty file gives an empty buffer and still succeeds here; byFormat then refuses it.
    bytes.resize(std::min(static_cast<size_t>(st.st_size), limit));
    size_t got = 0;
    // A read may return fewer bytes than asked for or be interrupted by a signal, so it repeats
    // until the buffer is full. If the file shrank since its length was taken, read returns 0 and
    // the count check below reports the failure.
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (got != bytes.size()) {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

// Stops after libpng has parsed what comes before the pixels, so the read state is freed whether
// or not the size is accepted.
bool readPngSize(const uint8_t* data, size_t size, ImageData& out, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        error = std::string("not a readable PNG: ") + image.message;
        return false;
    }
    const bool ok = acceptableSize(image.width, image.height, error);
    png_image_free(&image);
    if (!ok) return false;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    return true;
}

// No C++ object with a destructor lives in this frame: libjpeg leaves through longjmp.
bool readJpegSize(const uint8_t* data, size_t size, ImageData& out, std::string& error) {
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = onJpegError;
    errors.manager.emit_message = onJpegMessage;
    errors.message[0] = '\0';
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        error = std::string("broken JPEG: ") + errors.message;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Copied out because the decompressor is destroyed before the size is checked, leaving one
    // cleanup for both outcomes.
    const unsigned long width = info.image_width, height = info.image_height;
    jpeg_destroy_decompress(&info);
    if (!acceptableSize(width, height, error)) return false;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    return true;
}

// The checks and the format sniffing that reading a size and decoding share; `png` and `jpeg`
// do the reading once the kind is known.
template <class Reader>
bool byFormat(const void* data, size_t size, ImageData& out, std::string& error, Reader png, Reader jpeg) {
    // The bounds are tested before the first byte is looked at. A refusal here leaves out
    // untouched; past this point it is reset, so nothing from an earlier picture survives a
    // failure.
    if (!data || size == 0 || size > ImageCodec::kMaxFileBytes) {
        error = "no image data";
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    out = ImageData{};
    if (isPng(bytes, size)) return png(bytes, size, out, error);
    if (isJpeg(bytes, size)) return jpeg(bytes, size, out, error);
    error = "not a PNG or JPEG picture";
    return false;
}

} // namespace

// Can only lower the limit: 4096 is taken as it is, 16384 becomes 8192, and zero or a negative
// number restores the default.
void ImageCodec::setMaxSide(int pixels) { g_maxSide = pixels > 0 ? std::min(pixels, kDefaultMaxSide) : kDefaultMaxSide; }

int ImageCodec::maxSide() { return g_maxSide.load(); }

bool ImageCodec::decodeFile(const std::string& path, ImageData& out, std::string& error, bool premultiply) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, bytes, error)) return false;
    return decodeMemory(bytes.data(), bytes.size(), out, error, premultiply);
}

bool ImageCodec::readSizeFile(const std::string& path, ImageData& out, std::string& error) {
    // The header sits at the start (a PNG's in its first 33 bytes); a longer start is read only
    // when the shorter one does not hold it (a JPEG's metadata, a PNG with long chunks before its
    // pixels), and the whole file last, so the answer is the same as from the whole.
    std::vector<uint8_t> bytes;
    // Tries the first 4 KiB, then the first 64 KiB. The error is cleared on each pass so that a
    // failure on a short start does not linger beside a later success.
    for (const size_t head : {size_t(4) << 10, size_t(64) << 10}) {
        error.clear();
        if (!readWholeFile(path, bytes, error, head)) return false;
        if (readSizeMemory(bytes.data(), bytes.size(), out, error)) return true;
        // Fewer bytes than asked for means the whole file was already seen, so the failure is
        // final. A 20000-byte file fails the first pass and ends on the second; a 300000-byte one
        // goes on to the full read.
        if (bytes.size() < head) return false;
    }
    error.clear();
    if (!readWholeFile(path, bytes, error)) return false;
    return readSizeMemory(bytes.data(), bytes.size(), out, error);
}

bool ImageCodec::readSizeMemory(const void* data, size_t size, ImageData& out, std::string& error) {
    if (!byFormat(data, size, out, error, readPngSize, readJpegSize)) return false;
    out.format = PixelFormat::RGBA8888;
    out.premultiplied = true;  // as decodeFile would hand it out
    return true;
}

bool ImageCodec::decodeMemory(const void* data, size_t size, ImageData& out, std::string& error, bool premultiply) {
    if (!byFormat(data, size, out, error, decodePng, decodeJpeg)) return false;
    out.format = PixelFormat::RGBA8888;
    // Both readers deliver straight alpha. The flag has to be cleared first, since premultiply
    // does nothing to an image already marked.
    out.premultiplied = false;
    // The class name is needed because the bool parameter hides the method.
    if (premultiply) ImageCodec::premultiply(out);
    return true;
}

void ImageCodec::premultiply(ImageData& image) {
    // Makes a second call harmless; multiplying by alpha twice would darken translucent pixels.
    if (image.premultiplied || image.format != PixelFormat::RGBA8888) return;
    uint8_t* p = image.pixels.data();
    const size_t n = image.pixels.size() / 4;
    for (size_t i = 0; i < n; ++i, p += 4) {
        const unsigned a = p[3];
        if (a == 255) continue;
        // Adding 127 rounds to the nearest value instead of down: 200 at alpha 129 is 25800, which
        // gives 101 where plain division would also give 101, while 100 at alpha 127 is 12700 and
        // gives 50 instead of 49.
        p[0] = uint8_t((p[0] * a + 127) / 255);
        p[1] = uint8_t((p[1] * a + 127) / 255);
        p[2] = uint8_t((p[2] * a + 127) / 255);
    }
    image.premultiplied = true;
}

bool ImageCodec::writePng(const std::string& path, int width, int height, const uint8_t* rgba) {
    // Bad arguments are turned away before libpng is involved, so only a failed write reaches the
    // log. The caller's buffer must hold width * height * 4 bytes, because the zero stride below
    // means packed rows.
    if (!rgba || width <= 0 || height <= 0) return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgba, 0, nullptr)) {
        BW_LOG_ERROR("image: cannot write \"%s\": %s", path.c_str(), image.message);
        png_image_free(&image);
        return false;
    }
    return true;
}

} // namespace bw
