/*
 * Lays text out as textured quads and draws them. Each setter that changes something runs layout,
 * which breaks the text into lines, measures them and stores one Piece per visible glyph in local
 * space with y up. draw then moves copies of those quads into world space, colours them and sends
 * them out in runs that share a page. Moving or fading a label therefore needs no new layout,
 * while a change of text, font, width or alignment does.
 */
#include "platform/BitmapLabel.h"

#include "platform/GraphicsContext.h"
#include "platform/Log.h"
#include "platform/QuadGeometry.h"

#include <algorithm>

namespace bw {

Rc<BitmapLabel> BitmapLabel::create(const std::string& text, const std::string& fontFile, float maxLineWidth,
                                    HAlign alignment) {
    GraphicsContext* g = GraphicsContext::current();
    // Without a context the font stays null, and layout then makes a label with no pieces, no
    // lines and zero size.
    Rc<BitmapFont> font = g ? g->bitmapFont(fontFile) : nullptr;
    if (!g) BW_LOG_ERROR("bitmap label: no graphics context for \"%s\"", fontFile.c_str());
    return create(text, font, maxLineWidth, alignment);
}

Rc<BitmapLabel> BitmapLabel::create(const std::string& text, const Rc<BitmapFont>& font, float maxLineWidth,
                                    HAlign alignment) {
    Rc<BitmapLabel> l = makeRc<BitmapLabel>();
    l->m_text = text;
    l->m_font = font;
    l->m_maxWidth = maxLineWidth;
    l->m_align = alignment;
    // layout reads the four fields above, so it must come after them.
    l->layout();
    return l;
}

BitmapLabel::BitmapLabel() { setAnchorPoint({0.5f, 0.5f}); }

void BitmapLabel::setString(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    layout();
}

void BitmapLabel::setFont(const Rc<BitmapFont>& font) {
    m_font = font;
    // This must follow the change of font at once: the pieces hold bare pointers to the pages of
    // the font they were laid out with.
    layout();
}

void BitmapLabel::setMaxLineWidth(float width) {
    if (width == m_maxWidth) return;
    m_maxWidth = width;
    layout();
}

void BitmapLabel::setAlignment(HAlign a) {
    if (a == m_align) return;
    m_align = a;
    layout();
}

void BitmapLabel::layout() {
    m_pieces.clear();
    m_lines = 0;
    if (!m_font) {
        setContentSize({});
        return;
    }
    const std::vector<uint32_t> cps = decodeUtf8(m_text);

    // Break into lines of code points: at '\n', and before a word that would pass the width.
    std::vector<std::vector<uint32_t>> lines(1);
    // Kerning counts only between two characters of the same line, so a line's width has to be
    // measured again after it is split.
    auto advanceOf = [&](const std::vector<uint32_t>& line) {
        int w = 0;
        for (size_t i = 0; i < line.size(); ++i) {
            if (const auto* g = m_font->glyph(line[i])) w += g->xAdvance;
            if (i + 1 < line.size()) w += m_font->kerning(line[i], line[i + 1]);
        }
        return w;
    };
    for (size_t i = 0; i < cps.size(); ++i) {
        const uint32_t c = cps[i];
        if (c == '\n') {
            lines.emplace_back();
            continue;
        }
        lines.back().push_back(c);
        // A width of 0 or less turns wrapping off. Spaces never trigger a break, so they may hang
        // past the limit.
        if (m_maxWidth > 0 && c != ' ' && advanceOf(lines.back()) > m_maxWidth) {
            auto& line = lines.back();
            auto space = std::find(line.rbegin(), line.rend(), uint32_t(' '));
            // A single word wider than the limit has no space to break at and stays whole on its
            // line.
            if (space != line.rend()) {
                // Move the word after the last space to a new line.
                const size_t cut = size_t(line.rend() - space); // index after the space
                std::vector<uint32_t> word(line.begin() + long(cut), line.end());
                line.resize(cut - 1);
                // This may reallocate lines and leave the reference line dangling, so the old line
                // is shortened first.
                lines.push_back(std::move(word));
            }
        }
    }

    const int lineHeight = m_font->lineHeight();
    int widest = 0;
    std::vector<int> widths;
    for (const auto& line : lines) {
        widths.push_back(advanceOf(line));
        widest = std::max(widest, widths.back());
    }
    // Centred and right-aligned text is placed in the full maximum width, even when all its lines
    // are shorter.
    if (m_maxWidth > 0 && m_align != HAlign::Left) widest = std::max(widest, int(m_maxWidth));
    const float height = float(lineHeight) * float(lines.size());
    for (size_t li = 0; li < lines.size(); ++li) {
        const auto& line = lines[li];
        float pen = 0;
        if (m_align == HAlign::Center) pen = float(widest - widths[li]) / 2;
        else if (m_align == HAlign::Right) pen = float(widest - widths[li]);
        pen = float(int(pen));
        // Two lines of height 20 have their tops at 40 and 20. On the first, a glyph with yOffset
        // 3 and height 12 gets its bottom edge at 25.
        const float lineTop = height - float(li) * float(lineHeight);
        for (size_t i = 0; i < line.size(); ++i) {
            const auto* g = m_font->glyph(line[i]);
            if (!g) continue;
            if (g->width > 0 && g->height > 0) {
                // Not null, because BitmapFont::parse drops glyphs whose page is missing.
                const TexturePtr& page = m_font->page(g->page);
                Piece p;
                p.page = page.get();
                const Rect local(pen + float(g->xOffset), lineTop - float(g->yOffset) - float(g->height), float(g->width),
                                 float(g->height));
                TexRegion r = texRegionForPixels(float(g->x), float(g->y), float(g->width), float(g->height),
                                                 float(page->pixelWidth()), float(page->pixelHeight()));
                // White at full opacity is a placeholder; draw sets the real colour on its copies.
                fillQuad(p.quad, Affine::identity(), local, r, {255, 255, 255}, 255);
                m_pieces.push_back(p);
            }
            pen += float(g->xAdvance);
            if (i + 1 < line.size()) pen += float(m_font->kerning(line[i], line[i + 1]));
        }
    }
    m_lines = int(lines.size());
    // An empty text still counts as one line but has no height.
    setContentSize({float(widest), m_text.empty() ? 0.0f : height});
}

void BitmapLabel::draw(Renderer& renderer, const Affine& world) {
    if (m_pieces.empty() || displayedOpacity() == 0) return;
    const ShaderProgram* program = m_program.resolve(renderer, programName());
    const Color3 c = displayedColor();
    const uint8_t o = displayedOpacity();
    // Consecutive glyphs on the same page go out together.
    size_t start = 0;
    while (start < m_pieces.size()) {
        const Texture2D* page = m_pieces[start].page;
        m_scratch.clear();
        size_t i = start;
        // Only neighbours are joined, which keeps the text's order: pages 0, 0, 1, 0 make three
        // calls.
        for (; i < m_pieces.size() && m_pieces[i].page == page; ++i) {
            Quad q = m_pieces[i].quad;
            for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
                Vec2 p = world.apply({v->x, v->y});
                v->x = p.x;
                v->y = p.y;
                setVertexColor(*v, c, o);
            }
            m_scratch.push_back(q);
        }
        // m_scratch is refilled for the next run, so drawQuads must have finished with the data
        // when it returns.
        renderer.drawQuads(page, program, BlendMode::Normal, m_scratch.data(), m_scratch.size());
        start = i;
    }
}

} // namespace bw
