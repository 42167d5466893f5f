/*
 * Wraps one sprite that is not a child node: setting a picture or an animation frame changes the
 * sprite, then the element takes its size unless fixed, and draw stretches it to the element.
 */
#include "platform/ui/UiImage.h"

#include "platform/ui/UiPicture.h"

namespace bw {

Rc<UiImage> UiImage::create() { return makeRc<UiImage>(); }

UiImage::UiImage() : m_sprite(Sprite::create()) { setAnchorPoint({0.5f, 0.5f}); }

bool UiImage::setImage(const std::string& name, bool isFile) {
    m_imageName = name;
    bool ok = UiPicture::show(*m_sprite, name, isFile);
    if (!m_fixedSize) setContentSize(m_sprite->contentSize());
    return ok;
}

void UiImage::applyAnimationFrame(const Rc<RefCounted>& frame) {
    m_sprite->applyAnimationFrame(frame);
    // Frames of different sizes resize the element as they play, unless the size is fixed.
    if (!m_fixedSize) setContentSize(m_sprite->contentSize());
}

void UiImage::draw(Renderer& renderer, const Affine& worldTransform) {
    if (m_sprite->hasPicture()) drawInner(*m_sprite, renderer, worldTransform, contentSize());
}

} // namespace bw
