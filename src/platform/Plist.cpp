#include "platform/Plist.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <plist/plist.h>
#include <vector>

#include "platform/Files.h"
#include "platform/Log.h"

namespace bw {
namespace {

// plist_t is a plain void pointer, so the owning pointer holds void and the deleter casts it back.
struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// Deepest <array>/<dict> nesting of the document, found with the same tokenising rules as the XML
// reader (processing instructions, comments, CDATA and DOCTYPE skipped, a tag ends at its first
// '>'), stopping early once past limit. libplist recurses per level, so depth must be bounded first.
int nestingDepth(std::string_view text, int limit) {
    auto startsWith = [&](size_t at, std::string_view what) { return text.compare(at, what.size(), what) == 0; };
    // A missing terminator yields the end of the text, which ends the scan instead of looping.
    auto skipPast = [&](size_t from, std::string_view end) {
        size_t found = text.find(end, from);
        return found == std::string_view::npos ? text.size() : found + end.size();
    };
    int depth = 0;
    int deepest = 0;
    size_t i = 0;
    while (i < text.size()) {
        i = text.find('<', i);
        if (i == std::string_view::npos) break;
        if (startsWith(i, "<?")) {
            i = skipPast(i + 2, "?>");
        } else if (startsWith(i, "<!--")) {
            i = skipPast(i + 4, "-->");
        } else if (startsWith(i, "<![CDATA[")) {
            i = skipPast(i + 9, "]]>");
        } else if (startsWith(i, "<!")) {
            // A DOCTYPE with an internal subset holds '>' characters of its own, so when '[' comes
            // first the scan goes on to "]>".
            size_t close = text.find_first_of("[>", i + 2);
            i = close == std::string_view::npos ? text.size()
                : text[close] == '[' ? skipPast(close, "]>") : close + 1;
        } else {
            size_t close = text.find('>', i + 1);
            if (close == std::string_view::npos) close = text.size();
            std::string_view tag = text.substr(i + 1, close - i - 1);
            const bool closing = !tag.empty() && tag.front() == '/';
            if (closing) tag.remove_prefix(1);
            const bool selfClosing = !tag.empty() && tag.back() == '/';
            size_t nameEnd = tag.find_first_of(" \t\r\n/");
            std::string_view name = tag.substr(0, nameEnd);
            // The plist wrapper counts as a level too: a plist holding a dict holding an array has
            // depth 3. Other tags hold no containers and are ignored.
            if (name == "array" || name == "dict" || name == "plist") {
                if (closing) {
                    // Stray closing tags must not push the depth below zero, or they would hide
                    // the same number of levels opened later.
                    if (depth > 0) --depth;
                } else if (!selfClosing && ++depth > deepest) {
                    deepest = depth;
                    // One level past the limit is enough for the caller to refuse, so the rest of
                    // the text is not scanned.
                    if (deepest > limit) return deepest;
                }
            }
            i = close + 1;
        }
    }
    return deepest;
}

// The shape of a binary list, checked before libplist parses it: libplist recurses once per
// level, expands every shared object anew and asserts on a string holding a NUL, so depth, the
// expanded size and the strings are checked first. Walks the object table iteratively; a
// reference out of range or a cycle refuses the list.
class BinaryShape {
public:
    explicit BinaryShape(std::string_view bytes) : m_bytes(bytes) {}

