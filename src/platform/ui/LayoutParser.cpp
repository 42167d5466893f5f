/*
 * Turns the JSON text of a layout into a LayoutDocument: an element tree, sheet names, a design
 * size and an optional timeline. LayoutParser::parse checks the text and its outer frame, then
 * hands "root" to ElementReader, which calls itself for nested elements, and "timeline" to
 * readTimeline. A fault in the outer frame logs an error and gives null; a bad field, element,
 * track or key logs a warning with its path, and the rest is still read. That relies on the small
 * read helpers, which return false without touching their output, so the default already in the
 * definition stays.
 */
#include "platform/ui/LayoutParser.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Log.h"

namespace bw {

namespace {

using Value = rapidjson::Value;

// Geometry beyond this is nonsense in a layout and would overflow a float.
constexpr double kMaxCoordinate = 1.0e6;

// Carries the file name into each warning. It holds a reference, so the name passed to parse()
// must outlive it. The text given to warn() is used during the call and not kept, which lets
// callers pass the c_str() of a temporary string.
struct Context {
    const std::string& file;
    void warn(const std::string& where, const char* what) const {
        BW_LOG_WARN("layout \"%s\": %s: %s", file.c_str(), where.c_str(), what);
    }
};

// A number outside lo..hi is clamped, not refused: with the opacity range 0-255 a 300 reads as 255
// and gives true. False means not a number or not finite, and then out is unchanged.
bool readNumber(const Value& v, float& out, double lo = -kMaxCoordinate, double hi = kMaxCoordinate) {
    if (!v.IsNumber()) return false;
    double d = v.GetDouble();
    // Checked before the clamp, because std::clamp would pass a NaN through.
    if (!std::isfinite(d)) return false;
    out = static_cast<float>(std::clamp(d, lo, hi));
    return true;
}

// Unlike readNumber, this refuses a value outside lo..hi instead of clamping it. Whole numbers
// written as decimals are accepted, so 5.0 reads as 5 while 5.5 fails.
bool readInt(const Value& v, int& out, int lo, int hi) {
    if (!v.IsNumber()) return false;
    double d = v.GetDouble();
    if (!std::isfinite(d) || d != std::floor(d)) return false;
    // The range test comes before the cast, since converting a double that does not fit an int is
    // undefined. Callers must therefore pass bounds that an int can hold.
    if (d < lo || d > hi) return false;
    out = static_cast<int>(d);
    return true;
}

bool readPair(const Value& v, float& a, float& b) {
    if (!v.IsArray() || v.Size() != 2) return false;
    // Both parts go into locals first, so [10, "x"] fails without changing a; callers can pass two
    // fields of a definition and keep both defaults on failure.
    float x, y;
    if (!readNumber(v[0], x) || !readNumber(v[1], y)) return false;
    a = x;
    b = y;
    return true;
}

// Gives -1 for a character that is not a hex digit; readColor tests for it before combining two
// digits.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// [r, g, b], [r, g, b, a] (when alpha is wanted) or "#rrggbb" / "#rrggbbaa".
bool readColor(const Value& v, uint8_t out[4], bool allowAlpha) {
    // Starts opaque white, so a colour without an alpha part gets alpha 255. The channels are
    // collected here and copied to out at the end, which keeps out unchanged when a later channel
    // is bad.
    int parts[4] = {255, 255, 255, 255};
    if (v.IsString()) {
        std::string s = v.GetString();
        size_t n = s.size();
        if (s.empty() || s[0] != '#' || !(n == 7 || (allowAlpha && n == 9))) return false;
        // i counts digits after the '#', two per channel. For "#ff8000" the step i = 2 reads s[3]
        // and s[4], '8' and '0', and stores 8 * 16 + 0 = 128 in parts[1]. With n = 7 the loop ends
        // after i = 4, with n = 9 after i = 6.
        for (size_t i = 0; i + 1 < n; i += 2) {
            int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
            if (hi < 0 || lo < 0) return false;
            parts[i / 2] = hi * 16 + lo;
        }
    } else if (v.IsArray() && (v.Size() == 3 || (allowAlpha && v.Size() == 4))) {
        for (rapidjson::SizeType i = 0; i < v.Size(); ++i)
            if (!readInt(v[i], parts[i], 0, 255)) return false;
    } else {
        return false;
    }
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(parts[i]);
    return true;
}

// A colour with an alpha part is refused here rather than read with its alpha dropped.
bool readColor3(const Value& v, Color3& c) {
    uint8_t p[4];
    if (!readColor(v, p, false)) return false;
    c = {p[0], p[1], p[2]};
    return true;
}

// A plain string is a frame name; an object names a picture file with "file" or a frame with
// "frame". When an object has both as strings, "file" is taken and nothing is logged. If "file" is
// not a string, "frame" still gets its chance.
bool readImageRef(const Value& v, LayoutElementDef::ImageRef& ref) {
    if (v.IsString()) {
        ref = {v.GetString(), false};
        return true;
    }
    if (v.IsObject()) {
        auto file = v.FindMember("file");
        if (file != v.MemberEnd() && file->value.IsString()) {
            ref = {file->value.GetString(), true};
            return true;
        }
        auto frame = v.FindMember("frame");
        if (frame != v.MemberEnd() && frame->value.IsString()) {
            ref = {frame->value.GetString(), false};
            return true;
        }
    }
    return false;
}

// Gives null for a missing key, so a lookup and its test fit in one condition. obj must be a JSON
// object, because FindMember asserts that; callers test IsObject first where the file could hold
// something else. The pointer is good as long as the parsed document lives.
const Value* member(const Value& obj, const char* key) {
    auto it = obj.FindMember(key);
    return it == obj.MemberEnd() ? nullptr : &it->value;
}

struct TypeEntry {
    const char* name;
    LayoutElementDef::Type type;
};
// Read in both directions: by name in ElementReader::read and by type in
// LayoutElementDef::typeName. A type without an entry here could not be written in a file, and
// typeName would report it as "Node".
constexpr TypeEntry kTypes[] = {
    {"Node", LayoutElementDef::Type::Node},
    {"Sprite", LayoutElementDef::Type::Sprite},
    {"Image", LayoutElementDef::Type::Image},
    {"Button", LayoutElementDef::Type::Button},
    {"Text", LayoutElementDef::Type::Text},
    {"BitmapText", LayoutElementDef::Type::BitmapText},
    {"LoadingBar", LayoutElementDef::Type::LoadingBar},
    {"Slider", LayoutElementDef::Type::Slider},
    {"PageView", LayoutElementDef::Type::PageView},
    {"Panel", LayoutElementDef::Type::Panel},
    {"ParticleSystem", LayoutElementDef::Type::ParticleSystem},
    {"Layout", LayoutElementDef::Type::Layout},
};

// Anchors default to the centre for pictures and texts, to the lower left for containers.
Vec2 defaultAnchor(LayoutElementDef::Type t) {
    using T = LayoutElementDef::Type;
    switch (t) {
    case T::Node:
    case T::Panel:
    case T::PageView:
    case T::Layout:
        return {0, 0};
    // Buttons, bars, sliders and particle systems land here as well. A new container type has to
    // be added to the cases above, or its origin moves to its centre.
    default:
        return {0.5f, 0.5f};
    }
}

// Fills one LayoutElementDef from one JSON object. read() handles the fields shared by all
// elements and then those of the type; readList() calls read() again for "children" and "pages".
// The helpers warn by themselves about a wrong kind of value, while a missing key is silent.
class ElementReader {
public:
    explicit ElementReader(const Context& ctx) : m_ctx(ctx) {}

