/*
 * Draws a rectangle of one colour over the layer's content size; create splits the given colour
 * into the node's colour and its opacity.
 */
#include "platform/ColorLayer.h"

#include "platform/QuadGeometry.h"

namespace bw {

ColorLayer::ColorLayer() = default;

Rc<ColorLayer> ColorLayer::create(Color4 color) {
    Rc<ColorLayer> l = makeRc<ColorLayer>();
    l->setColor({color.r, color.g, color.b});
    l->setOpacity(color.a);
    return l;
}

Rc<ColorLayer> ColorLayer::create(Color4 color, Size size) {
    Rc<ColorLayer> l = create(color);
    l->setContentSize(size);
    return l;
}

void ColorLayer::draw(Renderer& renderer, const Affine& world) {
    const Size s = contentSize();
    // Nothing is sent to the renderer for an invisible or empty layer.
    if (displayedOpacity() == 0 || s.width <= 0 || s.height <= 0) return;
    Quad q;
    fillQuad(q, world, Rect(0, 0, s.width, s.height), TexRegion{}, displayedColor(), displayedOpacity());
    renderer.drawQuad(nullptr, m_program.resolve(renderer, programName()), m_blend, q);
}

} // namespace bw
