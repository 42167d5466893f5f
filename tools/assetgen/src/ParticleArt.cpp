// ParticleArt: emitter plists and textures (see ParticleArt.h).
#include "ParticleArt.h"

#include <cmath>
#include <map>

#include "ArtOutput.h"
#include "artkit/Color.h"
#include "artkit/Painter.h"
#include "artkit/Palette.h"
#include "artkit/PlistText.h"

namespace bw::art {

namespace {

// Turns a table of particle settings into property-list text and draws the white pictures those
// particles use. describe is the way in: it writes one plist per table row, then the textures. The
// two halves are tied together only by texture path, so a renamed picture needs the same new path
// in its table rows.
constexpr double kPi = 3.14159265358979323846;
using P = Palette;

// Rows in emitters() fill this struct by position. Most neighbours are plain doubles, so a field
// inserted or moved here without the same change in each row would shift values silently instead
// of failing to compile.
struct Emitter {
    std::string file;
    std::string texture;
    double maxParticles, duration, emissionRate, life, lifeVar, speed, speedVar, angle, angleVar;
    double gravityX, gravityY, startSize, startSizeVar, finishSize, posVarX, posVarY;
    Color startColor, finishColor;
    double startAlphaVar;
    bool additive;
    double rotationStart, rotationEnd;
};

// Maps one table row to the plist keys. Values without a field in Emitter are written as
// constants, so the start alpha is the only colour component that can vary between particles.
std::string emitterText(const Emitter& e) {
    // Keys in alphabetical order, numbers as reals except the counts and the emitter type.
    std::map<std::string, double> reals = {
        {"angle", e.angle},
        {"angleVariance", e.angleVar},
        {"duration", e.duration},
        {"emissionRate", e.emissionRate},
        {"finishColorAlpha", e.finishColor.a},
        {"finishColorBlue", e.finishColor.b},
        {"finishColorGreen", e.finishColor.g},
        {"finishColorRed", e.finishColor.r},
        {"finishColorVarianceAlpha", 0},
        {"finishColorVarianceBlue", 0},
        {"finishColorVarianceGreen", 0},
        {"finishColorVarianceRed", 0},
        {"finishParticleSize", e.finishSize},
        {"finishParticleSizeVariance", 0},
        {"gravityx", e.gravityX},
        {"gravityy", e.gravityY},
        {"particleLifespan", e.life},
        {"particleLifespanVariance", e.lifeVar},
        {"radialAccelVariance", 0},
        {"radialAcceleration", 0},
        {"rotationEnd", e.rotationEnd},
        {"rotationEndVariance", 0},
        {"rotationStart", e.rotationStart},
        {"rotationStartVariance", 0},
        {"sourcePositionVariancex", e.posVarX},
        {"sourcePositionVariancey", e.posVarY},
        {"sourcePositionx", 0},
        {"sourcePositiony", 0},
        {"speed", e.speed},
        {"speedVariance", e.speedVar},
        {"startColorAlpha", e.startColor.a},
        {"startColorBlue", e.startColor.b},
        {"startColorGreen", e.startColor.g},
        {"startColorRed", e.startColor.r},
        {"startColorVarianceAlpha", e.startAlphaVar},
        {"startColorVarianceBlue", 0},
        {"startColorVarianceGreen", 0},
        {"startColorVarianceRed", 0},
        {"startParticleSize", e.startSize},
        {"startParticleSizeVariance", e.startSizeVar},
        {"tangentialAccelVariance", 0},
        {"tangentialAcceleration", 0},
    };
    PlistText doc;
    doc.beginDict();
    bool wroteExtras = false;
    auto extras = [&] {
        doc.key("blendAdditive");
        doc.boolean(e.additive);
        doc.key("blendFuncDestination");
        doc.integer(e.additive ? 1 : 771); // GL_ONE or GL_ONE_MINUS_SRC_ALPHA
        doc.key("blendFuncSource");
        doc.integer(1); // GL_ONE: textures and particle colours are premultiplied
        wroteExtras = true;
    };
    for (const auto& [k, v] : reals) {
        // The three blend keys are not reals, so they cannot sit in the map. They go in once,
        // before the first key that sorts after "blend", which is "duration"; the flag stops them
        // from being repeated for the later keys.
        if (!wroteExtras && k > "blend") extras();
        if (k == "emissionRate") {
            doc.key("emitterType");
            doc.integer(0);
        }
        doc.key(k);
        doc.real(v);
        if (k == "gravityy") {
            doc.key("maxParticles");
            // The cast drops any fraction, so 60.9 would be written as 60.
            doc.integer(static_cast<long long>(e.maxParticles));
        }
    }
    doc.key("textureFileName");
    doc.string(e.texture);
    doc.endDict();
    return doc.finish();
}

// The particle limits in these rows cover what the rates can keep alive. A continuous row needs
// about rate times longest life: the mist has 40 * (1.8 + 0.4) = 88 against a limit of 90. A burst
// needs rate times duration: the gold stars have 120 * 0.5 = 60, exactly the limit. Raise the
// limit along with the rate or life.
const std::vector<Emitter>& emitters() {
    static const std::vector<Emitter> all = {
        // Flame jet: emits straight up; the flame turret turns the emitter to its aim. Reaches ~75 px.
        {"particles/particle_fire.plist", "particles/particle_fire.png", 140, -1, 220, 0.42, 0.08, 170, 25, 90, 9,
         0, 0, 18, 6, 46, 3, 3, P::fire1.withAlpha(0.95), P::fire4.withAlpha(0.0), 0.05, true, 0, 0},
        // Slowing device: a cold mist cloud about 75 px around the device.
        {"particles/particle_smoke.plist", "particles/particle_smoke.png", 90, -1, 40, 1.8, 0.4, 18, 10, 90, 180,
         0, 6, 70, 20, 120, 45, 30, P::frostPale.withAlpha(0.55), P::frost.withAlpha(0.0), 0.1, false, 0, 40},
        // Victory corners: a short burst of gold stars.
        {"particles/particle_stars.plist", "particles/particle_star.png", 60, 0.5, 120, 1.1, 0.3, 260, 80, 60, 25,
         0, -320, 30, 10, 12, 10, 10, P::uiGold, P::fire1.withAlpha(0.0), 0.0, true, 0, 360},
        // Defeat: dark smoke rising.
        {"particles/particle_defeat_smoke.plist", "particles/particle_smoke.png", 60, -1, 18, 2.6, 0.5, 40, 15, 90, 20,
         0, 10, 80, 20, 180, 160, 10, P::stoneDark.withAlpha(0.7), P::panel.withAlpha(0.0), 0.1, false, 0, 30},
        // Defeat: shards of glass falling.
        {"particles/particle_glass.plist", "particles/particle_glass.png", 50, 0.4, 120, 1.4, 0.3, 200, 80, 90, 50,
         0, -600, 18, 8, 14, 40, 10, P::frostPale.withAlpha(0.9), P::frost.withAlpha(0.0), 0.0, false, 0, 540},
    };
    return all;
}

void softBlob(cairo_t* cr, int s, double hardness) {
    const double c = s / 2.0;
    cairo_pattern_t* pat = cairo_pattern_create_radial(c, c, 0, c, c, c);
    cairo_pattern_add_color_stop_rgba(pat, 0.0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(pat, hardness, 1, 1, 1, 0.6);
    cairo_pattern_add_color_stop_rgba(pat, 1.0, 1, 1, 1, 0);
    cairo_set_source(cr, pat);
    cairo_paint(cr);
    cairo_pattern_destroy(pat);
}

} // namespace

void ParticleArt::describe(ArtOutput& out) {
    for (const auto& e : emitters()) out.text(e.file, emitterText(e));
    // Textures are white so the emitter colours tint them.
    out.image("particles/particle_fire.png", 32, 32, [](cairo_t* cr) { softBlob(cr, 32, 0.35); });
    // Both the slowing mist and the defeat smoke use this texture, so a change here shows in both.
    out.image("particles/particle_smoke.png", 64, 64, [](cairo_t* cr) {
        for (int i = 0; i < 5; ++i) {
            const double a = 2 * kPi * i / 5;
            cairo_save(cr);
            // Puts a 32 px blob's centre 9 px from the middle of the tile. The farthest rim is
            // then 9 + 16 = 25 px out, inside the 32 px half width, so the puff is not cut off at
            // the border.
            cairo_translate(cr, 32 + 9 * std::cos(a) - 16, 32 + 9 * std::sin(a) - 16);
            // softBlob sets its own source and alpha, so the blob is drawn into a group first and
            // the group is then painted at 0.55. Five overlapping blobs add up to about 0.63 alpha
            // in the middle.
            cairo_push_group(cr);
            softBlob(cr, 32, 0.2);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, 0.55);
            cairo_restore(cr);
        }
    });
    out.image("particles/particle_star.png", 32, 32, [](cairo_t* cr) {
        Painter p(cr, 1);
        p.glow(16, 16, 15, P::white.withAlpha(0.6));
        p.flat(Shapes::star(16, 16, 14, 5, 5), P::white);
    });
    out.image("particles/particle_glass.png", 24, 24, [](cairo_t* cr) {
        Painter p(cr, 1);
        p.flat(Shapes::polygon({{4, 20}, {12, 2}, {20, 14}}), P::white.withAlpha(0.85));
        p.stroke(Shapes::polygon({{4, 20}, {12, 2}, {20, 14}}), P::white, 1);
    });
}

} // namespace bw::art
