// MapTextParser: brace-enclosed number lists.
#include "map/MapTextParser.h"

#include <cstdlib>
#include <vector>

namespace {

// Splits the text between the first "{" and the first "}" at every ","; false when the braces
// are missing, reversed, empty or nested, or any piece is empty, or the count differs.
bool bracedNumbers(const std::string& text, size_t count, std::vector<float>& out) {
    out.clear();
    if (text.empty()) return false;
    size_t open = text.find('{');
    size_t close = text.find('}');
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    std::string inner = text.substr(open + 1, close - open - 1);
    if (inner.empty() || inner.find_first_of("{}") != std::string::npos) return false;
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        size_t comma = inner.find(',', start);
        pieces.push_back(inner.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (pieces.size() != count) return false;
    for (const auto& piece : pieces) {
        if (piece.empty()) return false;
        out.push_back(static_cast<float>(std::strtod(piece.c_str(), nullptr)));
    }
    return true;
}

} // namespace

bw::Vec3 MapTextParser::vec3FromString(const std::string& text, bool* ok) {
    std::vector<float> v;
    bool good = bracedNumbers(text, 3, v);
    if (ok) *ok = good;
    return good ? bw::Vec3{v[0], v[1], v[2]} : bw::Vec3{};
}

bw::Vec2 MapTextParser::pointFromString(const std::string& text, bool* ok) {
    std::vector<float> v;
    bool good = bracedNumbers(text, 2, v);
    if (ok) *ok = good;
    return good ? bw::Vec2{v[0], v[1]} : bw::Vec2{};
}
