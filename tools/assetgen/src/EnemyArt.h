// EnemyArt: the swarm. For each enemy kind (14 to 28, 41, 43) a walk cycle of four frames and a
// death of six frames in each of the four directions the game plays (right, up, left, down), in
// the shared sheets, plus a standalone picture per kind. Brood carriers carry sacs, flyers have
// wings, immune kinds wear heat plates, insulated bands or resin shells. Names in docs/art-names.md.
#pragma once

#include <cairo.h>
#include <string>
#include <vector>

namespace bw::art {

class ArtOutput;

class EnemyArt {
public:
    static constexpr int kWalkFrames = 4;
    static constexpr int kDeathFrames = 6;

    static const std::vector<int>& kinds();
    static const std::vector<std::string>& directions(); // "right", "up", "left", "down"
    // The sheet (without extension) that holds the kind's frames.
    static std::string sheetOf(int kind);

    // Walk frame `frame` (0..3) or death frame (0..5) facing `heading` degrees (0 right, 90 up).
    static void draw(cairo_t* cr, int kind, double heading, bool dying, int frame);

    static void describe(ArtOutput& out);
};

} // namespace bw::art
