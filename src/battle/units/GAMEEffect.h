// GAMEEffect: a timed status effect carried by one unit (its acceptor): it changes one value of the
// unit on its first tick and undoes the change when its time is over. Never added to the scene;
// owned by the acceptor's effect list and ticked by the acceptor, on the game clock. The acceptor
// applies the one-effect-per-type rule; an effect never looks at other effects.
#pragma once

#include "platform/Node.h"

class GAMEEffect : public bw::Node {
public:
    static constexpr int kTypeNone = -1;
    static constexpr int kTypeSlowDown = 1;
    static constexpr int kTypeSpeedUp = 2;
    static constexpr int kTypeAddDamage = 4;
    static constexpr int kTypeAddCostGold = 5;

    GAMEEffect();
    ~GAMEEffect() override;

    // Releases the previous acceptor and retains the new one (null allowed).
    void setAcceptor(bw::RefCounted* acceptor);
    bw::RefCounted* acceptor() const { return m_acceptor; }

    // The tick, called by the acceptor's effect update (never by a scheduler).
    void update(float dt) override {}
    // Undoes the change and marks the effect over.
    virtual void castOver() { m_isCastOver = true; }
    // Undoes the change without ending the effect (a stronger one of the same kind replaces it).
    virtual void resetEffect() {}
    // Restarts the effect's time (an equal effect arrived).
    void restart() { m_elapsedTime = 0; }
    // The strength the stacking rule compares; 0 for kinds without one.
    virtual float value() const { return 0; }

    int m_type = kTypeNone;
    bool m_isCastOver = false;
    float m_elapsedTime = 0;

protected:
    bw::RefCounted* m_acceptor = nullptr;  // retained
};
