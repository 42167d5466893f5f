/*
 * Turns elapsed time, moved on by advance(), into the scene to visit and the opacity of the cover
 * painted over it; both scenes are bare pointers the caller must keep alive.
 */
#include "platform/SceneTransition.h"

#include <algorithm>

namespace bw {

namespace {
SceneTransition::CoverDrawer g_coverDrawer = nullptr;
} // namespace

void SceneTransition::setCoverDrawer(CoverDrawer drawer) { g_coverDrawer = drawer; }

SceneTransition::SceneTransition(Scene* from, Scene* to, float duration)
    : m_from(from), m_to(to), m_duration(std::max(0.0f, duration)) {}

void SceneTransition::advance(float dt) { m_elapsed = std::min(m_duration, m_elapsed + dt); }

Scene* SceneTransition::shownScene() const {
    return (m_elapsed < m_duration / 2 && m_from) ? m_from : m_to;
}

// Rises to 255 at the midpoint, then falls: with duration 1, elapsed 0.25 and 0.75 both give 128.
// Zero duration returns early, before the divisions by half.
uint8_t SceneTransition::coverOpacity() const {
    if (m_duration <= 0) return 0;
    float half = m_duration / 2;
    float f = m_elapsed < half ? m_elapsed / half : 1.0f - (m_elapsed - half) / half;
    return static_cast<uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f);
}

void SceneTransition::draw(Renderer& renderer, const Affine& worldTransform) {
    if (Scene* shown = shownScene()) shown->visit(renderer, worldTransform);
    if (g_coverDrawer) g_coverDrawer(renderer, shownScene() ? shownScene()->contentSize() : contentSize(), coverOpacity());
}

} // namespace bw
