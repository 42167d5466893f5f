// GAMEUtility: small stateless helpers every subsystem shares: finding a named element below a
// node, wall-clock seconds, the seeded random generator, bit flags in an int, a calendar-day
// difference for once-a-day features, and "{x,y,z}" text parsing.
#pragma once

#include <ctime>
#include <string>

#include "platform/Geometry.h"

namespace bw {
class Node;
}

class GAMEUtility {
public:
    // Depth-first, pre-order: the root itself, then each child in child-list order.
    static bw::Node* seekNodeByName(bw::Node* root, const std::string& name);
    static int getTimeSecondsNow();
    // low..high inclusive from the C library's 48-bit generator; high below low yields low.
    static int RandomInt(int low, int high);
    static void seedRandom(long seed);
    static void setBit(int& value, unsigned bit, bool on);
    static int getBit(int value, unsigned bit);
    // Calendar days between `t` and now (every year counted as 365 days), never negative.
    static int compereToToday(int t);
    static int compereToDay(int t, std::time_t now);
    static bw::Vec3 Vec3FromString(const std::string& text);
};
