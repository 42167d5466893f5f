// UiText: a text element in a TrueType font (size, colour, alignment, outline). With a box
// size the text wraps and aligns inside it; without one the element takes the text's size.
// Screens write counters into it every frame, so an unchanged string costs nothing.
#pragma once

#include "platform/TextLabel.h"
#include "platform/ui/UiWidget.h"

namespace bw {

class UiText : public UiWidget {
public:
    static constexpr const char* kDefaultFont = "fonts/my_ttf.ttf";

    static Rc<UiText> create(const std::string& text = {}, const std::string& fontFile = kDefaultFont,
                             float fontSize = 20);
    UiText();

    void setString(const std::string& text);
    const std::string& string() const { return m_label->string(); }
    void setFont(const std::string& fontFile, float fontSize);
    void setTextColor(Color3 c) { m_label->setTextColor(c); }
    Color3 textColor() const { return m_label->textColor(); }
    void setAlignment(HAlign h, VAlign v);
    void enableOutline(Color4 color, int size) { m_label->enableOutline(color, size); }
    // A box makes the text wrap and align inside it; an empty box sizes the element to the text.
    void setBox(Size box);
    TextLabel& label() { return *m_label; }

    void draw(Renderer& renderer, const Affine& worldTransform) override;

private:
    void syncSize();

    Rc<TextLabel> m_label;
    bool m_boxed = false;
};

} // namespace bw
