// Layer: a full-screen container node the size of the visible area (screens derive from it).
#pragma once

#include "platform/Node.h"

namespace bw {

class Layer : public Node {
public:
    static Rc<Layer> create();
    Layer();
};

} // namespace bw
