// UiLoadingBar: a picture shown up to a percentage, filling from the left (or, reversed, from
// the right). The picture stretches to the element's size; without a size, it takes the
// picture's. Percentages are clamped to 0-100.
#pragma once

#include "platform/ProgressIndicator.h"
#include "platform/ui/UiWidget.h"

namespace bw {

class UiLoadingBar : public UiWidget {
public:
    static Rc<UiLoadingBar> create();
    UiLoadingBar();

    bool setImage(const std::string& name, bool isFile = false);
    void setPercent(float percent);
    float percent() const { return m_bar->percentage(); }
    // True: fills from the right edge towards the left.
    void setReversed(bool reversed) { m_bar->setReversed(reversed); }
    bool isReversed() const { return m_bar->reversed(); }
    void setFixedSize(bool fixed) { m_fixedSize = fixed; }

    bool showPicture(const std::string& name, bool isFile) override { return setImage(name, isFile); }
    void draw(Renderer& renderer, const Affine& worldTransform) override;

private:
    Rc<Sprite> m_picture;
    Rc<ProgressIndicator> m_bar;
    bool m_fixedSize = false;
};

} // namespace bw
