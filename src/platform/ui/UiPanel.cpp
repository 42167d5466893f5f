/*
 * Draws an optional colour rectangle and over it an optional picture, both behind the children.
 * The colour is drawn straight as a quad, while the picture is a sprite handed to drawInner.
 */
#include "platform/ui/UiPanel.h"

#include "platform/QuadGeometry.h"
#include "platform/Renderer.h"
#include "platform/ui/UiPicture.h"

namespace bw {

Rc<UiPanel> UiPanel::create() { return makeRc<UiPanel>(); }

UiPanel::UiPanel() = default;

void UiPanel::setBackgroundColor(Color3 color, uint8_t opacity) {
    m_hasColor = true;
    m_bgColor = color;
    m_bgOpacity = opacity;
}

bool UiPanel::setBackgroundImage(const std::string& name, bool isFile) {
    // An empty name frees the sprite; it is created again when a picture is next set.
    if (name.empty()) {
        m_bgImage.reset();
        return true;
    }
    if (!m_bgImage) m_bgImage = Sprite::create();
    return UiPicture::show(*m_bgImage, name, isFile);
}

void UiPanel::draw(Renderer& renderer, const Affine& worldTransform) {
    Size size = contentSize();
    if (m_hasColor && size.width > 0 && size.height > 0) {
        // The panel's own opacity is scaled by the displayed one: 128 with 128 gives 64. At 0 no
        // quad is drawn.
        uint8_t opacity = static_cast<uint8_t>(m_bgOpacity * displayedOpacity() / 255);
        Color3 tint = displayedColor();
        Color3 c{static_cast<uint8_t>(m_bgColor.r * tint.r / 255), static_cast<uint8_t>(m_bgColor.g * tint.g / 255),
                 static_cast<uint8_t>(m_bgColor.b * tint.b / 255)};
        if (opacity > 0) {
            Quad q;
            fillQuad(q, worldTransform, Rect(0, 0, size.width, size.height), TexRegion{}, c, opacity);
            // No texture is passed, so the quad is filled with plain colour.
            renderer.drawQuad(nullptr, nullptr, BlendMode::Normal, q);
        }
    }
    if (m_bgImage && m_bgImage->hasPicture()) drawInner(*m_bgImage, renderer, worldTransform, size);
}

} // namespace bw
