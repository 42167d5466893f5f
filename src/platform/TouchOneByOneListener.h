// TouchOneByOneListener: sees each touch on its own. It claims a touch by answering true in
// onBegan and then gets that touch's moves and its end; with swallowing on, a claimed touch
// reaches no later listener.
#pragma once

#include <functional>
#include <vector>

#include "platform/Event.h"
#include "platform/EventListener.h"
#include "platform/Touch.h"

namespace bw {

class TouchOneByOneListener : public EventListener {
public:
    TouchOneByOneListener() : EventListener(Kind::TouchOneByOne) {}
    static Rc<TouchOneByOneListener> create() { return makeRc<TouchOneByOneListener>(); }

    std::function<bool(Touch&, Event&)> onBegan;
    std::function<void(Touch&, Event&)> onMoved;
    std::function<void(Touch&, Event&)> onEnded;
    std::function<void(Touch&, Event&)> onCancelled;

    bool swallowsTouches() const { return m_swallow; }
    void setSwallowTouches(bool on) { m_swallow = on; }

private:
    friend class EventDispatcher;
    bool m_swallow = false;
    std::vector<int> m_claimed;
};

} // namespace bw
