/*
 * Turns a touch along a horizontal strip into a whole value from 0 to 100 and draws it as track,
 * fill and knob. Each touch phase goes to follow, which gets the value from valueAt, stores it
 * with setValue and calls the handler. setValue keeps m_value and the bar's percentage in step,
 * and draw relies on both.
 */
#include "platform/ui/UiSlider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/UiPicture.h"

namespace bw {

Rc<UiSlider> UiSlider::create() { return makeRc<UiSlider>(); }

UiSlider::UiSlider() : m_track(Sprite::create()), m_fill(Sprite::create()), m_knob(Sprite::create()) {
    m_bar = ProgressIndicator::create(m_fill, ProgressIndicator::Type::Bar);
    m_bar->setBarDirection(ProgressIndicator::BarDirection::Horizontal);
    m_bar->setPercentage(static_cast<float>(m_value));
    setAnchorPoint({0.5f, 0.5f});
    setTouchEnabled(true);
}

bool UiSlider::setTrackImage(const std::string& name, bool isFile) {
    bool ok = UiPicture::show(*m_track, name, isFile);
    // The track gives the slider its size only while no width has been set.
    if (contentSize().width <= 0) setContentSize(m_track->contentSize());
    return ok;
}

bool UiSlider::setFillImage(const std::string& name, bool isFile) {
    bool ok = UiPicture::show(*m_fill, name, isFile);
    m_bar->setSprite(m_fill);
    return ok;
}

bool UiSlider::setKnobImage(const std::string& name, bool isFile) { return UiPicture::show(*m_knob, name, isFile); }

void UiSlider::setValue(int value) {
    m_value = std::clamp(value, 0, 100);
    m_bar->setPercentage(static_cast<float>(m_value));
}

int UiSlider::valueAt(Vec2 world) const {
    const float w = contentSize().width;
    // Without a width there is nothing to divide by, so the present value stands.
    if (w <= 0) return m_value;
    const Vec2 local = convertToNodeSpace(world);
    // With a width of 200, x = 50 gives 25, and x = -10 gives -5, clamped to 0.
    return std::clamp(static_cast<int>(std::lround(local.x / w * 100.0f)), 0, 100);
}

void UiSlider::follow(const Touch& touch, bool finished) {
    const int wanted = valueAt(touch.location);
    const bool changed = wanted != m_value;
    setValue(wanted);
    if (m_onValue && (changed || finished)) {
        // Copy: the handler may replace itself or close the popup that holds the slider.
        ValueHandler fn = m_onValue;
        Rc<UiSlider> keep(this);
        fn(this, m_value, finished);
    }
}

void UiSlider::onTouchBegan(const Touch& touch) { follow(touch, false); }
void UiSlider::onTouchMoved(const Touch& touch) { follow(touch, false); }

void UiSlider::onTouchEnded(const Touch& touch, bool) {
    // A drag that leaves the slider still sets the value where the pointer is, clamped to the ends.
    follow(touch, true);
}

void UiSlider::draw(Renderer& renderer, const Affine& worldTransform) {
    const Size box = contentSize();
    // Fits a picture to the full width at its own height, but no taller than the box. A picture 12
    // high in a box of 40 is shifted by 14.
    auto band = [&](const Sprite& picture) {
        const float h = picture.contentSize().height > 0 ? std::min(picture.contentSize().height, box.height) : box.height;
        Affine shift;
        shift.ty = (box.height - h) * 0.5f;
        return std::make_pair(worldTransform * shift, Size{box.width, h});
    };
    if (m_track->hasPicture()) {
        auto [t, size] = band(*m_track);
        drawInner(*m_track, renderer, t, size);
    }
    if (m_fill->hasPicture()) {
        auto [t, size] = band(*m_fill);
        // Drawn through the bar, which shows the fill only up to its percentage, though the size
        // passed is the full width.
        drawInner(*m_bar, renderer, t, size);
    }
    if (m_knob->hasPicture()) {
        const Size k = m_knob->contentSize();
        Affine at;
        // Centres the knob on the value: width 200, value 25 and a knob 30 wide give 50 - 15 = 35.
        // At 0 and 100 half the knob reaches past the end.
        at.tx = box.width * static_cast<float>(m_value) / 100.0f - k.width * 0.5f;
        at.ty = (box.height - k.height) * 0.5f;
        drawInner(*m_knob, renderer, worldTransform * at, k);
    }
}

} // namespace bw