    // def should arrive freshly constructed, since whatever it holds is what a missing or bad
    // field keeps. The order matters: the type comes first because the anchor and the type's own
    // fields depend on it, and the name next so that the later warnings can show it.
    void read(const Value& obj, LayoutElementDef& def, const std::string& where, int depth) {
        using T = LayoutElementDef::Type;
        const Value* v = member(obj, "type");
        if (!v || !v->IsString()) {
            m_ctx.warn(where, "no \"type\"; taken as a Node");
        } else {
            std::string type = v->GetString();
            bool known = false;
            for (const auto& e : kTypes) {
                if (type == e.name) {
                    def.type = e.type;
                    known = true;
                }
            }
            if (!known) m_ctx.warn(where, ("unknown type \"" + type + "\"; taken as a Node").c_str());
        }
        // Set before "anchor" is read, so an explicit anchor replaces it and a malformed one falls
        // back to the default of this type.
        def.anchor = defaultAnchor(def.type);

        if ((v = member(obj, "name"))) {
            if (v->IsString()) def.name = v->GetString();
            else m_ctx.warn(where, "\"name\" is not a string");
        }
        // The path for all later warnings, and the prefix for nested elements, so named ancestors
        // show up in it: root "menu"/children[2] "play".
        std::string here = def.name.empty() ? where : where + " \"" + def.name + "\"";
        if ((v = member(obj, "tag")) && !readInt(*v, def.tag, -2147483647, 2147483647))
            m_ctx.warn(here, "\"tag\" is not an integer");
        if ((v = member(obj, "position")) && !readPair(*v, def.position.x, def.position.y))
            m_ctx.warn(here, "\"position\" is not [x, y]");
        if ((v = member(obj, "anchor")) && !readPair(*v, def.anchor.x, def.anchor.y))
            m_ctx.warn(here, "\"anchor\" is not [x, y]");
        // hasSize records that the file gave a size, which keeps an explicit [0, 0] apart from no
        // size at all.
        if ((v = member(obj, "size"))) {
            float w, h;
            if (readPair(*v, w, h) && w >= 0 && h >= 0) {
                def.size = {w, h};
                def.hasSize = true;
            } else {
                m_ctx.warn(here, "\"size\" is not [width, height] with no negative part");
            }
        }
        // One number scales both axes: 2 gives (2, 2). A value that is not a number is tried as a
        // pair, and the warning comes when both readings fail.
        if ((v = member(obj, "scale"))) {
            float s;
            if (readNumber(*v, s, -1000, 1000)) def.scaleX = def.scaleY = s;
            else if (!readPair(*v, def.scaleX, def.scaleY)) m_ctx.warn(here, "\"scale\" is not a number or [sx, sy]");
        }
        if ((v = member(obj, "rotation")) && !readNumber(*v, def.rotation, -36000, 36000))
            m_ctx.warn(here, "\"rotation\" is not a number");
        readBool(obj, "visible", def.visible, here);
        if ((v = member(obj, "opacity"))) {
            int o;
            // The range 0-255 makes the narrowing to uint8_t lossless. An opacity of 300 is
            // refused with a warning here, not clamped, because this goes through readInt.
            if (readInt(*v, o, 0, 255)) def.opacity = static_cast<uint8_t>(o);
            else m_ctx.warn(here, "\"opacity\" is not an integer 0-255");
        }
        if ((v = member(obj, "color")) && !readColor3(*v, def.color))
            m_ctx.warn(here, "\"color\" is not [r, g, b] or \"#rrggbb\"");
        if ((v = member(obj, "z")) && !readInt(*v, def.z, -1000000, 1000000))
            m_ctx.warn(here, "\"z\" is not an integer");
        readBool(obj, "touchable", def.touchable, here);
        readBool(obj, "enabled", def.enabled, here);
        if ((v = member(obj, "layout"))) readRules(*v, def.rules, here);

        // The main picture has its own switch because four types share the same two keys. A Panel
        // stores its background in the same def.image but under different keys.
        switch (def.type) {
        case T::Sprite:
        case T::Image:
        case T::LoadingBar:
        case T::Slider:
            readPicture(obj, "frame", "file", def.image, here);
            break;
        case T::Panel:
            readPicture(obj, "backgroundFrame", "backgroundFile", def.image, here);
            break;
        default:
            break;
        }

        switch (def.type) {
        // Each state is optional. The title is a nested object, yet its text fields land in the
        // button's own definition, the same fields a Text element uses.
        case T::Button:
            readState(obj, "normal", def.normal, here);
            readState(obj, "pressed", def.pressed, here);
            readState(obj, "disabled", def.disabled, here);
            if ((v = member(obj, "title"))) {
                if (v->IsObject()) readText(*v, def, here, "color");
                else m_ctx.warn(here, "\"title\" is not an object");
            }
            break;
        case T::Text:
        case T::BitmapText:
            // The text colour has its own key here because "color" on the same object was already
            // read into def.color above. A button's title is a separate object, so it can use
            // plain "color".
            readText(obj, def, here, "textColor");
            break;
        case T::LoadingBar:
            // Numbers outside the range are clamped without a warning, so 120 becomes 100; the
            // warning is for values that are not numbers.
            if ((v = member(obj, "percent")) && !readNumber(*v, def.percent, 0, 100))
                m_ctx.warn(here, "\"percent\" is not a number");
            // A value that is not a string matches neither name and so gets the same warning;
            // def.reverse then keeps its default.
            if ((v = member(obj, "direction"))) {
                std::string d = v->IsString() ? v->GetString() : "";
                if (d == "leftToRight") def.reverse = false;
                else if (d == "rightToLeft") def.reverse = true;
                else m_ctx.warn(here, "\"direction\" is not \"leftToRight\" or \"rightToLeft\"");
            }
            break;
        case T::Slider:
            readPicture(obj, "fillFrame", "fillFile", def.fill, here);
            readPicture(obj, "knobFrame", "knobFile", def.knob, here);
            if ((v = member(obj, "percent")) && !readNumber(*v, def.percent, 0, 100))
                m_ctx.warn(here, "\"percent\" is not a number");
            break;
        case T::PageView:
            // A PageView is marked as clipping whatever the file says; "clip" is read for a Panel.
            def.clip = true;
            // The index is not compared with the number of pages, so code that uses it cannot take
            // it for granted that the page exists.
            if ((v = member(obj, "currentPage")) && !readInt(*v, def.currentPage, 0, 100000))
                m_ctx.warn(here, "\"currentPage\" is not a page index");
            if ((v = member(obj, "pages"))) readList(*v, def.pages, here, "pages", depth);
            break;
        case T::Panel:
            readBool(obj, "clip", def.clip, here);
            // The flag is set after the colour has been read successfully, so a malformed colour
            // leaves the panel as if none had been given.
            if ((v = member(obj, "backgroundColor"))) {
                if (readColor3(*v, def.backgroundColor)) def.hasBackgroundColor = true;
                else m_ctx.warn(here, "\"backgroundColor\" is not [r, g, b] or \"#rrggbb\"");
            }
            if ((v = member(obj, "backgroundOpacity"))) {
                int o;
                if (readInt(*v, o, 0, 255)) def.backgroundOpacity = static_cast<uint8_t>(o);
                else m_ctx.warn(here, "\"backgroundOpacity\" is not an integer 0-255");
            }
            break;
        case T::ParticleSystem:
            readString(obj, "file", def.file, here);
            readBool(obj, "active", def.active, here);
            // Tested after reading, so it covers a missing, an empty and a wrongly typed "file"
            // alike. The element is kept in the tree either way, with its name, position and
            // children.
            if (def.file.empty()) m_ctx.warn(here, "a ParticleSystem without \"file\" shows nothing");
            break;
        case T::Layout:
            readString(obj, "file", def.file, here);
            readBool(obj, "autoPlay", def.autoPlay, here);
            readBool(obj, "loop", def.loop, here);
            readString(obj, "animation", def.animation, here);
            if (def.file.empty()) m_ctx.warn(here, "a Layout without \"file\" is an empty node");
            break;
        default:
            break;
        }

        // Read for every type, outside the switches. A PageView can thus have both "pages" and
        // "children", kept in separate lists at the same depth.
        if ((v = member(obj, "children"))) readList(*v, def.children, here, "children", depth);
    }

private:
    // Accepts just the JSON literals true and false: 0, 1 and "true" give a warning and leave out
    // as it was.
    void readBool(const Value& obj, const char* key, bool& out, const std::string& where) {
        const Value* v = member(obj, key);
        if (!v) return;
        if (v->IsBool()) out = v->GetBool();
        else m_ctx.warn(where, (std::string("\"") + key + "\" is not true or false").c_str());
    }

