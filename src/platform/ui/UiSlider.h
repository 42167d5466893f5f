// UiSlider: a horizontal value from 0 to 100 set by pressing or dragging along it. The element's
// size is the area that takes the touch; the track and its fill run the whole width at their
// pictures' height, centred vertically, and the knob sits over the value. A press jumps the
// value to the touch and a drag follows it; the value handler hears every change, and once more
// (with `finished`) when the touch ends, so a caller may store only the final value.
#pragma once

#include <functional>
#include <string>

#include "platform/ProgressIndicator.h"
#include "platform/ui/UiWidget.h"

namespace bw {

class UiSlider : public UiWidget {
public:
    using ValueHandler = std::function<void(UiSlider* sender, int value, bool finished)>;

    static Rc<UiSlider> create();
    UiSlider();

    bool setTrackImage(const std::string& name, bool isFile = false);
    bool setFillImage(const std::string& name, bool isFile = false);
    bool setKnobImage(const std::string& name, bool isFile = false);

    // Clamped to 0-100; does not call the handler (only the player's touch does).
    void setValue(int value);
    int value() const { return m_value; }
    void setValueHandler(ValueHandler fn) { m_onValue = std::move(fn); }
    // The value a touch at this world point asks for.
    int valueAt(Vec2 world) const;

    void draw(Renderer& renderer, const Affine& worldTransform) override;

protected:
    void onTouchBegan(const Touch& touch) override;
    void onTouchMoved(const Touch& touch) override;
    void onTouchEnded(const Touch& touch, bool cancelled) override;

private:
    void follow(const Touch& touch, bool finished);

    Rc<Sprite> m_track, m_fill, m_knob;
    Rc<ProgressIndicator> m_bar;
    ValueHandler m_onValue;
    int m_value = 100;
};

} // namespace bw
