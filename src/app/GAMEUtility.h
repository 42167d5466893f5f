// GAMEUtility: small stateless helpers every subsystem shares: finding a named element below a
// node, wall-clock seconds, the seeded random generator, bit flags in an int, a calendar-day
// difference for once-a-day features, "{x,y,z}" text parsing, and playing a layout's timeline
// as a one-shot or looping effect.
#pragma once

#include <ctime>
#include <string>

#include "platform/Geometry.h"
#include "platform/RefCounted.h"

namespace bw {
class ActionRunner;
class Node;
}

class GAMEUtility {
public:
    // Depth-first, pre-order: the root itself, then each child in child-list order.
    static bw::Node* seekNodeByName(bw::Node* root, const std::string& name);
    static int getTimeSecondsNow();
    // low..high inclusive from the C library's 48-bit generator; high below low yields low.
    static int RandomInt(int low, int high);
    // The colour of a price: the interface's gold while the player can pay it, red while not.
    static bw::Color3 priceColor(bool affordable) { return affordable ? bw::Color3{0xf2, 0xc1, 0x4e} : bw::Color3{0xe8, 0x4a, 0x3c}; }
    // True only where hypot(a - b) > r as well: the margin is far wider than the rounding of
    // hypot and of the float differences, so near the boundary it says false and the exact test
    // decides. Hot loops use it to skip most hypot calls without changing one answer.
    static bool clearlyFartherThan(bw::Vec2 a, bw::Vec2 b, float r) {
        const double dx = double(a.x) - double(b.x), dy = double(a.y) - double(b.y);
        return dx * dx + dy * dy > double(r) * double(r) * 1.0001;
    }
    static void seedRandom(long seed);
    static void setBit(int& value, unsigned bit, bool on);
    static int getBit(int value, unsigned bit);
    // Calendar days between `t` and now (every year counted as 365 days), never negative.
    static int compereToToday(int t);
    static int compereToDay(int t, std::time_t now);
    static bw::Vec3 Vec3FromString(const std::string& text);
    // Loads the layout `file`, gives it `runner` (when not null) as its action runner, and plays
    // its timeline from frame 0 (looping if asked). A one-shot removes its node, with clean-up, at
    // the last frame. Returns the node, not attached; null when the file does not load.
    static bw::Rc<bw::Node> runCommonActionTimeLine(const std::string& file, bool loop,
                                                    bw::ActionRunner* runner = nullptr);
};