    void readString(const Value& obj, const char* key, std::string& out, const std::string& where) {
        const Value* v = member(obj, key);
        if (!v) return;
        if (v->IsString()) out = v->GetString();
        else m_ctx.warn(where, (std::string("\"") + key + "\" is not a string").c_str());
    }

    // Reads a picture that can be named by either of two keys. The frame is taken first and the
    // file second, so the file wins when both are given. An empty string counts as not given and
    // does not override the other key.
    void readPicture(const Value& obj, const char* frameKey, const char* fileKey, LayoutElementDef::ImageRef& ref,
                     const std::string& where) {
        std::string s;
        readString(obj, frameKey, s, where);
        if (!s.empty()) ref = {s, false};
        s.clear();
        readString(obj, fileKey, s, where);
        if (!s.empty()) {
            if (!ref.empty()) m_ctx.warn(where, (std::string("both \"") + frameKey + "\" and \"" + fileKey +
                                                 "\"; the file is used").c_str());
            ref = {s, true};
        }
    }

    // A state that is absent leaves ref as it is without a warning, so a button may define just
    // some of its three states.
    void readState(const Value& obj, const char* key, LayoutElementDef::ImageRef& ref, const std::string& where) {
        const Value* v = member(obj, key);
        if (v && !readImageRef(*v, ref))
            m_ctx.warn(where, (std::string("\"") + key + "\" is not a frame name or {\"file\": ...}").c_str());
    }

