// GAMEKillPopups: the gold a kill pays, shown where the enemy fell as a coin and a number that
// rise and fade. Kills close together (a splash, a line of enemies) add to the pop-up already
// rising there instead of printing their own on top of it, so numbers never overlap. Runs on the
// battle clock: pop-ups stop with the battle while it is paused.
#pragma once

#include <vector>

#include "platform/Geometry.h"
#include "platform/RefCounted.h"

namespace bw {
class Node;
class TextLabel;
}

class GAMEKillPopups {
public:
    // A kill whose pop-up would come this near (map units, across and up) to one still on screen
    // adds to it: a pop-up is about this wide and high.
    static constexpr float kMergeWidth = 96.0f;
    static constexpr float kMergeHeight = 28.0f;
    static constexpr float kRiseSeconds = 0.6f;
    static constexpr float kFadeSeconds = 0.35f;
    static constexpr float kRise = 26.0f;

    explicit GAMEKillPopups(bw::Node& map) : m_map(map) {}
    // Shows `gold` at map point `at` (drawn at depth `z` on the map).
    void show(bw::Vec2 at, int gold, int z);
    // The pop-ups on screen now and what each shows.
    size_t liveCount() const;
    int amountNear(bw::Vec2 at) const;

private:
    struct Popup {
        bw::Rc<bw::Node> node;
        bw::TextLabel* label = nullptr;
        bw::Vec2 origin;
        int gold = 0;
    };
    void start(Popup& p);
    static bool overlaps(const Popup& p, bw::Vec2 at);
    void dropFinished();

    bw::Node& m_map;
    std::vector<Popup> m_popups;
};
