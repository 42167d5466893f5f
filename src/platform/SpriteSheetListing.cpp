/*
 * Reads a sprite sheet's property list by a fast route with a general one behind it. The first try
 * is PlainScan, a single forward pass that copies the wanted fields straight out of the text; if
 * it refuses, the general parser builds a tree and fromDict picks the same fields from that. The
 * scan may refuse a valid sheet, which only costs time, but must not accept one that the general
 * route would read differently.
 */
#include "platform/SpriteSheetListing.h"

#include "platform/PlistFields.h"

#include <algorithm>

namespace bw {

namespace pf = plistfields;

namespace {

// The scan of the plain form. Every method returns false as soon as the text leaves that form;
// the caller then hands the whole text to the general reader, so nothing here needs to report.
class PlainScan {
public:
    // Keeps a view, not a copy, so the text must outlive the scan. One object serves one scan,
    // since the position only moves forward.
    explicit PlainScan(std::string_view text) : m_text(text) {}

    bool listing(SpriteSheetListing& out) {
        if (m_text.find('\0') != std::string_view::npos) return false;
        // The prolog as the generator writes it, each part optional; any other form is the
        // general reader's to judge.
        space();
        // The results are ignored because each part may be absent. A prolog written any other way
        // stays unread and makes the check for the plist tag fail.
        take(R"(<?xml version="1.0" encoding="UTF-8"?>)");
        space();
        take(R"(<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">)");
        space();
        if (!take(R"(<plist version="1.0">)") && !take("<plist>")) return false;
        space();
        if (!take("<dict>")) return false;
        bool sawFrames = false, sawMetadata = false;
        for (;;) {
            space();
            if (take("</dict>")) break;
            std::string_view key;
            if (!takeKey(key)) return false;
            space();
            // The frames and metadata may come in either order, but only once each. Another key is
            // accepted with a simple value, which is dropped; one holding a dictionary or array
            // ends the plain form.
            if (key == "frames") {
                if (sawFrames || !take("<dict>") || !frames(out)) return false;
                sawFrames = true;
            } else if (key == "metadata") {
                if (sawMetadata || !take("<dict>") || !metadata(out)) return false;
                sawMetadata = true;
            } else if (!simpleValue()) {
                return false;
            }
        }
        space();
        if (!take("</plist>")) return false;
        space();
        // Leftover text after the end tag refuses the sheet. Metadata may be missing, leaving the
        // format at 2 and the page name empty, but frames may not.
        if (m_at != m_text.size() || !sawFrames) return false;
        // Sorting puts equal names side by side, so one pass over neighbours finds a repeat. A
        // repeat is refused here rather than one of the two being picked.
        std::sort(out.frames.begin(), out.frames.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        return std::adjacent_find(out.frames.begin(), out.frames.end(),
                                  [](const auto& a, const auto& b) { return a.name == b.name; }) == out.frames.end();
    }

private:
    enum class Kind { String, Integer, True, False };

    bool frames(SpriteSheetListing& out) {
        for (;;) {
            space();
            if (take("</dict>")) return true;
            SpriteSheetListing::Frame frame;
            std::string_view name;
            if (!takeKey(name)) return false;
            frame.name = name;
            space();
            if (take("<dict>")) {
                if (!entry(frame)) return false;
            } else if (simpleValue()) {
                // Kept rather than skipped, so that the frame store can report the malformed frame
                // by name.
                frame.isDict = false;
            } else {
                return false;
            }
            out.frames.push_back(std::move(frame));
        }
    }

    bool entry(SpriteSheetListing::Frame& frame) {
        bool sawFrame = false, sawOffset = false, sawSource = false, sawRotated = false;
        std::string_view key, content;
        Kind kind;
        for (;;) {
            const Field next = field(key, kind, content);
            if (next == Field::End) return true;
            if (next == Field::Bad) return false;
            // A repeated field refuses the sheet. A value of another kind counts as absent: an
            // integer offset gives "", just as no offset does.
            auto textField = [&](bool& seen, std::string& into) {
                if (seen) return false;
                seen = true;
                into = kind == Kind::String ? std::string(content) : std::string();
                return true;
            };
            if (key == "frame") {
                if (!textField(sawFrame, frame.frame)) return false;
            } else if (key == "offset") {
                if (!textField(sawOffset, frame.offset)) return false;
            } else if (key == "sourceSize") {
                if (!textField(sawSource, frame.sourceSize)) return false;
            } else if (key == "rotated") {
                if (sawRotated || (kind != Kind::True && kind != Kind::False)) return false;
                sawRotated = true;
                frame.rotated = kind == Kind::True;
            }
        }
    }

    bool metadata(SpriteSheetListing& out) {
        bool sawFormat = false, sawPage = false;
        std::string_view key, content;
        Kind kind;
        for (;;) {
            const Field next = field(key, kind, content);
            if (next == Field::End) return true;
            if (next == Field::Bad) return false;
            if (key == "format") {
                if (sawFormat || kind != Kind::Integer) return false;
                sawFormat = true;
                // Cannot overflow: wholeNumber has already limited the text to 18 digits, and long
                // long holds any such number.
                out.format = double(std::stoll(std::string(content)));
            } else if (key == "textureFileName") {
                if (sawPage) return false;
                sawPage = true;
                out.textureFileName = kind == Kind::String ? std::string(content) : std::string();
            }
        }
    }

    // End has consumed the closing tag, and Next has filled key, kind and content. After Bad the
    // scan is over and those values must not be used.
    enum class Field { End, Next, Bad };
    // The next key and simple value of a dict, or its end.
    Field field(std::string_view& key, Kind& kind, std::string_view& content) {
        space();
        if (take("</dict>")) return Field::End;
        if (!takeKey(key)) return Field::Bad;
        space();
        return simpleValue(&kind, &content) ? Field::Next : Field::Bad;
    }

    // <string>, <integer>, <true/> or <false/>; anything else (nested, empty forms, <real>,
    // <data>, <date>) leaves the plain form.
    bool simpleValue(Kind* kind = nullptr, std::string_view* content = nullptr) {
        Kind k;
        std::string_view c;
        if (take("<true/>")) {
            k = Kind::True;
        } else if (take("<false/>")) {
            k = Kind::False;
        } else if (take("<string>")) {
            if (!text("</string>", c)) return false;
            k = Kind::String;
        } else if (take("<integer>")) {
            if (!text("</integer>", c) || !wholeNumber(c)) return false;
            k = Kind::Integer;
        } else {
            return false;
        }
        if (kind) *kind = k;
        if (content) *content = c;
        return true;
    }

    bool takeKey(std::string_view& key) { return take("<key>") && text("</key>", key); }

    // Element content up to its end tag: printable ASCII only, no markup or entities, so the text
    // is exactly what the general reader would decode.
    bool text(std::string_view endTag, std::string_view& out) {
        const size_t start = m_at;
        // Stops at the first '<', where the end tag must start, so nested markup is refused. Line
        // breaks and tabs inside content are refused too, and an empty element gives an empty
        // view.
        while (m_at < m_text.size()) {
            const unsigned char c = static_cast<unsigned char>(m_text[m_at]);
            if (c == '<') break;
            if (c < 0x20 || c > 0x7e || c == '&' || c == '>') return false;
            ++m_at;
        }
        out = m_text.substr(start, m_at - start);
        return take(endTag);
    }

    // Allows one leading minus: "-2" passes, while "-", "+2" and an empty text do not.
    static bool wholeNumber(std::string_view s) {
        if (!s.empty() && s.front() == '-') s.remove_prefix(1);
        return !s.empty() && s.size() <= 18 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    }

    // Moves on only after a full match, so callers can try one tag after another from the same
    // place. The position never passes the end of the text, which compare requires.
    bool take(std::string_view what) {
        if (m_text.compare(m_at, what.size(), what) != 0) return false;
        m_at += what.size();
        return true;
    }

    // Carriage returns are not skipped, so a sheet with CRLF line ends goes to the general reader.
    void space() {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\n' || m_text[m_at] == '\t')) ++m_at;
    }

    std::string_view m_text;
    size_t m_at = 0;
};

} // namespace

std::optional<SpriteSheetListing> SpriteSheetListing::scanPlain(std::string_view text) {
    SpriteSheetListing out;
    if (!PlainScan(text).listing(out)) return std::nullopt;
    return out;
}

std::optional<SpriteSheetListing> SpriteSheetListing::fromDict(const std::optional<VariantMap>& root) {
    const VariantMap* frames = root ? pf::childDict(*root, "frames") : nullptr;
    if (!frames) return std::nullopt;
    // Static so that meta can refer to it when there is no metadata dictionary; the format then
    // defaults to 2.
    static const VariantMap kNoMetadata;
    const VariantMap* metaDict = pf::childDict(*root, "metadata");
    const VariantMap& meta = metaDict ? *metaDict : kNoMetadata;
    SpriteSheetListing out;
    out.format = pf::number(meta, "format", 2);
    out.textureFileName = pf::string(meta, "textureFileName");
    out.frames.reserve(frames->size());
    // The listing's name order rests on the map's own order, as nothing sorts here.
    for (const auto& [name, value] : *frames) {
        const VariantMap& entry = value.asMap();  // empty for anything but a dictionary
        Frame f;
        f.name = name;
        f.isDict = value.type() == Variant::Type::Map;
        f.frame = pf::string(entry, "frame");
        f.offset = pf::string(entry, "offset");
        f.sourceSize = pf::string(entry, "sourceSize");
        f.rotated = pf::boolean(entry, "rotated", false);
        out.frames.push_back(std::move(f));
    }
    return out;
}

std::optional<SpriteSheetListing> SpriteSheetListing::read(std::string_view text) {
    if (std::optional<SpriteSheetListing> plain = scanPlain(text)) return plain;
    // The copy into a string is made only when the scan has refused.
    return fromDict(pf::parseDict(std::string(text)));
}

} // namespace bw