    // Serves Text and BitmapText elements, where obj is the element itself, and button titles,
    // where obj is the nested "title". Only the key of the colour differs, so the caller passes
    // it.
    void readText(const Value& obj, LayoutElementDef& def, const std::string& where, const char* colorKey) {
        readString(obj, "text", def.text, where);
        readString(obj, "font", def.font, where);
        const Value* v;
        if ((v = member(obj, "fontSize")) && !readNumber(*v, def.fontSize, 1, 512))
            m_ctx.warn(where, "\"fontSize\" is not a number");
        if ((v = member(obj, colorKey)) && !readColor3(*v, def.textColor))
            m_ctx.warn(where, (std::string("\"") + colorKey + "\" is not [r, g, b] or \"#rrggbb\"").c_str());
        if ((v = member(obj, "hAlign"))) {
            std::string a = v->IsString() ? v->GetString() : "";
            if (a == "left") def.hAlign = HAlign::Left;
            else if (a == "center") def.hAlign = HAlign::Center;
            else if (a == "right") def.hAlign = HAlign::Right;
            else m_ctx.warn(where, "\"hAlign\" is not \"left\", \"center\" or \"right\"");
        }
        if ((v = member(obj, "vAlign"))) {
            std::string a = v->IsString() ? v->GetString() : "";
            if (a == "top") def.vAlign = VAlign::Top;
            else if (a == "center") def.vAlign = VAlign::Center;
            else if (a == "bottom") def.vAlign = VAlign::Bottom;
            else m_ctx.warn(where, "\"vAlign\" is not \"top\", \"center\" or \"bottom\"");
        }
        if ((v = member(obj, "maxWidth")) && !readNumber(*v, def.maxWidth, 0, kMaxCoordinate))
            m_ctx.warn(where, "\"maxWidth\" is not a number");
        // Both parts are optional: {} is a valid outline in opaque black with the default size.
        // When one part is bad, the other may still have been stored in def, so def.outline is
        // what tells whether the outline counts.
        if ((v = member(obj, "outline"))) {
            bool ok = v->IsObject();
            if (ok) {
                uint8_t c[4] = {0, 0, 0, 255};
                const Value* color = member(*v, "color");
                if (color && !readColor(*color, c, true)) ok = false;
                const Value* size = member(*v, "size");
                if (size && !readInt(*size, def.outlineSize, 1, 16)) ok = false;
                def.outlineColor = {c[0], c[1], c[2], c[3]};
            }
            if (ok) def.outline = true;
            else m_ctx.warn(where, "\"outline\" is not {\"color\": [r, g, b, a], \"size\": 1-16}");
        }
    }

