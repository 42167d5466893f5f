// UiPanel: a container element: optional background (a colour with its own opacity, or a
// picture stretched to the panel), optional clipping of its children to its rectangle, and
// touches when "touchable" (cells of a page, slots). The root of every layout is a panel.
#pragma once

#include "platform/Sprite.h"
#include "platform/ui/UiWidget.h"

namespace bw {

class UiPanel : public UiWidget {
public:
    static Rc<UiPanel> create();
    UiPanel();

    void setBackgroundColor(Color3 color, uint8_t opacity = 255);
    void clearBackgroundColor() { m_hasColor = false; }
    bool hasBackgroundColor() const { return m_hasColor; }
    Color3 backgroundColor() const { return m_bgColor; }
    uint8_t backgroundOpacity() const { return m_bgOpacity; }
    // "" removes it. False (logged) when the picture cannot be found.
    bool setBackgroundImage(const std::string& name, bool isFile = false);

    bool showPicture(const std::string& name, bool isFile) override { return setBackgroundImage(name, isFile); }
    void draw(Renderer& renderer, const Affine& worldTransform) override;

private:
    Rc<Sprite> m_bgImage;
    bool m_hasColor = false;
    Color3 m_bgColor{0, 0, 0};
    uint8_t m_bgOpacity = 255;
};

} // namespace bw
