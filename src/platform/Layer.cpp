/*
 * Sets each layer's content size at construction, from the stage's visible area.
 */
#include "platform/Layer.h"

#include "platform/Stage.h"

namespace bw {

Rc<Layer> Layer::create() { return makeRc<Layer>(); }

Layer::Layer() { setContentSize(Stage::instance().visibleSize()); }

} // namespace bw
