/*
 * Draws one of three pictures, chosen afresh from the button's state at each draw, with an
 * optional title centred on top. The image setters all go through setStateImage(), where slot 0 is
 * normal, 1 pressed and 2 disabled. An empty slot falls back to the normal picture, and draw()
 * then marks the state by shade, offset or greyscale.
 */
#include "platform/ui/UiButton.h"

#include "platform/ui/UiPicture.h"

namespace bw {

Rc<UiButton> UiButton::create() { return makeRc<UiButton>(); }

UiButton::UiButton() {
    // Every slot gets a sprite up front, so later code tests hasPicture() and never a null
    // pointer.
    for (auto& s : m_sprites) s = Sprite::create();
    setAnchorPoint({0.5f, 0.5f});
    setTouchEnabled(true);
}

void UiButton::setImages(const std::string& normal, const std::string& pressed, const std::string& disabled,
                         bool areFiles) {
    setStateImage(0, normal, areFiles);
    setStateImage(1, pressed, areFiles);
    setStateImage(2, disabled, areFiles);
}

void UiButton::setNormalImage(const std::string& name, bool isFile) { setStateImage(0, name, isFile); }
void UiButton::setPressedImage(const std::string& name, bool isFile) { setStateImage(1, name, isFile); }
void UiButton::setDisabledImage(const std::string& name, bool isFile) { setStateImage(2, name, isFile); }

void UiButton::setStateImage(int index, const std::string& name, bool isFile) {
    m_names[index] = name;
    UiPicture::show(*m_sprites[index], name, isFile);
    // Only the normal picture sizes the button, so pressing or disabling it does not change its
    // size. The size is read after show() has set the new picture.
    if (index == 0 && !m_fixedSize) setContentSize(m_sprites[0]->contentSize());
}

// A timeline's frame track lands here and changes the normal picture only. The result is true even
// if no picture was found.
bool UiButton::showPicture(const std::string& name, bool isFile) {
    setStateImage(0, name, isFile);
    return true;
}

UiButton::State UiButton::state() const {
    // Disabled wins over a highlight that is still set.
    if (!m_enabled) return State::Disabled;
    return isHighlighted() ? State::Pressed : State::Normal;
}

Sprite* UiButton::spriteForState() {
    switch (state()) {
    case State::Disabled:
        return m_sprites[2]->hasPicture() ? m_sprites[2].get() : m_sprites[0].get();
    case State::Pressed:
        return m_sprites[1]->hasPicture() ? m_sprites[1].get() : m_sprites[0].get();
    case State::Normal:
        break;
    }
    return m_sprites[0].get();
}

void UiButton::setTitle(const std::string& text, const std::string& fontFile, float fontSize, Color3 color) {
    // Replaces any earlier label, whereas setTitleText() keeps the existing one and its style.
    m_title = TextLabel::create(text, fontFile, fontSize, {}, HAlign::Center, VAlign::Center);
    m_title->setTextColor(color);
}

void UiButton::setTitleText(const std::string& text) {
    if (!m_title) m_title = TextLabel::create(text, "fonts/my_ttf.ttf", 20, {}, HAlign::Center, VAlign::Center);
    else m_title->setString(text);
}

void UiButton::syncTitleWidth() {
    // The button's picture sets its size (scale applies to both, so design units compare).
    if (m_title && contentSize().width > 2 * kTitlePadding) m_title->setMaxWidth(contentSize().width - 2 * kTitlePadding);
}

std::string UiButton::titleText() const { return m_title ? m_title->string() : std::string(); }

void UiButton::draw(Renderer& renderer, const Affine& worldTransform) {
    Sprite* s = spriteForState();
    const State st = state();
    // A button without its own pressed or disabled picture still shows the state: pressed is the
    // normal picture a shade darker and a little lower, disabled is it desaturated.
    const bool pressedLook = st == State::Pressed && !m_sprites[1]->hasPicture();
    const bool disabledLook = st == State::Disabled && !m_sprites[2]->hasPicture();
    if (s->hasPicture()) {
        Affine t = worldTransform;
        if (pressedLook) {
            Affine down;
            down.ty = -kPressedDrop;
            // The drop is applied in the button's own space, so it scales and turns with the
            // button.
            t = worldTransform * down;
        }
        drawInner(*s, renderer, t, contentSize(), pressedLook ? kPressedShade : Color3{255, 255, 255},
                  disabledLook ? std::string(Renderer::kGrayscaleProgram) : std::string());
    }
    if (m_title && !m_title->string().empty()) {
        // The width limit must be set before the layout is updated, and the text size read only
        // after that, or the centring would use old line breaks.
        syncTitleWidth();
        m_title->updateLayout();
        Size box = contentSize(), text = m_title->contentSize();
        Affine centre;
        // A 200-wide button with 120-wide text gives an offset of 40; text larger than the box
        // gives a negative one and sticks out evenly.
        centre.tx = (box.width - text.width) * 0.5f;
        centre.ty = (box.height - text.height) * 0.5f;
        // Uses worldTransform rather than the lowered one, so the title stays put while the
        // picture drops.
        drawInner(*m_title, renderer, worldTransform * centre, {});
    }
}

} // namespace bw
