// TmxDataDecoder: turns the text of a TMX <data> element into raw 32-bit global ids: CSV,
// base64, base64 + zlib and base64 + gzip. The caller says how many cells it expects; any other
// count is an error, so a short or overlong layer never reaches the map. Uses zlib.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

class TmxDataDecoder {
public:
    enum class Compression { None, Zlib, Gzip };

    // Each returns false and sets error on malformed input or a cell count other than expected.
    static bool decodeCsv(std::string_view text, size_t expected, std::vector<uint32_t>& out, std::string& error);
    static bool decodeBase64(std::string_view text, Compression compression, size_t expected,
                             std::vector<uint32_t>& out, std::string& error);

    // Standard alphabet; whitespace is skipped, '=' padding accepted at the end only.
    static bool base64Decode(std::string_view text, std::vector<uint8_t>& out);
    // Inflates exactly expectedBytes bytes; more or fewer is an error.
    static bool inflateExact(const std::vector<uint8_t>& in, Compression compression, size_t expectedBytes,
                             std::vector<uint8_t>& out, std::string& error);
};

} // namespace bw