    // Walks the members of the file's object instead of looking up known keys, which is how a
    // misspelt rule gets reported. Each rule is an optional, so "left": 0 is different from no
    // "left" at all.
    void readRules(const Value& v, RelativeRules& rules, const std::string& where) {
        if (!v.IsObject()) {
            m_ctx.warn(where, "\"layout\" is not an object");
            return;
        }
        // Pairs a key with a pointer to the member it fills, so a new rule needs one more line in
        // the table and no new code.
        struct Field {
            const char* key;
            std::optional<float> RelativeRules::*slot;
        };
        static constexpr Field kFields[] = {
            {"left", &RelativeRules::left},         {"right", &RelativeRules::right},
            {"top", &RelativeRules::top},           {"bottom", &RelativeRules::bottom},
            {"centerX", &RelativeRules::centerX},   {"centerY", &RelativeRules::centerY},
            {"percentX", &RelativeRules::percentX}, {"percentY", &RelativeRules::percentY},
            {"percentWidth", &RelativeRules::percentWidth}, {"percentHeight", &RelativeRules::percentHeight},
        };
        for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
            std::string key = it->name.GetString();
            const Field* field = nullptr;
            for (const auto& f : kFields)
                if (key == f.key) field = &f;
            // n has no value until readNumber succeeds; the order of this chain makes sure it is
            // used in the last branch alone.
            float n;
            if (!field) m_ctx.warn(where, ("unknown layout rule \"" + key + "\"").c_str());
            else if (!readNumber(it->value, n)) m_ctx.warn(where, ("layout rule \"" + key + "\" is not a number").c_str());
            else rules.*(field->slot) = n;
        }
    }

    // Appends one definition for each usable entry of an array. Entries that are not objects are
    // skipped, so an index in out can be lower than the index in the file; warnings use the index
    // in the file.
    void readList(const Value& v, std::vector<LayoutElementDef>& out, const std::string& where, const char* key,
                  int depth) {
        if (!v.IsArray()) {
            m_ctx.warn(where, (std::string("\"") + key + "\" is not an array").c_str());
            return;
        }
        // The root has depth 0, so elements exist down to depth kMaxDepth. A list below that is
        // dropped whole with one warning, which bounds the recursion between read() and
        // readList().
        if (depth + 1 > LayoutParser::kMaxDepth) {
            m_ctx.warn(where, "elements nested too deeply; the deeper ones are left out");
            return;
        }
        for (rapidjson::SizeType i = 0; i < v.Size(); ++i) {
            std::string at = where + "/" + key + "[" + std::to_string(i) + "]";
            if (!v[i].IsObject()) {
                m_ctx.warn(at, "not an element object; left out");
                continue;
            }
            // The reference from out.back() must hold while read() runs. It does, because the
            // nested calls append to the new element's own lists and not to out; appending to out
            // during the call could move the element.
            out.emplace_back();
            read(v[i], out.back(), at, depth + 1);
        }
    }

