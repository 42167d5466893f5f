/*
 * Wraps a TextLabel that is not a child node. Changes to the text, font or box go to the label and
 * then through syncSize, which copies the label's size to the element unless a box fixes it.
 */
#include "platform/ui/UiText.h"

namespace bw {

Rc<UiText> UiText::create(const std::string& text, const std::string& fontFile, float fontSize) {
    Rc<UiText> t = makeRc<UiText>();
    // The font is set on the label first, so the sizing done in setString already uses it.
    t->m_label->setFontFile(fontFile);
    t->m_label->setFontSize(fontSize);
    t->setString(text);
    return t;
}

UiText::UiText() : m_label(TextLabel::create({}, kDefaultFont, 20)) { setAnchorPoint({0.5f, 0.5f}); }

void UiText::setString(const std::string& text) {
    if (text == m_label->string()) return;
    m_label->setString(text);
    syncSize();
}

void UiText::setFont(const std::string& fontFile, float fontSize) {
    m_label->setFontFile(fontFile.empty() ? kDefaultFont : fontFile);
    m_label->setFontSize(fontSize);
    syncSize();
}

void UiText::setAlignment(HAlign h, VAlign v) {
    m_label->setHorizontalAlignment(h);
    m_label->setVerticalAlignment(v);
}

void UiText::setBox(Size box) {
    // Both sides must be positive: 200x0 counts as no box and the element follows its text.
    m_boxed = box.width > 0 && box.height > 0;
    m_label->setDimensions(m_boxed ? box : Size());
    if (m_boxed) setContentSize(box);
    syncSize();
}

void UiText::syncSize() {
    if (m_boxed) return;
    m_label->updateLayout();
    setContentSize(m_label->contentSize());
}

void UiText::draw(Renderer& renderer, const Affine& worldTransform) {
    if (m_label->string().empty()) return;
    // Alignment and outline setters do not update the layout, so it is brought up to date before
    // drawing.
    m_label->updateLayout();
    drawInner(*m_label, renderer, worldTransform, {});
}

} // namespace bw
