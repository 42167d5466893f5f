// DelayTime: does nothing for a duration (a pause inside a sequence).
#pragma once

#include "platform/actions/ActionSupport.h"

namespace bw {

class DelayTime : public FiniteAction {
public:
    explicit DelayTime(float duration) : FiniteAction(duration) {}
    static Rc<DelayTime> create(float duration) { return makeRc<DelayTime>(duration); }
    void update(float) override {}
};

} // namespace bw
