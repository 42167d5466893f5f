// ColorLayer: a layer filled with one colour (the popups' dim background, flashes, panels).
// Its opacity and colour cascade like any node's; it draws one untextured quad.
#pragma once

#include "platform/Layer.h"
#include "platform/ProgramBinding.h"
#include "platform/RenderTypes.h"

namespace bw {

class ColorLayer : public Layer {
public:
    // The visible size of the stage, or the given size; the colour's alpha is the opacity.
    static Rc<ColorLayer> create(Color4 color);
    static Rc<ColorLayer> create(Color4 color, Size size);

    ColorLayer();

    BlendMode blendMode() const { return m_blend; }
    void setBlendMode(BlendMode b) { m_blend = b; }

    void draw(Renderer& renderer, const Affine& worldTransform) override;

private:
    BlendMode m_blend = BlendMode::Normal;
    ProgramBinding m_program;
};

} // namespace bw
