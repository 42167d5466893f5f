/*
 * Reads a text font description, one tagged line of key=value pairs at a time, into glyphs,
 * kerning pairs and page textures. load finds and reads the file and hands its text to parse,
 * which splits each line with fieldsOf, converts numbers with intOf and checks the glyphs against
 * their pages once all lines are in. pageFiles walks the same text only to list the texture names,
 * loading none of them.
 */
#include "platform/BitmapFont.h"

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/TextureStore.h"

#include <cstdlib>
#include <sstream>

namespace bw {

namespace {

// key=value pairs of one line; values may be quoted.
std::map<std::string, std::string> fieldsOf(const std::string& line, std::string& tag) {
    // The first word becomes the tag and the rest the pairs: char id=65 x="3" gives tag char, id
    // 65 and x 3. A repeated key keeps its last value, and an empty line gives an empty tag.
    std::map<std::string, std::string> out;
    size_t i = 0;
    auto skipSpace = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    };
    skipSpace();
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    tag = line.substr(start, i - start);
    while (i < line.size()) {
        skipSpace();
        size_t keyStart = i;
        while (i < line.size() && line[i] != '=' && line[i] != ' ') ++i;
        std::string key = line.substr(keyStart, i - keyStart);
        // A word without "=" is skipped; the next round steps over the blank that ended it.
        if (i >= line.size() || line[i] != '=') continue;
        ++i;
        std::string value;
        if (i < line.size() && line[i] == '"') {
            size_t end = line.find('"', i + 1);
            // A missing closing quote takes the rest of the line as the value. i then ends past
            // the line's end, which stops the outer loop.
            if (end == std::string::npos) end = line.size();
            value = line.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            size_t vs = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            value = line.substr(vs, i - vs);
        }
        if (!key.empty()) out[key] = value;
    }
    return out;
}

// The fallback covers both a missing key and a value that does not start with a number; "12px"
// still reads as 12.
int intOf(const std::map<std::string, std::string>& f, const char* key, int fallback = 0) {
    auto it = f.find(key);
    if (it == f.end()) return fallback;
    char* end = nullptr;
    long v = std::strtol(it->second.c_str(), &end, 10);
    if (end == it->second.c_str()) return fallback;
    // Clamping to 1048576 either way keeps later sums such as x + width well inside an int.
    if (v > 1 << 20) return 1 << 20;
    if (v < -(1 << 20)) return -(1 << 20);
    return int(v);
}

} // namespace

Rc<BitmapFont> BitmapFont::load(const std::string& name, TextureStore& textures) {
    std::string path = textures.resolve(name);
    // An unresolved name and an unreadable file both end as an empty optional, so they share one
    // error path.
    std::optional<std::string> text = path.empty() ? std::nullopt : Files::readRegularFile(path);
    if (!text) {
        BW_LOG_ERROR("bitmap font: cannot find \"%s\"", name.c_str());
        return nullptr;
    }
    return parse(*text, name, textures);
}

std::vector<std::string> BitmapFont::pageFiles(const std::string& name, const TextureStore& textures) {
    std::vector<std::string> out;
    const std::string path = textures.resolve(name);
    std::optional<std::string> text = path.empty() ? std::nullopt : Files::readRegularFile(path);
    if (!text) return out;
    const size_t slash = name.find_last_of('/');
    // Page files are named relative to the description: "fonts/a.fnt" gives "fonts/", and a name
    // without a slash gives an empty folder.
    const std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    std::istringstream lines(*text);
    std::string line, tag;
    while (std::getline(lines, line)) {
        auto f = fieldsOf(line, tag);
        if (tag != "page") continue;
        if (auto file = f.find("file"); file != f.end()) out.push_back(folder + file->second);
    }
    return out;
}

