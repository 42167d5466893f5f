// KeyboardListener: key presses and releases (the back key above all).
#pragma once

#include <functional>

#include "platform/Event.h"
#include "platform/EventListener.h"
#include "platform/InputTypes.h"

namespace bw {

class KeyboardListener : public EventListener {
public:
    KeyboardListener() : EventListener(Kind::Keyboard) {}
    static Rc<KeyboardListener> create() { return makeRc<KeyboardListener>(); }

    std::function<void(KeyCode, Event&)> onKeyPressed;
    std::function<void(KeyCode, Event&)> onKeyReleased;
};

} // namespace bw
