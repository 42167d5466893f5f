/*
 * Sizes a new scene to the stage's visible size at construction.
 */
#include "platform/Scene.h"

#include "platform/Stage.h"

namespace bw {

Rc<Scene> Scene::create() { return makeRc<Scene>(); }

Scene::Scene() {
    m_builtFor = Stage::instance().visibleSize();
    setContentSize(m_builtFor);
}

} // namespace bw
