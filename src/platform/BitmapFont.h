// BitmapFont: a parsed AngelCode BMFont in its text format (info, common, page, char and
// kerning lines) with its page textures loaded through the texture store. Unknown lines and
// keys are ignored; glyphs that point at a missing page are dropped with a log line.
#pragma once

#include "platform/RefCounted.h"
#include "platform/Texture2D.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace bw {

class TextureStore;

class BitmapFont : public RefCounted {
public:
    struct Glyph {
        int x = 0, y = 0, width = 0, height = 0; // in the page, y down
        int xOffset = 0, yOffset = 0;             // from the pen position to the glyph's top-left
        int xAdvance = 0;
        int page = 0;
    };

    // Null with a log line when the file is missing or has no usable page.
    static Rc<BitmapFont> load(const std::string& name, TextureStore& textures);
    // Parses text; pages are named relative to baseName's folder. Null with a log line on failure.
    static Rc<BitmapFont> parse(const std::string& text, const std::string& baseName, TextureStore& textures);
    // The page pictures a font file names (for decoding them ahead), without loading any; empty
    // when the file cannot be read.
    static std::vector<std::string> pageFiles(const std::string& name, const TextureStore& textures);

    const Glyph* glyph(uint32_t codepoint) const;
    int kerning(uint32_t first, uint32_t second) const;
    int lineHeight() const { return m_lineHeight; }
    int base() const { return m_base; }
    const TexturePtr& page(int index) const;
    size_t pageCount() const { return m_pages.size(); }
    size_t glyphCount() const { return m_glyphs.size(); }

private:
    int m_lineHeight = 0;
    int m_base = 0;
    std::vector<TexturePtr> m_pages;
    std::unordered_map<uint32_t, Glyph> m_glyphs;
    std::map<std::pair<uint32_t, uint32_t>, int> m_kerning;
};

} // namespace bw