Rc<BitmapFont> BitmapFont::parse(const std::string& text, const std::string& baseName, TextureStore& textures) {
    Rc<BitmapFont> font = makeRc<BitmapFont>();
    const size_t slash = baseName.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : baseName.substr(0, slash + 1);
    std::map<int, TexturePtr> pages;
    std::istringstream lines(text);
    std::string line, tag;
    int dropped = 0;
    while (std::getline(lines, line)) {
        auto f = fieldsOf(line, tag);
        if (tag == "common") {
            font->m_lineHeight = intOf(f, "lineHeight");
            font->m_base = intOf(f, "base");
        } else if (tag == "page") {
            int id = intOf(f, "id", -1);
            auto file = f.find("file");
            // The id limit bounds the page list, which is sized by the highest id, to 256 slots.
            if (id < 0 || id > 255 || file == f.end()) continue;
            TexturePtr t = textures.load(folder + file->second);
            if (!t) BW_LOG_ERROR("bitmap font \"%s\": page \"%s\" does not load", baseName.c_str(), file->second.c_str());
            else pages[id] = t;
        } else if (tag == "char") {
            int id = intOf(f, "id", -1);
            if (id < 0) continue;
            Glyph g;
            g.x = intOf(f, "x");
            g.y = intOf(f, "y");
            g.width = intOf(f, "width");
            g.height = intOf(f, "height");
            g.xOffset = intOf(f, "xoffset");
            g.yOffset = intOf(f, "yoffset");
            g.xAdvance = intOf(f, "xadvance");
            g.page = intOf(f, "page");
            // Negative sizes would slip through the page bounds test below; zero sizes are kept.
            if (g.width < 0 || g.height < 0) continue;
            font->m_glyphs[uint32_t(id)] = g;
        } else if (tag == "kerning") {
            int a = intOf(f, "first", -1), b = intOf(f, "second", -1);
            // The pair is ordered, so 65 then 86 and 86 then 65 are separate entries.
            if (a >= 0 && b >= 0) font->m_kerning[{uint32_t(a), uint32_t(b)}] = intOf(f, "amount");
        }
    }
    // One loaded page is enough to go on. With none the font is given up, and rbegin below needs
    // at least one entry.
    if (pages.empty()) {
        BW_LOG_ERROR("bitmap font \"%s\": no page loads", baseName.c_str());
        return nullptr;
    }
    int maxPage = pages.rbegin()->first;
    // Ids may have gaps: pages 0 and 2 make three slots, with slot 1 left null.
    font->m_pages.resize(size_t(maxPage) + 1);
    for (auto& [id, t] : pages) font->m_pages[size_t(id)] = t;
    // This waits until all lines are read and m_pages is filled, because a char line may come
    // before its page line and page() reads m_pages. On a page 256 wide, x 246 with width 10 just
    // fits, while x 250 reaches 260 and is dropped.
    for (auto it = font->m_glyphs.begin(); it != font->m_glyphs.end();) {
        const Glyph& g = it->second;
        const TexturePtr& page = font->page(g.page);
        if (!page || g.x < 0 || g.y < 0 || g.x + g.width > page->pixelWidth() || g.y + g.height > page->pixelHeight()) {
            ++dropped;
            // erase returns the next entry, so the loop advances only in the other branch.
            it = font->m_glyphs.erase(it);
        } else {
            ++it;
        }
    }
    if (dropped) BW_LOG_WARN("bitmap font \"%s\": %d glyph(s) outside their page dropped", baseName.c_str(), dropped);
    // A missing, zero or negative line height becomes 1, so a loaded font has a positive one.
    if (font->m_lineHeight <= 0) font->m_lineHeight = 1;
    return font;
}

const BitmapFont::Glyph* BitmapFont::glyph(uint32_t codepoint) const {
    auto it = m_glyphs.find(codepoint);
    return it == m_glyphs.end() ? nullptr : &it->second;
}

int BitmapFont::kerning(uint32_t first, uint32_t second) const {
    if (m_kerning.empty()) return 0;
    auto it = m_kerning.find({first, second});
    return it == m_kerning.end() ? 0 : it->second;
}

const TexturePtr& BitmapFont::page(int index) const {
    // A lasting empty pointer, so a bad index can still return a reference. A gap in the page ids
    // also gives a null texture, and callers must test for it.
    static const TexturePtr none;
    if (index < 0 || size_t(index) >= m_pages.size()) return none;
    return m_pages[size_t(index)];
}

} // namespace bw
