/*
 * Shows a string in a bitmap font by passing text and font to an inner BitmapLabel. syncSize()
 * follows each change to either, so the two setters can be called in any order.
 */
#include "platform/ui/UiBitmapText.h"

#include "platform/GraphicsContext.h"
#include "platform/Log.h"

namespace bw {

Rc<UiBitmapText> UiBitmapText::create(const std::string& text, const std::string& fontFile) {
    Rc<UiBitmapText> t = makeRc<UiBitmapText>();
    // The result is ignored: a font that fails to load still yields a text object.
    if (!fontFile.empty()) t->setFont(fontFile);
    t->setString(text);
    return t;
}

UiBitmapText::UiBitmapText() : m_label(makeRc<BitmapLabel>()) { setAnchorPoint({0.5f, 0.5f}); }

void UiBitmapText::setString(const std::string& text) {
    if (text == m_label->string()) return;
    m_label->setString(text);
    syncSize();
}

bool UiBitmapText::setFont(const std::string& fontFile) {
    GraphicsContext* g = GraphicsContext::current();
    if (!g) {
        BW_LOG_ERROR("layout: no graphics context to load the bitmap font \"%s\"", fontFile.c_str());
        return false;
    }
    Rc<BitmapFont> font = g->bitmapFont(fontFile);
    // A failed load returns before the label is touched, so the previous font and size stay.
    if (!font) return false;
    m_label->setFont(font);
    syncSize();
    return true;
}

void UiBitmapText::draw(Renderer& renderer, const Affine& worldTransform) {
    if (!m_label->string().empty()) drawInner(*m_label, renderer, worldTransform, {});
}

} // namespace bw
