// EffectArt: effect animation frames (see EffectArt.h). Every frame of one effect has the same
// square source, so a layout can swap frames on one sprite without moving it.
#include "EffectArt.h"

#include <cmath>
#include <cstdio>

#include "ArtOutput.h"
#include "IconArt.h"
#include "artkit/Painter.h"
#include "artkit/Palette.h"

namespace bw::art {

namespace {

// Paints the frames of the effects listed in effects(). describe() walks that table and registers
// one drawing callback per frame, and the callback picks a painter function by the effect's name.
// The painters share a convention: a square of side s, its centre c = s / 2, and a time t that
// sets growth, movement and fade, so a frame depends on its arguments and not on the frame drawn
// before. Random shapes restart from a constant seed in each call, which keeps their outline
// steady from frame to frame.
constexpr double kPi = 3.14159265358979323846;
using P = Palette;

// Advances the caller's seed by one linear congruential step and returns bits 16 to 30 scaled to
// 0..1, both ends included. The unsigned arithmetic wraps by definition, so the sequence is
// repeatable; adding, dropping or reordering a call shifts every later number drawn from the same
// seed.
double rnd(unsigned& seed) {
    seed = seed * 1103515245u + 12345u;
    return ((seed >> 16) & 0x7FFF) / 32767.0;
}

// Fire and plasma share the geometry; plasma changes the colours and the seed and leaves out the
// smoke. Paint order matters, since later layers cover earlier ones.
void explosion(cairo_t* cr, int s, double t, bool plasma) {
    Painter p(cr, 1);
    const double c = s / 2.0;
    // Ease-out growth: quick at first, then slowing. With 8 frames, t = 0.125 already gives about
    // 0.28 and t = 0.5 about 0.82.
    const double grow = 1.0 - std::pow(1.0 - t, 2.5);
    // Full strength up to t = 0.35, then a straight fall to 0 at t = 1; t = 0.5 gives about 0.77.
    const double fade = t < 0.35 ? 1.0 : std::max(0.0, 1.0 - (t - 0.35) / 0.65);
    const Color outer = plasma ? P::energyViolet : P::fire3;
    const Color mid = plasma ? P::energy : P::fire2;
    const Color core = plasma ? P::white : P::fire1;
    // smoke puffs first (fire only), then the fireball, then sparks
    unsigned seed = plasma ? 7u : 3u;
    if (!plasma) {
        for (int i = 0; i < 7; ++i) {
            // A puff takes three numbers in a fixed order: angle, distance, then radius. As the
            // seed restarts per frame, puff i keeps its angle and simply drifts outwards with
            // grow.
            const double a = 2 * kPi * rnd(seed), d = c * 0.5 * grow * (0.5 + rnd(seed));
            p.flat(Shapes::circle(c + d * std::cos(a), c + d * std::sin(a), c * 0.28 * grow * (0.7 + rnd(seed))),
                   P::stoneDark.withAlpha(0.45 * fade * std::min(1.0, t * 3)));
        }
    }
    p.glow(c, c, c * (0.45 + 0.55 * grow), outer.withAlpha(0.85 * fade));
    std::vector<Point> ball;
    // Uneven fireball: 18 corners whose radius varies between 0.8 and 1.1 of the base, so at most
    // 0.62 * 1.1 = 0.68 of c and well inside the square.
    for (int i = 0; i < 18; ++i) {
        const double a = 2 * kPi * i / 18;
        const double r = c * 0.62 * grow * (0.8 + 0.3 * rnd(seed));
        ball.emplace_back(c + r * std::cos(a), c + r * std::sin(a));
    }
    p.flat(Shapes::polygon(ball), mid.withAlpha(0.9 * fade));
    // The hot core shrinks from 0.5 c towards 0.2 c while the ball around it grows.
    p.glow(c, c, c * 0.5 * (1.0 - 0.6 * t), core.withAlpha(fade));
    for (int i = 0; i < 10; ++i) {
        // Sparks sit 36 degrees apart and the jitter is at most 0.4 rad, about 23 degrees, so
        // neighbours never swap places.
        const double a = 2 * kPi * i / 10 + rnd(seed) * 0.4;
        const double d = c * (0.25 + 0.7 * grow);
        p.flat(Shapes::circle(c + d * std::cos(a), c + d * std::sin(a), 2.5 * (1.0 - t) + 0.5), core.withAlpha(fade));
    }
}

void spark(cairo_t* cr, int s, double t, Color color) {
    Painter p(cr, 1);
    const double c = s / 2.0;
    const double fade = 1.0 - t;
    p.glow(c, c, c * (0.5 + 0.4 * t), color.withAlpha(0.8 * fade));
    for (int i = 0; i < 6; ++i) {
        const double a = 2 * kPi * i / 6 + 0.3;
        // The rays fly outwards while getting shorter: 0.15 c to 0.5 c at t = 0, 0.275 c to about
        // 0.54 c at t = 0.25, and both ends meet at 0.65 c when t = 1.
        const double r0 = c * 0.15 + c * 0.5 * t, r1 = r0 + c * 0.35 * (1 - t);
        p.stroke([=](cairo_t* k) { cairo_move_to(k, c + r0 * std::cos(a), c + r0 * std::sin(a)); cairo_line_to(k, c + r1 * std::cos(a), c + r1 * std::sin(a)); },
                 P::white.withAlpha(fade), 2.0);
    }
    p.flat(Shapes::circle(c, c, c * 0.18 * fade), P::white.withAlpha(fade));
}

void rising(cairo_t* cr, int s, double t, const std::string& symbol, Color color) {
    // Symbols rising and fading inside a ring that widens (level-up, heal, repair).
    Painter p(cr, 1);
    const double c = s / 2.0;
    const double fade = t < 0.6 ? 1.0 : 1.0 - (t - 0.6) / 0.4;
    p.stroke(Shapes::ellipse(c, c + s * 0.25, s * (0.2 + 0.22 * t), s * (0.08 + 0.08 * t)), color.withAlpha(0.85 * fade), 3);
    p.glow(c, c + s * 0.2, s * 0.35, color.withAlpha(0.35 * fade));
    for (int i = 0; i < 3; ++i) {
        // The three symbols are a third of a cycle apart and wrap to the bottom after reaching the
        // top; at t = 0.5 the phases are 0.5, 0.83 and 0.17.
        const double phase = std::fmod(t + i / 3.0, 1.0);
        const double x = c + (i - 1) * s * 0.22;
        const double y = c + s * 0.25 - phase * s * 0.55;
        // IconArt::draw is given no opacity here, so the icon goes into a group that is then
        // painted with the wanted alpha. Push and pop must stay paired within one pass of the
        // loop.
        cairo_push_group(cr);
        // The comparison counts as 1 or 0, which makes the middle symbol 0.28 s wide against 0.22
        // s.
        IconArt::draw(cr, symbol, x, y, s * (0.22 + 0.06 * (i == 1)));
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, fade * (1.0 - phase * 0.6));
    }
}

void swirl(cairo_t* cr, int s, double t) {
    // Gold-absorb: a golden vortex pulling coins in, looping.
    Painter p(cr, 1);
    const double c = s / 2.0;
    for (int arm = 0; arm < 3; ++arm) {
        auto spiral = [=](cairo_t* k) {
            for (int i = 0; i <= 40; ++i) {
                const double u = i / 40.0;
                // One unit of t is a full turn of the arms, so t = 1 would repeat t = 0 and the
                // animation closes without a jump.
                const double a = 2 * kPi * (arm / 3.0 + t) + u * 4.0;
                const double r = c * (0.9 - 0.8 * u);
                if (i == 0) cairo_move_to(k, c + r * std::cos(a), c + r * 0.6 * std::sin(a));
                else cairo_line_to(k, c + r * std::cos(a), c + r * 0.6 * std::sin(a));
            }
        };
        p.stroke(spiral, P::uiGold.withAlpha(0.55), 4);
    }
    p.glow(c, c, c * 0.4, P::fire1.withAlpha(0.7));
    for (int i = 0; i < 4; ++i) {
        // Coins are a quarter cycle apart and restart at the rim: coin 3 at t = 0.25 has u = 0 and
        // radius 0.85 c. At t = 1 each u would be back at its starting value, which keeps the loop
        // seamless.
        const double u = std::fmod(t + i / 4.0, 1.0);
        const double a = 2 * kPi * (i / 4.0) + u * 3.0;
        const double r = c * (0.85 - 0.75 * u);
        IconArt::draw(cr, "coin", c + r * std::cos(a), c + r * 0.6 * std::sin(a), s * 0.14 * (1.0 - 0.5 * u));
    }
}

void blast(cairo_t* cr, int s, double t) {
    // Full-screen clear: a white-hot flash and a red ring racing outwards.
    Painter p(cr, 1);
    const double c = s / 2.0;
    const double r = c * (0.1 + 0.88 * t);
    // Falls slowly at first (0.75 at t = 0.5), so the ring outlasts the flash, which fades
    // linearly.
    const double fade = 1.0 - t * t;
    p.glow(c, c, c * (0.3 + 0.7 * t), P::fire1.withAlpha(0.7 * (1.0 - t)));
    p.stroke(Shapes::circle(c, c, r), P::fire3.withAlpha(0.85 * fade), 10 * (1.0 - t) + 3);
    p.stroke(Shapes::circle(c, c, r * 0.82), P::fire1.withAlpha(0.6 * fade), 4);
    for (int i = 0; i < 12; ++i) {
        const double a = 2 * kPi * i / 12;
        p.flat(Shapes::star(c + r * std::cos(a), c + r * std::sin(a), 9 * (1.0 - t) + 2, 3, 4), P::white.withAlpha(fade));
    }
}

void timeVortex(cairo_t* cr, int s, double t) {
    // Time machine: a clock face spun backwards inside an energy vortex.
    Painter p(cr, 1);
    const double c = s / 2.0;
    // Fades in over the first quarter, holds, and fades out over the last fifth: of 10 frames, the
    // first has 0.4 and the third is already at full strength.
    const double fade = t < 0.8 ? std::min(1.0, t * 4) : 1.0 - (t - 0.8) / 0.2;
    p.glow(c, c, c, P::energyViolet.withAlpha(0.45 * fade));
    for (int i = 0; i < 4; ++i)
        p.stroke(Shapes::circle(c, c, c * (0.35 + 0.15 * i + 0.1 * std::fmod(t * 3 + i * 0.25, 1.0))),
                 P::energy.withAlpha(0.5 * fade), 3);
    // The clock is composed opaque and faded as a whole; fading its parts one by one would let the
    // face show through the hands.
    cairo_push_group(cr);
    p.solid(Shapes::circle(c, c, c * 0.32), P::panel, 2.5);
    p.stroke(Shapes::circle(c, c, c * 0.32), P::brass, 4);
    for (int i = 0; i < 12; ++i) {
        const double a = 2 * kPi * i / 12;
        p.flat(Shapes::circle(c + c * 0.26 * std::cos(a), c + c * 0.26 * std::sin(a), 2.5), P::text);
    }
    // Two turns over the effect. Angle 0 points up because x uses sin and y uses minus cos; the
    // negative sign runs the hand anticlockwise. The short hand turns at a sixth of this rate,
    // ending 120 degrees back.
    const double hand = -2 * kPi * t * 2; // turning back
    p.stroke([=](cairo_t* k) { cairo_move_to(k, c, c); cairo_line_to(k, c + c * 0.24 * std::sin(hand), c - c * 0.24 * std::cos(hand)); }, P::uiGold, 4);
    p.stroke([=](cairo_t* k) { cairo_move_to(k, c, c); cairo_line_to(k, c + c * 0.15 * std::sin(hand / 6), c - c * 0.15 * std::cos(hand / 6)); }, P::text, 5);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, fade);
}

