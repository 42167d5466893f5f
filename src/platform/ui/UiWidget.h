// UiWidget: the base of the layout's interactive elements. Adds an enabled flag, clipping of
// its children, and touch: when touch is on, a one-by-one listener on the widget claims touches
// that land on it (inside every clipping ancestor, widget enabled and visible in the tree) and
// hands began, moved, ended and cancelled to the handler; a release outside is "cancelled".
// An ancestor that takes over a drag (a page view on a horizontal swipe) cancels the touch here.
// Also draws private inner drawables (pictures, labels) so they never show up as children.
#pragma once

#include <functional>
#include <string>

#include "platform/InputTypes.h"
#include "platform/Node.h"
#include "platform/Touch.h"

namespace bw {

class TouchOneByOneListener;

class UiWidget : public Node {
public:
    using TouchHandler = std::function<void(UiWidget* sender, TouchPhase phase)>;

    UiWidget();

    // Touch handling on or off (buttons and page views turn it on themselves).
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return m_touchEnabled; }
    // A disabled widget takes no touches (a disabled button also shows its disabled picture).
    virtual void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }
    void setTouchHandler(TouchHandler fn) { m_handler = std::move(fn); }
    bool hasTouchHandler() const { return bool(m_handler); }
    // Whether a claimed touch keeps lower listeners from seeing it (on by default).
    void setSwallowTouches(bool on);

    // Children outside the widget's rectangle are neither drawn nor touchable.
    void setClippingEnabled(bool on) { m_clip = on; }
    bool isClippingEnabled() const { return m_clip; }

    // True when a world point is on this widget and inside every clipping ancestor.
    bool hitTestWithClipping(Vec2 world) const;
    // True while a touch that began on this widget is held and has not been taken over.
    bool isHighlighted() const { return m_highlighted; }

    // Shows a picture by sprite-frame name or file (timeline frame tracks); false when the widget
    // has no picture to change.
    virtual bool showPicture(const std::string& name, bool isFile) { return false; }

    void visit(Renderer& renderer, const Affine& parentTransform, bool parentDirty = true) override;
    void cleanup() override;

    // The touch entry points (the listener calls them; tests may too).
    bool touchBegan(const Touch& touch);
    void touchMoved(const Touch& touch);
    void touchEnded(const Touch& touch, bool cancelled);

protected:
    ~UiWidget() override;

    // A descendant's touch, offered to ancestors that scroll. Returning true from a Moved call
    // takes the touch over: the descendant is cancelled and later phases come to stolen*().
    virtual bool interceptsDescendantTouches() const { return false; }
    virtual bool descendantTouch(TouchPhase phase, const Touch& touch) { return false; }
    virtual void stolenTouchMoved(const Touch& touch) {}
    virtual void stolenTouchEnded(const Touch& touch) {}

    // Hooks for subclasses around the handler call.
    virtual void onPressedChanged(bool pressed) {}
    virtual void onTouchBegan(const Touch& touch) {}
    virtual void onTouchMoved(const Touch& touch) {}
    virtual void onTouchEnded(const Touch& touch, bool cancelled) {}

    void emit(TouchPhase phase);
    // Draws a private drawable as if it were a child at the origin, stretched to `box` when the
    // box and the drawable's size are both non-empty. `tint` darkens it further and `program`
    // (when not empty) replaces the widget's shader program.
    void drawInner(Node& inner, Renderer& renderer, const Affine& world, Size box, Color3 tint = {255, 255, 255},
                   const std::string& program = {});

    bool m_enabled = true;

private:
    void setHighlighted(bool on);
    // Ends a held touch the dispatcher will no longer bring here: a page view that took it over
    // settles, and (when asked) the handler hears Cancelled.
    void abandonTouch(bool tellHandler);
    UiWidget* interceptingAncestor() const;

    Rc<TouchOneByOneListener> m_listener;
    TouchHandler m_handler;
    Rc<UiWidget> m_stealer;
    Touch m_lastTouch;
    bool m_touchEnabled = false;
    bool m_tracking = false;
    bool m_highlighted = false;
    bool m_clip = false;
    bool m_swallow = true;
};

} // namespace bw
