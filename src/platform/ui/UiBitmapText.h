// UiBitmapText: a text element drawn from a bitmap font (AngelCode text format): level numbers
// and other stylised digits. The element takes the text's size; lines wrap at a maximum width.
#pragma once

#include "platform/BitmapLabel.h"
#include "platform/ui/UiWidget.h"

namespace bw {

class UiBitmapText : public UiWidget {
public:
    static Rc<UiBitmapText> create(const std::string& text = {}, const std::string& fontFile = {});
    UiBitmapText();

    void setString(const std::string& text);
    const std::string& string() const { return m_label->string(); }
    // False (logged by the font loader) when the font does not load.
    bool setFont(const std::string& fontFile);
    void setAlignment(HAlign a) { m_label->setAlignment(a); syncSize(); }
    void setMaxLineWidth(float w) { m_label->setMaxLineWidth(w); syncSize(); }

    void draw(Renderer& renderer, const Affine& worldTransform) override;

private:
    void syncSize() { setContentSize(m_label->contentSize()); }
    Rc<BitmapLabel> m_label;
};

} // namespace bw