void deathSplash(cairo_t* cr, int s, double t) {
    Painter p(cr, 1);
    const double c = s / 2.0;
    const double fade = t < 0.4 ? 1.0 : 1.0 - (t - 0.4) / 0.6;
    // Growth ends at t = 0.625 with r = 0.9 c; from there the splash just fades.
    const double r = c * (0.3 + 0.6 * std::min(1.0, t * 1.6));
    p.glow(c, c, r * 1.3, P::glow.withAlpha(0.6 * fade));
    unsigned seed = 5;
    std::vector<Point> blob;
    for (int i = 0; i < 14; ++i) {
        const double a = 2 * kPi * i / 14, j = 0.7 + 0.45 * rnd(seed);
        blob.emplace_back(c + std::cos(a) * r * j * 0.8, c + std::sin(a) * r * j * 0.6);
    }
    p.flat(Shapes::polygon(blob), P::glow.withAlpha(0.75 * fade));
    for (int i = 0; i < 9; ++i) {
        // Continues the blob's random sequence, so changing the number of blob corners also moves
        // the droplets.
        const double a = 2 * kPi * rnd(seed), d = r * (1.0 + 0.5 * t);
        p.flat(Shapes::circle(c + d * std::cos(a), c + d * 0.7 * std::sin(a), c * 0.06 * (1.1 - t)), P::glowBright.withAlpha(fade));
    }
}

} // namespace

