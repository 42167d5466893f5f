/*
 * Keeps particle systems as ordinary child nodes and adds up their pool sizes as they join. Both
 * checks in addSystem only log, so a non-null system is added whatever they find.
 */
#include "platform/ParticleBatchNode.h"

#include "platform/Log.h"

namespace bw {

Rc<ParticleBatchNode> ParticleBatchNode::create(const TexturePtr& texture, int capacity) {
    Rc<ParticleBatchNode> n = makeRc<ParticleBatchNode>();
    n->m_texture = texture;
    n->m_capacity = capacity > 0 ? capacity : 1;
    return n;
}

void ParticleBatchNode::addSystem(const Rc<ParticleSystem>& system, int localZOrder) {
    if (!system) return;
    if (system->texture() != m_texture)
        BW_LOG_WARN("particle batch: a system with another texture joins the batch and draws on its own");
    // The configured pool size is counted, not the live particles: systems of 300 and 250 make
    // 550, which warns against a capacity of 500.
    m_pooled += system->config().maxParticles;
    if (m_pooled > m_capacity)
        BW_LOG_WARN("particle batch: %d particles pooled, more than the capacity of %d", m_pooled, m_capacity);
    addChild(system, localZOrder);
}

size_t ParticleBatchNode::particleCount() const {
    size_t n = 0;
    // Looks at direct children only; a child of another type fails the cast and adds nothing.
    for (const auto& c : children())
        if (auto* p = dynamic_cast<ParticleSystem*>(c.get())) n += p->particleCount();
    return n;
}

} // namespace bw
