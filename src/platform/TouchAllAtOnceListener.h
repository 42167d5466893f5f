// TouchAllAtOnceListener: sees every touch of a phase together (pinch zoom), minus the touches a
// one-by-one listener swallowed.
#pragma once

#include <functional>
#include <vector>

#include "platform/Event.h"
#include "platform/EventListener.h"
#include "platform/Touch.h"

namespace bw {

class TouchAllAtOnceListener : public EventListener {
public:
    using Handler = std::function<void(const std::vector<Touch*>&, Event&)>;
    TouchAllAtOnceListener() : EventListener(Kind::TouchAllAtOnce) {}
    static Rc<TouchAllAtOnceListener> create() { return makeRc<TouchAllAtOnceListener>(); }

    Handler onBegan, onMoved, onEnded, onCancelled;
};

} // namespace bw