// Built on the first call and shared afterwards. The name serves both as part of the image name
// and as the key in describe(); a row whose name has no branch there gets frames with nothing
// drawn.
const std::vector<EffectArt::Effect>& EffectArt::effects() {
    static const std::vector<Effect> all = {
        {"red_explode", 8, 128},   {"blue_explode", 8, 128}, {"jiqiang_daji", 4, 48}, {"jiguang_daji", 4, 64},
        {"level_up", 8, 128},      {"jia_xue", 6, 96},       {"xiu_li", 6, 96},      {"xijin", 8, 176},
        {"quan_ping", 8, 256},     {"time_machine", 10, 256}, {"enemy_dead", 6, 96}};
    return all;
}

void EffectArt::describe(ArtOutput& out) {
    SpriteSheetBuilder& s = out.sheet("images/pictures3");
    for (const Effect& e : effects()) {
        for (int f = 1; f <= e.frames; ++f) {
            char name[80];
            std::snprintf(name, sizeof name, "images/fx_%s_%d.png", e.name.c_str(), f);
            // Runs from 1 / frames to exactly 1, so for 8 frames 0.125 to 1; the painters reach
            // their end state in the last frame.
            const double t = static_cast<double>(f) / e.frames;
            const std::string n = e.name;
            const int size = e.size;
            // Captures copies, so the callback holds no reference to the loop's locals.
            s.add(name, size, size, [n, size, t, f, e](cairo_t* cr) {
                if (n == "red_explode") explosion(cr, size, t, false);
                else if (n == "blue_explode") explosion(cr, size, t, true);
                else if (n == "jiqiang_daji") spark(cr, size, t, P::fire2);
                else if (n == "jiguang_daji") spark(cr, size, t, P::energy);
                else if (n == "level_up") rising(cr, size, t, "arrow_up", P::uiGold);
                else if (n == "jia_xue") rising(cr, size, t, "plus", P::good);
                else if (n == "xiu_li") rising(cr, size, t, "gear", P::energy);
                else if (n == "xijin") swirl(cr, size, (f - 1.0) / e.frames);
                else if (n == "quan_ping") blast(cr, size, t);
                else if (n == "time_machine") timeVortex(cr, size, t);
                else if (n == "enemy_dead") deathSplash(cr, size, t);
            }, false);
        }
    }
}

} // namespace bw::art
