// InputTranslator: SDL input events to engine input records in design coordinates. The left
// mouse button is one touch (id 0), and so is a right- or middle-button drag (on the map it pans,
// as one finger does); SDL finger events are real multi-touch (ids from 1; a move lists every
// finger down, the moving one first); Ctrl with a left
// drag, or the mouse wheel, emulates a two-finger pinch around the cursor, one notch spreading or
// closing the fingers by kWheelNotchSpread, and is then given as a wheel event too (for paged
// views); a move with no button down is a hover. Keys become actions through the key table
// (KeyTable::current()); the right button also asks to put back what a key picked. Produces into
// a queue; routes nothing.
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
    // A wheel notch is a whole pinch whose fingers start this far from the cursor and spread
    // (up) or close (down) by kWheelNotchSpread: the map's zoom of 1.0 per 1500 units of finger
    // distance makes that 0.1 a notch.
    static constexpr float kWheelStartHalfSpan = 100.0f;
    static constexpr float kWheelNotchSpread = 150.0f;
    static constexpr int kMaxWheelNotches = 10;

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
    void pushKey(InputAction key, int sdlKey, bool pressed);
    void pinchPoints(Vec2 cursor, TouchPoint& a, TouchPoint& b) const;
    int fingerId(int64_t sdlFinger, bool create);
    void wheelPinch(Vec2 cursor, int notches);

    std::vector<InputEvent> m_queue;
    bool m_mouseDown = false;
    uint8_t m_mouseButton = 0;  // the SDL button holding the mouse touch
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
