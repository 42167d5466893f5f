/*
 * Turns the dispatcher's touch callbacks into one tracked touch per widget and reports each phase
 * to the subclass hooks first, then to the handler through emit. touchBegan sets m_tracking, and
 * the move, end and abandon paths return at once without it, so a touch ends only once here. After
 * an ancestor takes the touch over, m_stealer holds that ancestor and the later phases go to it
 * instead of the hooks and the handler. Drawing is separate: visit puts a clip around the widget's
 * subtree, and drawInner paints drawables that are not children.
 */
#include "platform/ui/UiWidget.h"

#include <algorithm>

#include "platform/Renderer.h"
#include "platform/Stage.h"
#include "platform/TouchOneByOneListener.h"

namespace bw {

namespace {

Rect worldBounds(const Affine& world, Size size) { return world.boundsOf(size); }

} // namespace

UiWidget::UiWidget() = default;

UiWidget::~UiWidget() {
    // A widget freed without clean-up must not leave a listener pointing at it.
    if (m_listener && m_listener->isRegistered()) Stage::instance().eventDispatcher().removeListener(m_listener.get());
}

void UiWidget::setTouchEnabled(bool on) {
    // A repeated value stops here, so a second true never adds a second listener.
    if (on == m_touchEnabled) return;
    m_touchEnabled = on;
    auto& dispatcher = Stage::instance().eventDispatcher();
    if (!on) {
        // The dispatcher is given a raw pointer, so it must let go of the listener before the
        // reference is dropped.
        if (m_listener) dispatcher.removeListener(m_listener.get());
        m_listener.reset();
        abandonTouch(true);
        return;
    }
    m_listener = TouchOneByOneListener::create();
    // Each listener is new, so the stored choice is applied again; setSwallowTouches called while
    // touch is off only stores it.
    m_listener->setSwallowTouches(m_swallow);
    // The widget outlives any call on it: each entry point holds a reference while it runs.
    m_listener->onBegan = [this](Touch& t, Event&) {
        Rc<UiWidget> keep(this);
        return touchBegan(t);
    };
    m_listener->onMoved = [this](Touch& t, Event&) {
        Rc<UiWidget> keep(this);
        touchMoved(t);
    };
    m_listener->onEnded = [this](Touch& t, Event&) {
        Rc<UiWidget> keep(this);
        touchEnded(t, false);
    };
    m_listener->onCancelled = [this](Touch& t, Event&) {
        Rc<UiWidget> keep(this);
        touchEnded(t, true);
    };
    dispatcher.addListener(m_listener, this);
}

void UiWidget::setSwallowTouches(bool on) {
    m_swallow = on;
    if (m_listener) m_listener->setSwallowTouches(on);
}

void UiWidget::setEnabled(bool on) {
    m_enabled = on;
    // Tracking goes on, so the release still arrives; touchEnded then finds the widget disabled
    // and reports Cancelled.
    if (!on && m_tracking) setHighlighted(false);
}

void UiWidget::cleanup() {
    // The dispatcher drops the listener with the node; a later setTouchEnabled(true) makes a new one.
    m_listener.reset();
    // Without this, the early return in setTouchEnabled would take the next true for no change and
    // add no listener.
    m_touchEnabled = false;
    abandonTouch(false);
    Node::cleanup();
}

void UiWidget::abandonTouch(bool tellHandler) {
    if (!m_tracking) return;
    // Cleared before any hook runs, so a hook or handler that ends the touch again finds nothing
    // to end.
    m_tracking = false;
    setHighlighted(false);
    // The handler already heard Cancelled at the takeover, so only the ancestor is told, with the
    // last touch seen because no new one comes.
    if (m_stealer) {
        Rc<UiWidget> keep = std::move(m_stealer);
        m_stealer.reset();
        keep->stolenTouchEnded(m_lastTouch);
        return;
    }
    if (tellHandler) {
        onTouchEnded(m_lastTouch, true);
        emit(TouchPhase::Cancelled);
    }
}

bool UiWidget::hitTestWithClipping(Vec2 world) const {
    if (!hitTest(world)) return false;
    // Checks every clipping widget up to the root; plain nodes are passed over. A point on the
    // half of a button that is scrolled out of a clipping list passes the button's own test but
    // fails the list's.
    for (Node* p = parent(); p; p = p->parent()) {
        auto* w = dynamic_cast<UiWidget*>(p);
        if (w && w->m_clip && !w->hitTest(world)) return false;
    }
    return true;
}

// Gives the nearest ancestor that qualifies; a disabled one, or one with touch off, is skipped and
// the search goes on upwards. It is looked up anew for each phase, so changes made during a touch
// count.
UiWidget* UiWidget::interceptingAncestor() const {
    for (Node* p = parent(); p; p = p->parent()) {
        auto* w = dynamic_cast<UiWidget*>(p);
        if (w && w->interceptsDescendantTouches() && w->isEnabled() && w->isTouchEnabled()) return w;
    }
    return nullptr;
}

bool UiWidget::touchBegan(const Touch& touch) {
    // m_tracking in this test refuses a second finger while the first is held.
    if (m_tracking || !m_touchEnabled || !m_enabled || !isVisibleInTree() || !hitTestWithClipping(touch.location))
        return false;
    m_tracking = true;
    m_stealer.reset();
    m_lastTouch = touch;
    if (UiWidget* a = interceptingAncestor()) {
        Rc<UiWidget> keep(a);
        // The result is ignored: a takeover can only come from a Moved call.
        a->descendantTouch(TouchPhase::Began, touch);
    }
    setHighlighted(true);
    onTouchBegan(touch);
    emit(TouchPhase::Began);
    return true;
}

void UiWidget::touchMoved(const Touch& touch) {
    if (!m_tracking) return;
    m_lastTouch = touch;
    if (m_stealer) {
        Rc<UiWidget> keep = m_stealer;
        keep->stolenTouchMoved(touch);
        return;
    }
    if (UiWidget* a = interceptingAncestor()) {
        Rc<UiWidget> keep(a);
        if (a->descendantTouch(TouchPhase::Moved, touch)) {
            // Set before the callbacks, so a handler that switches touch off on Cancelled still
            // gets the ancestor its stolenTouchEnded. m_tracking stays true, or the later phases
            // would be dropped instead of forwarded.
            m_stealer = keep;
            setHighlighted(false);
            onTouchEnded(touch, true);
            emit(TouchPhase::Cancelled);
            return;
        }
    }
    // The highlight goes off when the finger slides out and comes back when it returns, unless the
    // widget was disabled meanwhile.
    setHighlighted(m_enabled && hitTestWithClipping(touch.location));
    onTouchMoved(touch);
    emit(TouchPhase::Moved);
}

void UiWidget::touchEnded(const Touch& touch, bool cancelled) {
    if (!m_tracking) return;
    m_lastTouch = touch;
    m_tracking = false;
    if (m_stealer) {
        Rc<UiWidget> keep = std::move(m_stealer);
        m_stealer.reset();
        keep->stolenTouchEnded(touch);
        return;
    }
    if (UiWidget* a = interceptingAncestor()) {
        Rc<UiWidget> keep(a);
        // The ancestor hears how the touch itself ended, not where: a release outside this widget
        // is Ended for the ancestor but Cancelled for the handler.
        a->descendantTouch(cancelled ? TouchPhase::Cancelled : TouchPhase::Ended, touch);
    }
    bool inside = !cancelled && m_enabled && isVisibleInTree() && hitTestWithClipping(touch.location);
    setHighlighted(false);
    onTouchEnded(touch, !inside);
    emit(inside ? TouchPhase::Ended : TouchPhase::Cancelled);
}

void UiWidget::emit(TouchPhase phase) {
    if (!m_handler) return;
    // Copy: the handler may replace itself or drop the widget.
    TouchHandler fn = m_handler;
    Rc<UiWidget> keep(this);
    fn(this, phase);
}

void UiWidget::setHighlighted(bool on) {
    if (on == m_highlighted) return;
    m_highlighted = on;
    onPressedChanged(on);
}

void UiWidget::visit(Renderer& renderer, const Affine& parentTransform, bool parentDirty) {
    if (!m_clip || !isVisible()) {
        Node::visit(renderer, parentTransform, parentDirty);
        return;
    }
    // The push and the pop must stay paired around Node::visit, or nodes drawn later would be
    // clipped too.
    renderer.pushClip(worldBounds(parentTransform * nodeToParentTransform(), contentSize()));
    Node::visit(renderer, parentTransform, parentDirty);
    renderer.popClip();
}

void UiWidget::drawInner(Node& inner, Renderer& renderer, const Affine& world, Size box, Color3 tint,
                         const std::string& program) {
    if (inner.opacity() != displayedOpacity()) inner.setOpacity(displayedOpacity());
    const Color3 base = displayedColor();
    // Each channel is scaled by tint / 255 and rounded down: base 200 with tint 128 gives 200 *
    // 128 / 255 = 100, and tint 255 leaves the base unchanged.
    const Color3 colour{static_cast<uint8_t>(base.r * tint.r / 255), static_cast<uint8_t>(base.g * tint.g / 255),
                        static_cast<uint8_t>(base.b * tint.b / 255)};
    if (!(inner.color() == colour)) inner.setColor(colour);
    const std::string& wanted = program.empty() ? programName() : program;
    if (inner.programName() != wanted) inner.setProgramName(wanted);
    Size own = inner.contentSize();
    Affine t = world;
    if (box.width > 0 && box.height > 0 && own.width > 0 && own.height > 0 &&
        (own.width != box.width || own.height != box.height)) {
        Affine s;
        // A drawable of 100 x 100 in a box of 200 x 50 gets the factors 2 and 0.5. The scale is
        // applied before the world transform, so it works along the drawable's own axes.
        s.a = box.width / own.width;
        s.d = box.height / own.height;
        t = world * s;
    }
    inner.draw(renderer, t);
}

} // namespace bw
