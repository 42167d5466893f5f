// MonkeyPlayer: a seeded random player for soak runs (bulwark --monkey SEED). Each frame it may
// start or continue one gesture on whatever screen is running: a tap on a visible, enabled
// widget it finds in the scene, a click or a drag anywhere over the window (the framed area
// around the view included), a two-finger touch, or the back key. It knows no screen by name,
// so it plays every screen the game has. The same seed gives the same gestures on the same game.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "platform/Geometry.h"

namespace bw {
class Node;
class Stage;
}

class MonkeyPlayer {
public:
    explicit MonkeyPlayer(uint64_t seed);

    // Posts this frame's input, if any, to the stage.
    void step(bw::Stage& stage);
    long gestures() const { return m_gestures; }

private:
    enum class Kind { None, Tap, Drag, TwoFingers };

    void begin(bw::Stage& stage);
    bw::Vec2 anywhere(const bw::Stage& stage);
    int range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    float real(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(m_rng); }
    static void collectTargets(bw::Node* node, std::vector<bw::Node*>& out);

    std::mt19937_64 m_rng;
    Kind m_kind = Kind::None;
    int m_framesLeft = 0;  // of the current gesture, or of the pause before the next
    bw::Vec2 m_at, m_to, m_second;
    long m_gestures = 0;
};
