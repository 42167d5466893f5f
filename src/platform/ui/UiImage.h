// UiImage: a picture element (sprite frame or file) that can take touches when "touchable".
// The picture is stretched to the element's size; without a size given, the size follows the
// picture. The picture is drawn by the widget itself, so removing children never drops it.
#pragma once

#include "platform/Sprite.h"
#include "platform/ui/UiWidget.h"

namespace bw {

class UiImage : public UiWidget {
public:
    static Rc<UiImage> create();
    UiImage();

    // "" clears it. False (logged) when the picture cannot be found.
    bool setImage(const std::string& name, bool isFile = false);
    const std::string& imageName() const { return m_imageName; }
    bool hasPicture() const { return m_sprite->hasPicture(); }
    // With a fixed size the picture stretches; otherwise the element takes the picture's size.
    void setFixedSize(bool fixed) { m_fixedSize = fixed; }

    bool showPicture(const std::string& name, bool isFile) override { return setImage(name, isFile); }
    void applyAnimationFrame(const Rc<RefCounted>& frame) override;
    void draw(Renderer& renderer, const Affine& worldTransform) override;

private:
    Rc<Sprite> m_sprite;
    std::string m_imageName;
    bool m_fixedSize = false;
};

} // namespace bw
