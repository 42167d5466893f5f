// BitmapLabel: text drawn from a bitmap font (AngelCode BMFont text format) as one quad per
// glyph, batched with everything else on the same page. Lines break at '\n' and, with a
// maximum width, between words; each line is aligned left, centred or right.
#pragma once

#include "platform/BitmapFont.h"
#include "platform/Node.h"
#include "platform/ProgramBinding.h"
#include "platform/TextAlignment.h"

#include <vector>

namespace bw {

class BitmapLabel : public Node {
public:
    // Loads the font through the current GraphicsContext; an empty label (logged) without it.
    static Rc<BitmapLabel> create(const std::string& text, const std::string& fontFile, float maxLineWidth = 0,
                                  HAlign alignment = HAlign::Left);
    static Rc<BitmapLabel> create(const std::string& text, const Rc<BitmapFont>& font, float maxLineWidth = 0,
                                  HAlign alignment = HAlign::Left);
    BitmapLabel();

    const std::string& string() const { return m_text; }
    void setString(const std::string& text);
    void setFont(const Rc<BitmapFont>& font);
    const Rc<BitmapFont>& font() const { return m_font; }
    void setMaxLineWidth(float width);
    void setAlignment(HAlign a);
    int lineCount() const { return m_lines; }

    void draw(Renderer& renderer, const Affine& worldTransform) override;

private:
    struct Piece {
        Quad quad;
        const Texture2D* page;
    };
    void layout();

    std::string m_text;
    Rc<BitmapFont> m_font;
    float m_maxWidth = 0;
    HAlign m_align = HAlign::Left;
    int m_lines = 0;
    std::vector<Piece> m_pieces; // local space
    std::vector<Quad> m_scratch;
    ProgramBinding m_program;
};

} // namespace bw