    // Empty when the list is within the limits; otherwise why not. maxSize weighs every value
    // at kValueWeight plus the bytes of its text or data, as expanded into a tree.
    std::string check(int maxDepth, uint64_t maxSize) {
        const size_t n = m_bytes.size();
        if (n < 8 + 32) return "too short";
        const std::string_view trailer = m_bytes.substr(n - 32);
        m_offsetSize = static_cast<uint8_t>(trailer[6]);
        m_refSize = static_cast<uint8_t>(trailer[7]);
        const uint64_t count = number(n - 24, 8), top = number(n - 16, 8), table = number(n - 8, 8);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8) return "bad trailer";
        if (count == 0 || count > n || top >= count || table < 8 || table > n - 32 ||
            count > (n - 32 - table) / m_offsetSize)
            return "bad trailer";
        m_table = static_cast<size_t>(table);
        m_count = static_cast<size_t>(count);
        // Longest path and expanded size of every object, by an explicit depth-first walk.
        std::vector<uint8_t> state(m_count, 0);  // 0 unseen, 1 on the walk, 2 done
        std::vector<uint32_t> depth(m_count, 0);
        std::vector<uint64_t> size(m_count, 0);
        uint64_t scanned = 0;  // bytes of text looked at, each distinct object once
        struct Frame {
            size_t object;
            uint64_t own;
            std::vector<size_t> children;
            size_t next = 0;
        };
        std::vector<Frame> walk;
        auto enter = [&](size_t object) -> std::string {
            Frame f{object, 0, {}, 0};
            std::string why = inspect(object, f.children, f.own);
            if (!why.empty()) return why;
            scanned += f.own;
            if (scanned > maxSize) return "too large once expanded";
            state[object] = 1;
            walk.push_back(std::move(f));
            return {};
        };
        if (std::string why = enter(static_cast<size_t>(top)); !why.empty()) return why;
        while (!walk.empty()) {
            Frame& f = walk.back();
            if (f.next < f.children.size()) {
                const size_t child = f.children[f.next++];
                if (state[child] == 1) return "a cycle";
                if (state[child] == 0) {
                    if (walk.size() > static_cast<size_t>(maxDepth)) return "nested too deeply";
                    if (std::string why = enter(child); !why.empty()) return why;
                }
                continue;
            }
            uint32_t deepest = 0;
            uint64_t sum = f.own;
            for (size_t c : f.children) {
                deepest = std::max(deepest, depth[c] + 1);
                sum = std::min<uint64_t>(sum + size[c], maxSize + 1);
            }
            if (deepest > static_cast<uint32_t>(maxDepth)) return "nested too deeply";
            if (sum > maxSize) return "too large once expanded";
            depth[f.object] = deepest;
            size[f.object] = sum;
            state[f.object] = 2;
            walk.pop_back();
        }
        return {};
    }

    static constexpr uint64_t kValueWeight = 32;

private:
    uint64_t number(size_t at, size_t size) const {
        uint64_t v = 0;
        for (size_t i = 0; i < size; ++i) v = (v << 8) | static_cast<uint8_t>(m_bytes[at + i]);
        return v;
    }
    // One object: the objects an array, set or dictionary refers to, and the object's own weight.
    // Text must hold no NUL character.
    std::string inspect(size_t object, std::vector<size_t>& children, uint64_t& weight) const {
        const uint64_t at = number(m_table + object * m_offsetSize, m_offsetSize);
        if (at < 8 || at >= m_table) return "an object outside the list";
        size_t pos = static_cast<size_t>(at);
        const uint8_t marker = static_cast<uint8_t>(m_bytes[pos++]);
        const uint8_t kind = marker >> 4;
        weight = kValueWeight;
        const bool container = kind == 0xA || kind == 0xC || kind == 0xD;
        const bool text = kind == 0x5 || kind == 0x6 || kind == 0x7;
        if (!container && !text && kind != 0x4) return {};
        uint64_t length = marker & 0x0F;
        if (length == 0x0F) {
            if (pos >= m_table) return "a length outside the list";
            const uint8_t intMarker = static_cast<uint8_t>(m_bytes[pos++]);
            const size_t bytes = size_t{1} << (intMarker & 0x0F);
            if ((intMarker >> 4) != 0x1 || bytes > 8 || pos + bytes > m_table) return "a bad length";
            length = number(pos, bytes);
            pos += bytes;
        }
        if (!container) {
            const uint64_t unit = kind == 0x6 ? 2 : 1;
            if (length > (m_table - pos) / unit) return "text running past its list";
            const std::string_view content = m_bytes.substr(pos, static_cast<size_t>(length * unit));
            weight += content.size();
            if (kind == 0x4) return {};
            for (size_t i = 0; i + unit <= content.size(); i += unit)
                if (content[i] == 0 && (unit == 1 || content[i + 1] == 0)) return "text holding a NUL character";
            return {};
        }
        const uint64_t refs = kind == 0xD ? length * 2 : length;
        if (length > m_table || refs > (m_table - pos) / m_refSize) return "a container running past its list";
        children.reserve(static_cast<size_t>(refs));
        for (uint64_t i = 0; i < refs; ++i) {
            const uint64_t ref = number(pos + static_cast<size_t>(i) * m_refSize, m_refSize);
            if (ref >= m_count) return "a reference outside the list";
            children.push_back(static_cast<size_t>(ref));
        }
        return {};
    }

