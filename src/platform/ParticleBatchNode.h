// ParticleBatchNode: a container for particle systems that share one texture, so that all of
// them go out in one draw call. The renderer already merges consecutive quads of the same
// texture; this node keeps its systems together in the drawing order and checks that they
// really share the texture and fit the capacity (logging, never refusing).
#pragma once

#include "platform/Node.h"
#include "platform/ParticleSystem.h"

namespace bw {

class ParticleBatchNode : public Node {
public:
    static Rc<ParticleBatchNode> create(const TexturePtr& texture, int capacity = 500);
    ParticleBatchNode() = default;

    const TexturePtr& texture() const { return m_texture; }
    int capacity() const { return m_capacity; }
    // Adds a system, warning when its texture differs (it then costs a draw call of its own)
    // or when the systems' particle pools together pass the capacity.
    void addSystem(const Rc<ParticleSystem>& system, int localZOrder = 0);
    // Particles alive in every system below this node.
    size_t particleCount() const;

private:
    TexturePtr m_texture;
    int m_capacity = 500;
    int m_pooled = 0;
};

} // namespace bw
