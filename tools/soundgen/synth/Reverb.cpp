// Reverb: parallel damped combs into series all-passes.
#include "synth/Reverb.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace bw::sound {
namespace {

// Builds a stereo room sound from a mono or stereo buffer. For each side, Reverb::process() feeds
// a quiet mix of the input to the Comb lines in parallel, whose decaying echoes are summed, then
// passes the sum through the AllPass lines in series, which smear the echoes closer together. The
// result is added to the dry signal. Each line is a ring buffer that must not be empty, since its
// size is the modulus.
struct Comb {
    std::vector<float> line;
    std::size_t pos = 0;
    float store = 0.0f;
    float process(float in, float feedback, float damp) {
        const float out = line[pos];
        store = out * (1.0f - damp) + store * damp;
        // The low-passed value goes back in, not the raw one, so highs fade faster than lows with
        // each pass.
        line[pos] = in + store * feedback;
        pos = (pos + 1) % line.size();
        return out;
    }
};

struct AllPass {
    std::vector<float> line;
    std::size_t pos = 0;
    float process(float in) {
        const float buffered = line[pos];
        const float out = buffered - in;
        line[pos] = in + buffered * 0.5f;
        pos = (pos + 1) % line.size();
        return out;
    }
};

// Classic tunings at 44.1 kHz; the right side is offset by a stereo spread.
constexpr std::array<int, 8> kCombs = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int, 4> kAllPasses = {556, 441, 341, 225};
constexpr int kSpread = 23;

}  // namespace

Reverb::Reverb(double roomSize, double damping, double wet, double dry)
    : roomSize_(std::clamp(roomSize, 0.0, 1.0)), damping_(std::clamp(damping, 0.0, 1.0)),
      wet_(std::max(wet, 0.0)), dry_(std::max(dry, 0.0)) {}

AudioBuffer Reverb::process(const AudioBuffer& in, double tailSeconds) const {
    const std::size_t tail = static_cast<std::size_t>(std::lround(std::max(tailSeconds, 0.0) * kSampleRate));
    // The extra frames get zero input, so the lines can ring out after the source ends.
    const std::size_t n = in.frames() + tail;
    AudioBuffer out(2, n);
    // Ranges from 0.7 to 0.98; staying below 1 is what makes the echoes decay.
    const float feedback = static_cast<float>(0.7 + 0.28 * roomSize_);
    const float damp = static_cast<float>(damping_ * 0.4);
    // Input gain keeps eight summed combs in range.
    const float inputGain = 0.015f;
    for (int side = 0; side < 2; ++side) {
        std::vector<Comb> combs;
        std::vector<AllPass> allPasses;
        // Fresh lines for each side keep the two apart; the first comb is 1116 frames on the left
        // and 1139 on the right.
        for (int len : kCombs) combs.push_back({std::vector<float>(static_cast<std::size_t>(len + side * kSpread), 0.0f)});
        for (int len : kAllPasses)
            allPasses.push_back({std::vector<float>(static_cast<std::size_t>(len + side * kSpread), 0.0f)});
        // A mono source gives channel 0 to both sides, which then differ only through their line
        // lengths.
        const int srcCh = std::min(side, in.channels() - 1);
        float* dst = out.channel(side);
        for (std::size_t i = 0; i < n; ++i) {
            const float x = i < in.frames() ? in.at(srcCh, i) : 0.0f;
            // A stereo source feeds each side mostly from its own channel.
            const float other = in.channels() > 1 && i < in.frames() ? in.at(1 - srcCh, i) : x;
            const float feed = (0.75f * x + 0.25f * other) * inputGain;
            float acc = 0.0f;
            for (auto& c : combs) acc += c.process(feed, feedback, damp);
            for (auto& a : allPasses) acc = a.process(acc);
            dst[i] = static_cast<float>(dry_ * x + wet_ * acc);
        }
    }
    return out;
}

}  // namespace bw::sound