    std::string_view m_bytes;
    size_t m_offsetSize = 0, m_refSize = 0, m_table = 0, m_count = 0;
};

// What a binary list of `size` bytes may expand to: what a list of that size without shared
// objects reaches (every value takes at least a byte), so sharing buys a small list no more than
// an XML file of the same tree would cost, and never past kMaxBinaryBytes.
uint64_t binaryLimit(size_t size) {
    return std::min<uint64_t>(Plist::kMaxBinaryBytes, BinaryShape::kValueWeight * (uint64_t{size} + 65536));
}

// Takes ownership of a string allocated by the library: copies it, frees it, and turns null into
// an empty string.
std::string takeString(char* text) {
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

// Variant integers are int, so larger values saturate: 3000000000 becomes 2147483647, with a log
// line.
int clampInteger(int64_t v) {
    if (v > INT_MAX || v < INT_MIN) {
        BW_LOG_WARN("Plist: integer %lld does not fit; kept as %d", static_cast<long long>(v), v > 0 ? INT_MAX : INT_MIN);
        return v > 0 ? INT_MAX : INT_MIN;
    }
    return static_cast<int>(v);
}

// Returns false when the node (or something below it) is not a value we keep.
bool toVariant(plist_t node, int depth, Variant& out) {
    if (depth > Plist::kMaxDepth) return false;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        out = Variant(b != 0);
        return true;
    }
    case PLIST_UINT: {
        uint64_t u = 0;
        plist_get_uint_val(node, &u);
        // The API stores every integer as 64 unsigned bits; negatives come back two's-complement.
        out = Variant(clampInteger(static_cast<int64_t>(u)));
        return true;
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        // No value of ours is NaN or infinite, and NaN would not even equal itself read back.
        if (!std::isfinite(d)) {
            BW_LOG_WARN("Plist: skipped a <real> that is not a finite number");
            return false;
        }
        out = Variant(d);
        return true;
    }
    case PLIST_STRING: {
        char* s = nullptr;
        plist_get_string_val(node, &s);
        out = Variant(takeString(s));
        return true;
    }
    case PLIST_ARRAY: {
        VariantList list;
        const uint32_t n = plist_array_get_size(node);
        list.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            Variant item;
            if (toVariant(plist_array_get_item(node, i), depth + 1, item)) list.push_back(std::move(item));
        }
        out = Variant(std::move(list));
        return true;
    }
    case PLIST_DICT: {
        VariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            if (!value) {
                std::free(key);
                break;
            }
            std::string name = takeString(key);
            Variant item;
            if (toVariant(value, depth + 1, item)) map[name] = std::move(item);
        }
        std::free(it);
        out = Variant(std::move(map));
        return true;
    }
    case PLIST_DATE:
        BW_LOG_WARN("Plist: skipped a <date> value (dates are not kept)");
        return false;
    case PLIST_DATA:
        BW_LOG_WARN("Plist: skipped a <data> value (binary data is not kept)");
        return false;
    default:
        BW_LOG_WARN("Plist: skipped a value of unsupported kind %d", static_cast<int>(plist_get_node_type(node)));
        return false;
    }
}

// The caller owns the returned node until it is attached to a container. Unlike toVariant, which
// drops a bad child, a null from any child makes the whole conversion fail, so nested data is not
// silently cut off.
plist_t fromVariant(const Variant& value, int depth) {
    if (depth > Plist::kMaxDepth) return nullptr;
    switch (value.type()) {
    case Variant::Type::Integer:
        // Negative numbers travel as their two's-complement bits; the writer prints them signed.
        return plist_new_uint(static_cast<uint64_t>(static_cast<int64_t>(value.asInt())));
    case Variant::Type::Float:
    case Variant::Type::Double: return plist_new_real(value.asDouble());
    case Variant::Type::Boolean: return plist_new_bool(value.asBool() ? 1 : 0);
    case Variant::Type::String: return plist_new_string(value.asString().c_str());
    case Variant::Type::List: {
        plist_t array = plist_new_array();
        for (const auto& item : value.asList()) {
            // Tested before the recursive call, because None converts to null there and would be
            // taken for a failure of the whole list.
            if (item.isNull()) {
                BW_LOG_WARN("Plist: skipped an empty value in a list");
                continue;
            }
            plist_t child = fromVariant(item, depth + 1);
            if (!child) {
                // Freeing the container also frees the children already attached to it.
                plist_free(array);
                return nullptr;
            }
            // From here the array owns the child, so it must not be freed separately.
            plist_array_append_item(array, child);
        }
        return array;
    }
    case Variant::Type::Map: {
        plist_t dict = plist_new_dict();
        for (const auto& [key, item] : value.asMap()) {
            if (item.isNull()) {
                BW_LOG_WARN("Plist: skipped the empty value of key %s", key.c_str());
                continue;
            }
            plist_t child = fromVariant(item, depth + 1);
            if (!child) {
                plist_free(dict);
                return nullptr;
            }
            plist_dict_set_item(dict, key.c_str(), child);
        }
        return dict;
    }
    case Variant::Type::None: break;
    }
    return nullptr;
}

