// TurretArt: the twelve colony turrets (kinds 7 to 18) and everything their attacks show. Writes
// one sheet per kind ("images/turret/t%03d"), holding the 18 sector frames of each level for kinds
// that turn (rotating about the base centre) with their muzzle-flash twins, the level frames of
// the kinds that stand still, projectiles, pulses, beam and arcs; the standalone pictures
// "images/turret_t%03d.png" and the turret icons in the shared sheet. Frame names are in
// docs/art-names.md.
#pragma once

#include <cairo.h>
#include <string>

namespace bw::art {

class ArtOutput;

class TurretArt {
public:
    static constexpr int kFirstKind = 7;
    static constexpr int kLastKind = 18;
    static constexpr int kFrameSize = 100; // two pixels per game pixel; the game fits it to one tile

    static void describe(ArtOutput& out);

    // Kinds whose barrels turn towards the target (18 sector frames per level).
    static bool turns(int kind);
    // Icon frame name in the shared sheet ("iconName" of attr/turret.json).
    static std::string iconName(int kind);

    // The turret at `level` aimed at `angle` (degrees, counter-clockwise, 0 = right), on a
    // kFrameSize square with the base centre in the middle. `part` 0 whole, 1 body only, 2 top only.
    static void draw(cairo_t* cr, int kind, int level, double angle, bool shot, double unit, int part = 0);
};

} // namespace bw::art
