// UiButton: a touchable picture with normal, pressed and disabled states and an optional title.
// It shows the pressed picture while a touch that began on it stays on it and the disabled one
// while disabled (a state without a picture shows the normal one); disabled, it takes no touches.
// Pictures stretch to the button's size; without a size given, the size follows the normal one.
#pragma once

#include "platform/Sprite.h"
#include "platform/TextLabel.h"
#include "platform/ui/UiWidget.h"

namespace bw {

class UiButton : public UiWidget {
public:
    static Rc<UiButton> create();
    UiButton();

    // Sprite-frame names (or files); "" leaves that state without a picture.
    void setImages(const std::string& normal, const std::string& pressed, const std::string& disabled,
                   bool areFiles = false);
    void setNormalImage(const std::string& name, bool isFile = false);
    void setPressedImage(const std::string& name, bool isFile = false);
    void setDisabledImage(const std::string& name, bool isFile = false);
    const std::string& normalImage() const { return m_names[0]; }
    const std::string& pressedImage() const { return m_names[1]; }
    const std::string& disabledImage() const { return m_names[2]; }
    void setFixedSize(bool fixed) { m_fixedSize = fixed; }

    enum class State { Normal, Pressed, Disabled };
    // The look of a state that has no picture of its own (see draw).
    static constexpr float kPressedDrop = 2.0f;
    static constexpr Color3 kPressedShade{200, 200, 200};
    State state() const;

    // Title text in a TTF font, centred on the button.
    void setTitle(const std::string& text, const std::string& fontFile, float fontSize, Color3 color);
    void setTitleText(const std::string& text);
    // The title's label (null without a title); it shrinks to stay within the button.
    TextLabel* titleLabel() { syncTitleWidth(); return m_title.get(); }
    std::string titleText() const;

    bool showPicture(const std::string& name, bool isFile) override;
    void draw(Renderer& renderer, const Affine& worldTransform) override;

private:
    void syncTitleWidth();
    static constexpr float kTitlePadding = 10;
    void setStateImage(int index, const std::string& name, bool isFile);
    Sprite* spriteForState();

    Rc<Sprite> m_sprites[3];
    std::string m_names[3];
    Rc<TextLabel> m_title;
    bool m_fixedSize = false;
};

} // namespace bw
