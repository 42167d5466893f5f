// Scene: the root of what the stage shows. It remembers the visible size it was laid out for,
// so a resize keeps it centred until the next scene uses the new size.
#pragma once

#include "platform/Node.h"

namespace bw {

class Scene : public Node {
public:
    static Rc<Scene> create();
    Scene();
    Size builtForSize() const { return m_builtFor; }

private:
    Size m_builtFor;
};

} // namespace bw