    const Context& m_ctx;
};

struct PropertyEntry {
    const char* name;
    TimelineDef::Property property;
};
// Like kTypes, read in both directions: by name for tracks in readTimeline and by value in
// TimelineDef::propertyName.
constexpr PropertyEntry kProperties[] = {
    {"position", TimelineDef::Property::Position}, {"scale", TimelineDef::Property::Scale},
    {"rotation", TimelineDef::Property::Rotation}, {"opacity", TimelineDef::Property::Opacity},
    {"color", TimelineDef::Property::Color},       {"visible", TimelineDef::Property::Visible},
    {"frame", TimelineDef::Property::Frame},
};

// Packs a value into the general slots of a key, depending on the property: x and y in a and b,
// colour channels 0-255 in a, b and c, one number in a, a picture in text and textIsFile. Code
// that reads keys has to use the same slots.
bool readKeyValue(const Value& v, TimelineDef::Property p, TimelineDef::Key& key) {
    using P = TimelineDef::Property;
    switch (p) {
    case P::Position:
        return readPair(v, key.a, key.b);
    case P::Scale:
        // One number fills both axes, as for an element's "scale", so a reader of the key need not
        // know which form the file used.
        if (readNumber(v, key.a, -1000, 1000)) {
            key.b = key.a;
            return true;
        }
        return readPair(v, key.a, key.b);
    case P::Rotation:
        return readNumber(v, key.a, -36000, 36000);
    case P::Opacity:
        return readNumber(v, key.a, 0, 255);
    case P::Color: {
        Color3 c;
        if (!readColor3(v, c)) return false;
        key.a = c.r;
        key.b = c.g;
        key.c = c.b;
        return true;
    }
    case P::Visible:
        if (!v.IsBool()) return false;
        // Stored as 1 or 0 so that visibility fits the same float slot as the other properties.
        key.a = v.GetBool() ? 1.0f : 0.0f;
        return true;
    case P::Frame: {
        LayoutElementDef::ImageRef ref;
        if (!readImageRef(v, ref)) return false;
        key.text = ref.name;
        key.textIsFile = ref.isFile;
        return true;
    }
    }
    return false;
}

// Reads tracks and events first, because the last frame they use can extend the duration, and
// animations last, because their ranges are checked against the final duration. It gives a
// timeline even when everything in it was refused. Track targets are not compared with the names
// of the elements.
std::shared_ptr<TimelineDef> readTimeline(const Value& obj, const Context& ctx) {
    auto tl = std::make_shared<TimelineDef>();
    const std::string where = "timeline";
    const Value* v;
    if ((v = member(obj, "fps")) && !readNumber(*v, tl->fps, 1, 240)) ctx.warn(where, "\"fps\" is not a number 1-240");
    // -1 stands for "not given", since 0 is a valid duration.
    int declared = -1;
    if ((v = member(obj, "duration")) && !readInt(*v, declared, 0, LayoutParser::kMaxFrame)) {
        ctx.warn(where, "\"duration\" is not a frame number");
        declared = -1;
    }
    int last = 0;

    if ((v = member(obj, "tracks"))) {
        if (!v->IsArray()) ctx.warn(where, "\"tracks\" is not an array");
        else
            for (rapidjson::SizeType i = 0; i < v->Size(); ++i) {
                const Value& t = (*v)[i];
                std::string at = where + "/tracks[" + std::to_string(i) + "]";
                if (!t.IsObject()) {
                    ctx.warn(at, "not a track object; left out");
                    continue;
                }
                TimelineDef::Track track;
                const Value* f;
                // A target of the wrong kind costs a warning but not the track, unlike a bad
                // "property" or "keys".
                if ((f = member(t, "target"))) {
                    if (f->IsString()) track.target = f->GetString();
                    else ctx.warn(at, "\"target\" is not a string");
                }
                f = member(t, "property");
                bool known = false;
                if (f && f->IsString()) {
                    std::string name = f->GetString();
                    for (const auto& e : kProperties)
                        if (name == e.name) {
                            track.property = e.property;
                            known = true;
                        }
                }
                // The property must be known before the keys are read, because it decides what
                // shape each value must have.
                if (!known) {
                    ctx.warn(at, "\"property\" is not one of position, scale, rotation, opacity, color, visible, frame; "
                                 "track left out");
                    continue;
                }
                f = member(t, "keys");
                if (!f || !f->IsArray()) {
                    ctx.warn(at, "\"keys\" is not an array; track left out");
                    continue;
                }
                for (rapidjson::SizeType k = 0; k < f->Size(); ++k) {
                    const Value& kv = (*f)[k];
                    std::string kat = at + "/keys[" + std::to_string(k) + "]";
                    TimelineDef::Key key;
                    // Entries that are not objects give null here, which guards member() and sends
                    // them to the same "no valid frame" warning.
                    const Value* frame = kv.IsObject() ? member(kv, "frame") : nullptr;
                    const Value* value = kv.IsObject() ? member(kv, "value") : nullptr;
                    if (!frame || !readInt(*frame, key.frame, 0, LayoutParser::kMaxFrame)) {
                        ctx.warn(kat, "no valid \"frame\"; key left out");
                        continue;
                    }
                    if (!value || !readKeyValue(*value, track.property, key)) {
                        ctx.warn(kat, "\"value\" does not fit the track's property; key left out");
                        continue;
                    }
                    // An unknown name warns but keeps the key with its default interpolation.
                    if (const Value* interp = member(kv, "interp")) {
                        std::string s = interp->IsString() ? interp->GetString() : "";
                        if (s == "step") key.interp = TimelineDef::Interp::Step;
                        else if (s != "linear") ctx.warn(kat, "\"interp\" is not \"linear\" or \"step\"");
                    }
                    // Frames and sprite pictures cannot blend.
                    if (track.property == TimelineDef::Property::Frame ||
                        track.property == TimelineDef::Property::Visible)
                        key.interp = TimelineDef::Interp::Step;
                    track.keys.push_back(std::move(key));
                }
                // The sort must be stable: keys on the same frame stay in file order, and the
                // merge below depends on that to find the later one. Keys may thus be written in
                // any order in the file.
                std::stable_sort(track.keys.begin(), track.keys.end(),
                                 [](const auto& a, const auto& b) { return a.frame < b.frame; });
                // Two keys on one frame: the later one in the file wins.
                std::vector<TimelineDef::Key> unique;
                // For frames 10 (A), 5 (B), 10 (C) the sort gives B, A, C; then C replaces A and
                // B, C remain. Afterwards the frames strictly increase, so no two neighbouring
                // keys have a distance of zero.
                for (auto& key : track.keys) {
                    if (!unique.empty() && unique.back().frame == key.frame) {
                        ctx.warn(at, "two keys on one frame; the later one is kept");
                        unique.back() = std::move(key);
                    } else {
                        unique.push_back(std::move(key));
                    }
                }
                track.keys = std::move(unique);
                // A track left without keys is dropped, so every stored track has at least one,
                // and back() on the next line is valid and holds its highest frame.
                if (track.keys.empty()) continue;
                last = std::max(last, track.keys.back().frame);
                tl->tracks.push_back(std::move(track));
            }
    }

    if ((v = member(obj, "events"))) {
        if (!v->IsArray()) ctx.warn(where, "\"events\" is not an array");
        else
            for (rapidjson::SizeType i = 0; i < v->Size(); ++i) {
                const Value& e = (*v)[i];
                std::string at = where + "/events[" + std::to_string(i) + "]";
                TimelineDef::Event ev;
                const Value* frame = e.IsObject() ? member(e, "frame") : nullptr;
                const Value* name = e.IsObject() ? member(e, "name") : nullptr;
                // The tests run left to right, so name is checked for null and for being a string
                // before its length is asked.
                if (!frame || !readInt(*frame, ev.frame, 0, LayoutParser::kMaxFrame) || !name || !name->IsString() ||
                    name->GetStringLength() == 0) {
                    ctx.warn(at, "an event needs a \"frame\" number and a \"name\"; left out");
                    continue;
                }
                ev.name = name->GetString();
                last = std::max(last, ev.frame);
                tl->events.push_back(std::move(ev));
            }
        // Events on one frame are all kept, in file order, unlike keys, where one replaces the
        // other.
        std::stable_sort(tl->events.begin(), tl->events.end(),
                         [](const auto& a, const auto& b) { return a.frame < b.frame; });
    }

    // With "duration" 60 and a last key at 75 the timeline runs to 75. A longer duration, say 100,
    // is kept, which leaves a still stretch at the end. Without a duration the last key or event
    // decides.
    if (declared >= 0 && declared < last) {
        ctx.warn(where, "\"duration\" is shorter than the last key or event; the timeline runs to that frame");
        declared = last;
    }
    tl->duration = declared >= 0 ? declared : last;

    if ((v = member(obj, "animations"))) {
        if (!v->IsArray()) ctx.warn(where, "\"animations\" is not an array");
        else
            for (rapidjson::SizeType i = 0; i < v->Size(); ++i) {
                const Value& a = (*v)[i];
                std::string at = where + "/animations[" + std::to_string(i) + "]";
                TimelineDef::Animation anim;
                const Value* name = a.IsObject() ? member(a, "name") : nullptr;
                const Value* start = a.IsObject() ? member(a, "start") : nullptr;
                const Value* end = a.IsObject() ? member(a, "end") : nullptr;
                // The order of these tests matters: anim.start is read first and is then the lower
                // bound for the end. With a duration of 60, 20 to 60 passes, 20 to 20 is a single
                // frame, and 20 to 10 or 20 to 61 is left out.
                if (!name || !name->IsString() || name->GetStringLength() == 0 || !start ||
                    !readInt(*start, anim.start, 0, tl->duration) || !end ||
                    !readInt(*end, anim.end, anim.start, tl->duration)) {
                    ctx.warn(at, "an animation needs a \"name\" and 0 <= \"start\" <= \"end\" <= duration; left out");
                    continue;
                }
                anim.name = name->GetString();
                // Here the first of two equal names wins, whereas for keys on one frame the later
                // one does.
                if (tl->animation(anim.name)) {
                    ctx.warn(at, "a second animation of the same name; left out");
                    continue;
                }
                tl->animations.push_back(std::move(anim));
            }
    }
    return tl;
}

// Deepest bracket nesting outside strings, so the recursive JSON reader can be refused files
// that would exhaust the stack.
int jsonNestingDepth(const std::string& json) {
    // One counter serves both kinds of bracket, so {"a": [[1]]} gives 3. Mismatched brackets are
    // not detected here; the JSON reader reports them.
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < json.size(); ++i) {
        char c = json[i];
        if (inString) {
            // Skips the escaped character, so a \" does not end the string and a bracket after it
            // is still taken as text.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return deepest;
}

} // namespace

// The reverse of the lookup in ElementReader::read. The result is a string literal, so callers
// need not copy or free it.
const char* LayoutElementDef::typeName(Type t) {
    for (const auto& e : kTypes)
        if (e.type == t) return e.name;
    return "Node";
}

// Gives "?" for a property that has no entry in kProperties.
const char* TimelineDef::propertyName(Property p) {
    for (const auto& e : kProperties)
        if (e.property == p) return e.name;
    return "?";
}

// Null means that the text is nested too deeply, is not valid JSON, is not an object, has no
// "root" object or has a wrong "format". Each of these logs one error; any other problem is a
// warning and a document is returned. The result holds copies of all strings, so neither json nor
// the parsed JSON has to outlive the call.
std::shared_ptr<LayoutDocument> LayoutParser::parse(const std::string& json, const std::string& fileName) {
    // Must come before Parse, which by default recurses once per nesting level.
    if (jsonNestingDepth(json) > kMaxJsonNesting) {
        BW_LOG_ERROR("layout \"%s\": brackets nested more than %d deep", fileName.c_str(), kMaxJsonNesting);
        return nullptr;
    }
    rapidjson::Document doc;
    // The flag makes the reader stop after the first complete JSON value, so text following it is
    // ignored instead of being an error.
    doc.Parse<rapidjson::kParseStopWhenDoneFlag>(json.data(), json.size());
    if (doc.HasParseError()) {
        BW_LOG_ERROR("layout \"%s\": not valid JSON at offset %zu: %s", fileName.c_str(), doc.GetErrorOffset(),
                     rapidjson::GetParseError_En(doc.GetParseError()));
        return nullptr;
    }
    if (!doc.IsObject()) {
        BW_LOG_ERROR("layout \"%s\": the file is not a JSON object", fileName.c_str());
        return nullptr;
    }
    const Value* root = member(doc, "root");
    if (!root || !root->IsObject()) {
        BW_LOG_ERROR("layout \"%s\": no \"root\" element object", fileName.c_str());
        return nullptr;
    }
    Context ctx{fileName};
    auto out = std::make_shared<LayoutDocument>();
    out->fileName = fileName;
    const Value* v;
    // A missing "format" is accepted; one that is present must match exactly, or the file is
    // refused.
    if ((v = member(doc, "format")) && !(v->IsString() && std::string(v->GetString()) == "bulwark-layout")) {
        BW_LOG_ERROR("layout \"%s\": \"format\" is not \"bulwark-layout\"", fileName.c_str());
        return nullptr;
    }
    // The version never refuses a file. A 2 warns and is read with the fields known here; a 0 or a
    // "1" in quotes is reported as not a positive integer, and reading goes on as well.
    if ((v = member(doc, "version"))) {
        int version = 0;
        if (!readInt(*v, version, 1, 1000)) ctx.warn("file", "\"version\" is not a positive integer");
        else if (version > 1) ctx.warn("file", "written for a newer version; unknown fields are ignored");
    }
    if ((v = member(doc, "sheets"))) {
        if (!v->IsArray()) ctx.warn("file", "\"sheets\" is not an array");
        else
            for (rapidjson::SizeType i = 0; i < v->Size(); ++i) {
                if ((*v)[i].IsString() && (*v)[i].GetStringLength() > 0) out->sheets.push_back((*v)[i].GetString());
                else ctx.warn("sheets[" + std::to_string(i) + "]", "not a sheet name; left out");
            }
    }
    // Both parts must be above zero, stricter than an element's "size", where zero is allowed.
    // Otherwise the document keeps its default.
    if ((v = member(doc, "designSize"))) {
        float w, h;
        if (readPair(*v, w, h) && w > 0 && h > 0) out->designSize = {w, h};
        else ctx.warn("file", "\"designSize\" is not [width, height] with positive parts");
    }
    // Starts at depth 0, from which readList counts. The reader is a temporary that refers to ctx
    // and does not outlive this statement.
    ElementReader(ctx).read(*root, out->root, "root", 0);
    if ((v = member(doc, "timeline"))) {
        if (v->IsObject()) out->timeline = readTimeline(*v, ctx);
        else ctx.warn("file", "\"timeline\" is not an object; the layout has no timeline");
    }
    return out;
}

} // namespace bw
