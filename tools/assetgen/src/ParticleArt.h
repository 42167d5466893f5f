// ParticleArt: particle emitters as XML property lists ("particles/particle_fire.plist" for the
// flame turret, "particles/particle_smoke.plist" for the slowing device, and the victory and
// defeat effects) with their soft textures. Keys are described in docs/particle-format.md.
#pragma once


namespace bw::art {

class ArtOutput;

class ParticleArt {
public:
    static void describe(ArtOutput& out);
};

} // namespace bw::art
