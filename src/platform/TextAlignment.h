// TextAlignment: horizontal and vertical placement of text inside a label's box, and UTF-8
// decoding shared by the TTF and bitmap-font labels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bw {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// Code points of a UTF-8 string; malformed bytes become U+FFFD.
std::vector<uint32_t> decodeUtf8(const std::string& text);

} // namespace bw