// Takes a parsed root (null when libplist refused the bytes) and keeps it as a Variant.
std::optional<Variant> keptRoot(plist_t root, const char* kind, size_t size) {
    PlistPtr owner(root);
    if (!root) {
        BW_LOG_WARN("Plist: malformed %sproperty list (%zu bytes)", kind, size);
        return std::nullopt;
    }
    Variant out;
    if (!toVariant(root, 0, out)) {
        BW_LOG_WARN("Plist: the property list's root is not a value that can be kept");
        return std::nullopt;
    }
    return out;
}

} // namespace

std::optional<Variant> Plist::fromXml(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > UINT32_MAX) {
        BW_LOG_WARN("Plist: %s input", bytes.empty() ? "empty" : "oversized");
        return std::nullopt;
    }
    // XML has no NUL character in any form; the library asserts on strings holding one.
    if (bytes.find('\0') != std::string_view::npos) {
        BW_LOG_WARN("Plist: refused a property list holding a NUL byte");
        return std::nullopt;
    }
    if (nestingDepth(bytes, kMaxDepth) > kMaxDepth) {
        BW_LOG_WARN("Plist: refused a property list nested deeper than %d levels", kMaxDepth);
        return std::nullopt;
    }
    // A private, terminated copy: the parser must never read past the caller's bytes.
    const std::string text(bytes);
    plist_t root = nullptr;
    plist_from_xml(text.c_str(), static_cast<uint32_t>(text.size()), &root);
    return keptRoot(root, "", bytes.size());
}

bool Plist::isBinary(std::string_view bytes) { return bytes.substr(0, 8) == "bplist00"; }

std::optional<Variant> Plist::fromBinary(std::string_view bytes) {
    if (!isBinary(bytes) || bytes.size() > UINT32_MAX) {
        BW_LOG_WARN("Plist: %s", isBinary(bytes) ? "oversized input" : "not a binary property list");
        return std::nullopt;
    }
    if (const std::string why = BinaryShape(bytes).check(kMaxDepth, binaryLimit(bytes.size())); !why.empty()) {
        BW_LOG_WARN("Plist: refused a binary property list (%s)", why.c_str());
        return std::nullopt;
    }
    plist_t root = nullptr;
    plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    return keptRoot(root, "binary ", bytes.size());
}

std::optional<Variant> Plist::fromBytes(std::string_view bytes) {
    return isBinary(bytes) ? fromBinary(bytes) : fromXml(bytes);
}

std::optional<Variant> Plist::readFile(const Files& files, const std::string& name) {
    auto text = files.readText(name);
    if (!text) {
        BW_LOG_WARN("Plist: cannot read %s", name.c_str());
        return std::nullopt;
    }
    auto value = fromBytes(*text);
    if (!value) BW_LOG_WARN("Plist: %s is not a readable property list", name.c_str());
    return value;
}

std::optional<std::string> Plist::toXml(const Variant& value) {
    PlistPtr root(fromVariant(value, 0));
    if (!root) {
        BW_LOG_WARN("Plist: cannot write a value that is empty or nested deeper than %d levels", kMaxDepth);
        return std::nullopt;
    }
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(static_cast<plist_t>(root.get()), &xml, &length);
    if (!xml) {
        BW_LOG_WARN("Plist: the writer produced nothing");
        return std::nullopt;
    }
    // Copies by the reported length, after which the buffer goes back through the library's own
    // release function.
    std::string out(xml, length);
    plist_to_xml_free(xml);
    return out;
}

bool Plist::writeFile(const Files& files, const std::string& name, const Variant& value) {
    // The text is complete before any file is touched, so a value that cannot be converted leaves
    // an existing file unchanged.
    auto xml = toXml(value);
    if (!xml) {
        BW_LOG_WARN("Plist: %s not written", name.c_str());
        return false;
    }
    return files.writeAtomic(name, *xml);
}

} // namespace bw
