/*
 * Delegates filling to a ProgressIndicator that wraps the picture sprite; draw stretches that
 * indicator to the element's size and draws nothing without a picture.
 */
#include "platform/ui/UiLoadingBar.h"

#include "platform/ui/UiPicture.h"

namespace bw {

Rc<UiLoadingBar> UiLoadingBar::create() { return makeRc<UiLoadingBar>(); }

UiLoadingBar::UiLoadingBar() : m_picture(Sprite::create()) {
    m_bar = ProgressIndicator::create(m_picture, ProgressIndicator::Type::Bar);
    m_bar->setBarDirection(ProgressIndicator::BarDirection::Horizontal);
    // A new bar starts full until setPercent is called.
    m_bar->setPercentage(100);
    setAnchorPoint({0.5f, 0.5f});
}

bool UiLoadingBar::setImage(const std::string& name, bool isFile) {
    bool ok = UiPicture::show(*m_picture, name, isFile);
    m_bar->setSprite(m_picture);  // picks up the new picture and its size
    // Read after setSprite, so that the size is the new picture's.
    if (!m_fixedSize) setContentSize(m_bar->contentSize());
    return ok;
}

void UiLoadingBar::setPercent(float percent) { m_bar->setPercentage(percent); }

void UiLoadingBar::draw(Renderer& renderer, const Affine& worldTransform) {
    if (m_picture->hasPicture()) drawInner(*m_bar, renderer, worldTransform, contentSize());
}

} // namespace bw
