/*
 * Turns SDL mouse, wheel, finger and key events into InputEvent records in a queue that the owner
 * empties with takeInto. Handling an event converts its position to design coordinates, updates
 * the gesture in progress and appends the matching records. The mouse drives at most one gesture
 * at a time, a one-finger touch or an emulated pinch, while real fingers are tracked separately by
 * their SDL ids. The stored positions exist so that moves can list the other fingers and cancelAll
 * can end each touch where it was last seen.
 */
#include "platform/InputTranslator.h"

#include <SDL.h>

#include "platform/KeyTable.h"


namespace bw {

namespace {
// The mouse touch and the first pinch finger can share id 0 because a button press is ignored
// while either gesture is held, so the two never overlap.
constexpr int kMouseTouchId = 0;
constexpr int kPinchFirstId = 0;
constexpr int kPinchSecondId = 1;

} // namespace

// Swapping hands the caller's emptied buffer to the queue, so two vectors alternate and keep their
// capacity from one take to the next.
void InputTranslator::takeInto(std::vector<InputEvent>& out) {
    out.clear();
    out.swap(m_queue);
}

// Clearing the state also makes late events harmless: a button release finds no gesture to end,
// and a finger that is still down is ignored until it lands again.
void InputTranslator::cancelAll(const DesignView&) {
    if (m_mouseDown) {
        m_mouseDown = false;
        pushTouch(TouchPhase::Cancelled, {{kMouseTouchId, m_mouseAt}});
    }
    if (m_pinchActive) {
        m_pinchActive = false;
        TouchPoint a, b;
        pinchPoints(m_pinchCursor, a, b);
        pushTouch(TouchPhase::Cancelled, {a, b});
    }
    // All fingers go into one Cancelled event. The positions are read from m_fingerAt, so both
    // maps are cleared only after the loop.
    if (!m_fingers.empty()) {
        InputEvent& e = m_queue.emplace_back();
        e.kind = InputEvent::Kind::Touch;
        e.touch.phase = TouchPhase::Cancelled;
        for (const auto& [sdlId, id] : m_fingers) e.touch.touches.push_back({id, m_fingerAt[sdlId]});
        m_fingers.clear();
        m_fingerAt.clear();
    }
}

// The reference points into the queue and is good only until the next record is added, so each
// record is filled completely before another push.
void InputTranslator::pushTouch(TouchPhase phase, std::initializer_list<TouchPoint> points) {
    InputEvent& e = m_queue.emplace_back();
    e.kind = InputEvent::Kind::Touch;
    e.touch.phase = phase;
    e.touch.touches.assign(points.begin(), points.end());
}

void InputTranslator::pushKey(InputAction key, int sdlKey, bool pressed) {
    InputEvent& e = m_queue.emplace_back();
    e.kind = InputEvent::Kind::Key;
    e.key.key = key;
    e.key.sdlKey = sdlKey;
    e.key.pressed = pressed;
}

// The first finger follows the cursor from its start at pivot + span; the second mirrors it
// through the pivot, so dragging away from the pivot spreads and towards it pinches.
void InputTranslator::pinchPoints(Vec2 cursor, TouchPoint& a, TouchPoint& b) const {
    // At the press the cursor equals m_pinchPress, so the fingers start 60 units either side of
    // the pivot. Dragging 40 to the right puts them at 100 either side, 200 apart; dragging 60 to
    // the left brings them together.
    Vec2 offset = Vec2(kPinchHalfSpan, 0) + (cursor - m_pinchPress);
    a = {kPinchFirstId, m_pinchPivot + offset};
    b = {kPinchSecondId, m_pinchPivot - offset};
}

// One whole two-finger gesture per notch, centred on the cursor: the fingers land, a first move
// sets the distance the gesture is measured from, a second spreads (up) or pinches (down) them
// by kWheelNotchSpread.
void InputTranslator::wheelPinch(Vec2 c, int notches) {
    // Each finger covers half the change. One notch up moves them from 100 to 175 units off the
    // cursor, so their distance grows from 200 to 350; one notch down takes them to 25, a distance
    // of 50.
    const float step = notches > 0 ? kWheelNotchSpread * 0.5f : -kWheelNotchSpread * 0.5f;
    const float from = kWheelStartHalfSpan, to = kWheelStartHalfSpan + step;
    for (int i = 0; i < (notches > 0 ? notches : -notches); ++i) {
        const TouchPoint a0{kPinchFirstId, c + Vec2(from, 0)}, b0{kPinchSecondId, c - Vec2(from, 0)};
        const TouchPoint a1{kPinchFirstId, c + Vec2(to, 0)}, b1{kPinchSecondId, c - Vec2(to, 0)};
        pushTouch(TouchPhase::Began, {a0, b0});
        pushTouch(TouchPhase::Moved, {a0, b0});
        pushTouch(TouchPhase::Moved, {a1, b1});
        pushTouch(TouchPhase::Ended, {a1, b1});
    }
}

// Gives a finger a small id that stays the same while it is down. Without create, an unknown
// finger yields -1, which callers take as a signal to drop the event.
int InputTranslator::fingerId(int64_t sdlFinger, bool create) {
    auto it = m_fingers.find(sdlFinger);
    if (it != m_fingers.end()) return it->second;
    if (!create) return -1;
    int id = m_nextFinger++;
    // Numbering restarts at 1, not 0, because 0 belongs to the mouse.
    if (m_nextFinger > 1000000) m_nextFinger = 1;
    m_fingers.emplace(sdlFinger, id);
    return id;
}

void InputTranslator::handle(const SDL_Event& event, const DesignView& view) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN: {
        const Uint8 button = event.button.button;
        const bool panButton = button == SDL_BUTTON_RIGHT || button == SDL_BUTTON_MIDDLE;
        // SDL also reports touches as mouse events under this id. They arrive as finger events
        // too, so taking both would double every touch.
        if (event.button.which == SDL_TOUCH_MOUSEID || (button != SDL_BUTTON_LEFT && !panButton)) return;
        // A second button pressed during a gesture is ignored, before it can ask for a put back.
        if (m_mouseDown || m_pinchActive) return;
        Vec2 p = view.windowToDesign(float(event.button.x), float(event.button.y));
        // The right button also puts back a turret or item picked by key (before it pans).
        if (button == SDL_BUTTON_RIGHT) {
            // A mouse button has no key code, so 0 is sent, and press and release are queued
            // together so that the action is never left held.
            pushKey(InputAction::PutBack, 0, true);
            pushKey(InputAction::PutBack, 0, false);
        }
        // Ctrl matters only at the press; letting go of it halfway does not turn the pinch into a
        // drag.
        if (button == SDL_BUTTON_LEFT && (SDL_GetModState() & KMOD_CTRL)) {
            m_pinchActive = true;
            m_pinchPivot = p;
            m_pinchPress = p;
            m_pinchCursor = p;
            TouchPoint a, b;
            pinchPoints(p, a, b);
            pushTouch(TouchPhase::Began, {a, b});
        } else {
            // The right and middle buttons drag the map: the same one-finger touch a phone gives.
            m_mouseDown = true;
            // Remembered so that only the button that began the drag can end it.
            m_mouseButton = button;
            m_mouseAt = p;
            pushTouch(TouchPhase::Began, {{kMouseTouchId, p}});
        }
        return;
    }
    case SDL_MOUSEMOTION: {
        if (event.motion.which == SDL_TOUCH_MOUSEID) return;
        Vec2 p = view.windowToDesign(float(event.motion.x), float(event.motion.y));
        if (m_pinchActive) {
            m_pinchCursor = p;
            TouchPoint a, b;
            pinchPoints(p, a, b);
            pushTouch(TouchPhase::Moved, {a, b});
        } else if (m_mouseDown) {
            m_mouseAt = p;
            pushTouch(TouchPhase::Moved, {{kMouseTouchId, p}});
        } else {
            // The phase keeps its default of Began here, so a reader has to tell a hover from a
            // touch by its kind.
            InputEvent& e = m_queue.emplace_back();
            e.kind = InputEvent::Kind::Hover;
            e.touch.touches.push_back({kMouseTouchId, p});
        }
        return;
    }
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID) return;
        const Uint8 button = event.button.button;
        Vec2 p = view.windowToDesign(float(event.button.x), float(event.button.y));
        if (m_pinchActive && button == SDL_BUTTON_LEFT) {
            m_pinchActive = false;
            TouchPoint a, b;
            pinchPoints(p, a, b);
            pushTouch(TouchPhase::Ended, {a, b});
        } else if (m_mouseDown && button == m_mouseButton) {
            m_mouseDown = false;
            pushTouch(TouchPhase::Ended, {{kMouseTouchId, p}});
        }
        return;
    }
    case SDL_MOUSEWHEEL: {
        // The wheel's pinch uses the same touch ids as the mouse gestures, so it must not start in
        // the middle of one. Purely horizontal scrolling has y equal to 0 and is dropped.
        if (event.wheel.which == SDL_TOUCH_MOUSEID || m_mouseDown || m_pinchActive || event.wheel.y == 0) return;
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        // A flipped direction means the system has reversed the sign; undoing that keeps positive
        // as up.
        int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        // Every notch queues four touch events, so a burst of 25 is cut to 10 and adds 40 instead
        // of 100.
        if (notches > kMaxWheelNotches) notches = kMaxWheelNotches;
        if (notches < -kMaxWheelNotches) notches = -kMaxWheelNotches;
        const Vec2 at = view.windowToDesign(float(mx), float(my));
        wheelPinch(at, notches);
        // And the wheel as itself, for views that turn pages with it.
        InputEvent& e = m_queue.emplace_back();
        e.kind = InputEvent::Kind::Wheel;
        e.touch.touches.push_back({kMouseTouchId, at});
        e.wheel = notches;
        return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions are normalised 0..1 over the window.
        Vec2 p = view.windowToDesign(event.tfinger.x * float(view.pixelWidth), event.tfinger.y * float(view.pixelHeight));
        const auto sdlId = int64_t(event.tfinger.fingerId);
        if (event.type == SDL_FINGERDOWN) {
            int id = fingerId(sdlId, true);
            m_fingerAt[sdlId] = p;
            pushTouch(TouchPhase::Began, {{id, p}});
        } else if (event.type == SDL_FINGERMOTION) {
            int id = fingerId(sdlId, false);
            // A finger whose landing was not recorded, or that was cancelled, has no Began to
            // belong to, so its moves are dropped.
            if (id >= 0) {
                m_fingerAt[sdlId] = p;
                // As phones report a move: every finger down, the one that moved first, so a
                // two-finger gesture is seen whole.
                InputEvent& e = m_queue.emplace_back();
                e.kind = InputEvent::Kind::Touch;
                e.touch.phase = TouchPhase::Moved;
                e.touch.touches.push_back({id, p});
                for (const auto& [other, otherId] : m_fingers)
                    if (other != sdlId) e.touch.touches.push_back({otherId, m_fingerAt[other]});
            }
        } else {
            // The id is copied before the entries are erased. The Ended event names only the
            // lifted finger; the others stay down.
            int id = fingerId(sdlId, false);
            if (id >= 0) {
                m_fingers.erase(sdlId);
                m_fingerAt.erase(sdlId);
                pushTouch(TouchPhase::Ended, {{id, p}});
            }
        }
        return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const SDL_Keycode k = event.key.keysym.sym;
        const bool pressed = event.type == SDL_KEYDOWN;
        // Auto-repeat is dropped, so a held key gives one press and one release.
        if (pressed && event.key.repeat) return;
        // A key without an action is still queued, as Unknown with its SDL code.
        pushKey(KeyTable::current().actionOf(int(k)), int(k), pressed);
        return;
    }
    default: return;
    }
}

} // namespace bw
