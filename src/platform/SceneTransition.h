// SceneTransition: the fade through black between two scenes. For the first half the old scene
// shows while black fades in; for the second half the new one shows while black fades out.
// The stage runs it and makes the life-cycle calls; this node only draws.
#pragma once

#include "platform/Scene.h"

namespace bw {

class SceneTransition : public Node {
public:
    SceneTransition(Scene* from, Scene* to, float duration);

    void advance(float dt);
    bool isFinished() const { return m_elapsed >= m_duration - 1e-4f; }
    float duration() const { return m_duration; }
    float elapsed() const { return m_elapsed; }
    // The scene on screen now, and the black cover's opacity over it (0-255).
    Scene* shownScene() const;
    uint8_t coverOpacity() const;

    void draw(Renderer& renderer, const Affine& worldTransform) override;

    // How the black cover is drawn; set once by whoever owns the renderer.
    using CoverDrawer = void (*)(Renderer&, Size visible, uint8_t opacity);
    static void setCoverDrawer(CoverDrawer drawer);

private:
    Scene* m_from;
    Scene* m_to;
    float m_duration;
    float m_elapsed = 0;
};

} // namespace bw
