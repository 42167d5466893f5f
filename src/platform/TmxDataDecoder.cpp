// TmxDataDecoder: CSV and base64 (plain, zlib, gzip) layer data to raw global ids.
#include "platform/TmxDataDecoder.h"

#include <zlib.h>

#include <climits>
#include <cstring>

namespace bw {

namespace {

// Returns the character's six-bit value, or -1 outside the standard alphabet.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

} // namespace

// Collects six bits per character and emits a byte whenever eight are ready. "AQAAAA==" yields 1,
// 0, 0, 0: six characters carry 36 bits, and the four left over are dropped. Whitespace is skipped
// anywhere.
bool TmxDataDecoder::base64Decode(std::string_view text, std::vector<uint8_t>& out) {
    out.clear();
    out.reserve(text.size() / 4 * 3 + 3);
    uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (char c : text) {
        if (isSpace(c)) continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        if (padding) return false;  // data after padding
        int v = base64Value(c);
        if (v < 0) return false;
        // Old bits shift out of the top of acc harmlessly, as at most 12 are still needed.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
        }
    }
    return true;
}

// Inflates in a single call into a buffer sized from the layer, so a stream cannot grow memory
// beyond the expected size plus one byte. On false, out may hold partial data and must be ignored.
bool TmxDataDecoder::inflateExact(const std::vector<uint8_t>& in, Compression compression, size_t expectedBytes,
                                  std::vector<uint8_t>& out, std::string& error) {
    // zlib counts buffer space in unsigned int, and the spare byte must fit as well.
    if (in.size() > UINT_MAX || expectedBytes > UINT_MAX - 1) {
        error = "compressed layer data too large";
        return false;
    }
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    // Adding 16 to the window bits makes zlib expect a gzip wrapper instead of a zlib one.
    int windowBits = compression == Compression::Gzip ? 15 + 16 : 15;
    if (inflateInit2(&stream, windowBits) != Z_OK) {
        error = "zlib initialisation failed";
        return false;
    }
    // One spare byte tells an overlong stream from an exact one.
    out.assign(expectedBytes + 1, 0);
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    int rc = inflate(&stream, Z_FINISH);
    size_t produced = stream.total_out;
    inflateEnd(&stream);
    // With 4 bytes expected the buffer holds 5. A 6 byte stream fills it without reaching its end
    // and fails here with produced = 5; one of exactly 5 ends normally and is caught by the next
    // check.
    if (rc != Z_STREAM_END) {
        error = produced > expectedBytes ? "layer data longer than the layer"
                                         : (rc == Z_BUF_ERROR ? "layer data shorter than the layer or truncated"
                                                              : "corrupt compressed layer data");
        return false;
    }
    if (produced != expectedBytes) {
        error = produced > expectedBytes ? "layer data longer than the layer" : "layer data shorter than the layer";
        return false;
    }
    out.resize(expectedBytes);
    return true;
}

// Undoes base64, then compression if there is one, then joins bytes into ids.
bool TmxDataDecoder::decodeBase64(std::string_view text, Compression compression, size_t expected,
                                  std::vector<uint32_t>& out, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!base64Decode(text, bytes)) {
        error = "invalid base64 layer data";
        return false;
    }
    const size_t expectedBytes = expected * 4;
    if (compression != Compression::None) {
        std::vector<uint8_t> raw;
        if (!inflateExact(bytes, compression, expectedBytes, raw, error)) return false;
        bytes.swap(raw);
    }
    // Inflated data already has the exact size; this catches uncompressed data of the wrong length
    // before the loop indexes it.
    if (bytes.size() != expectedBytes) {
        error = "layer data has " + std::to_string(bytes.size()) + " bytes, expected " + std::to_string(expectedBytes);
        return false;
    }
    out.resize(expected);
    for (size_t i = 0; i < expected; ++i) {
        const uint8_t* p = &bytes[i * 4];
        // Ids are stored low byte first, so 01 00 00 80 becomes 0x80000001. Joining by shifts
        // gives the same result on any byte order.
        out[i] = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
                 (static_cast<uint32_t>(p[3]) << 24);
    }
    return true;
}

// Each pass reads one number and the comma after it. A trailing comma is accepted, since the text
// may end after it, but an empty cell as in "1,,2" fails the digit test.
bool TmxDataDecoder::decodeCsv(std::string_view text, size_t expected, std::vector<uint32_t>& out, std::string& error) {
    out.clear();
    out.reserve(expected);
    size_t i = 0;
    const size_t n = text.size();
    while (true) {
        while (i < n && isSpace(text[i])) ++i;
        if (i >= n) break;
        if (text[i] < '0' || text[i] > '9') {
            error = "invalid CSV layer data";
            return false;
        }
        uint64_t value = 0;
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            value = value * 10 + static_cast<uint64_t>(text[i] - '0');
            // Tested after each digit, so value cannot overflow its 64 bits however long the
            // number is.
            if (value > 0xFFFFFFFFull) {
                error = "CSV tile id out of range";
                return false;
            }
            ++i;
        }
        // Tested before the push, so overlong text stops at the first extra cell.
        if (out.size() == expected) {
            error = "layer data longer than the layer";
            return false;
        }
        out.push_back(static_cast<uint32_t>(value));
        while (i < n && isSpace(text[i])) ++i;
        if (i >= n) break;
        if (text[i] != ',') {
            error = "invalid CSV layer data";
            return false;
        }
        ++i;
    }
    // Catches short and empty text; empty text passes only when no cells are expected.
    if (out.size() != expected) {
        error = "layer data has " + std::to_string(out.size()) + " cells, expected " + std::to_string(expected);
        return false;
    }
    return true;
}

} // namespace bw
