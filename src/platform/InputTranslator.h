// InputTranslator: SDL input events to engine input records in design coordinates. The left
// mouse button is one touch (id 0); SDL finger events are real multi-touch (ids from 1); Ctrl
// with a left drag, or the mouse wheel, emulates a two-finger pinch around the cursor; Escape,
// Backspace and the Android back key are the back key. Produces into a queue; routes nothing.
#pragma once

#include "platform/DesignView.h"
#include "platform/InputTypes.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

union SDL_Event;

namespace bw {

class InputTranslator {
public:
    // Half the distance between the two emulated fingers when a pinch starts (design units).
    static constexpr float kPinchHalfSpan = 60.0f;
    // Each wheel notch scales the emulated span by this factor (up spreads, down pinches).
    static constexpr float kWheelStep = 1.15f;

    // view: the window's size in the same units SDL reports positions in (window points).
    void handle(const ::SDL_Event& event, const DesignView& view);

    // Ends every touch in progress with a Cancelled phase (the window lost focus or was hidden,
    // so no release will come). Does nothing when no touch is down.
    void cancelAll(const DesignView& view);

    // Events since the last take, in arrival order. The vector is reused: take by swap.
    std::vector<InputEvent>& pending() { return m_queue; }
    void takeInto(std::vector<InputEvent>& out);
    void clear() { m_queue.clear(); }

    bool mouseTouchActive() const { return m_mouseDown; }
    bool pinchActive() const { return m_pinchActive; }

private:
    void pushTouch(TouchPhase phase, std::initializer_list<TouchPoint> points);
    void pushKey(KeyCode key, int sdlKey, bool pressed);
    void pinchPoints(Vec2 cursor, TouchPoint& a, TouchPoint& b) const;
    int fingerId(int64_t sdlFinger, bool create);

    std::vector<InputEvent> m_queue;
    bool m_mouseDown = false;
    bool m_pinchActive = false;
    Vec2 m_pinchPivot;
    Vec2 m_pinchPress;
    Vec2 m_pinchCursor;
    Vec2 m_mouseAt;
    std::unordered_map<int64_t, int> m_fingers;
    std::unordered_map<int64_t, Vec2> m_fingerAt; // last known position of each finger
    int m_nextFinger = 1;
};

} // namespace bw
