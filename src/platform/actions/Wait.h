// Wait: does nothing for a duration (a pause inside a sequence).
#pragma once

#include "platform/actions/ActionSupport.h"

namespace bw {

class Wait : public TimedAction {
public:
    explicit Wait(float duration) : TimedAction(duration) {}
    static Rc<Wait> create(float duration) { return makeRc<Wait>(duration); }
    void update(float) override {}
};

} // namespace bw
