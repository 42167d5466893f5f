// AudioBuffer: storage and mixing helpers for the sound generator.
#include "synth/AudioBuffer.h"

#include <algorithm>
#include <cmath>

namespace bw::sound {

// Keeps each channel in its own vector, all of equal length, and edits samples in place. The
// constructor makes at least one channel, while a default-constructed buffer has none. Mixing adds
// to what is already there and grows the buffer on demand, so notes may overlap and arrive in any
// order. The loop helpers need the material past the loop point still present, and cut it off when
// done.
AudioBuffer::AudioBuffer(int channels, std::size_t frames)
    : data_(static_cast<std::size_t>(std::max(channels, 1)), std::vector<float>(frames, 0.0f)) {}

// Rounds to the nearest frame, so 0.5 s gives 22050; a negative length gives an empty buffer.
AudioBuffer AudioBuffer::forSeconds(int channels, double seconds) {
    return AudioBuffer(channels, static_cast<std::size_t>(std::lround(std::max(seconds, 0.0) * kSampleRate)));
}

void AudioBuffer::resize(std::size_t frames) {
    for (auto& ch : data_) ch.resize(frames, 0.0f);
}

void AudioBuffer::mix(const AudioBuffer& other, std::size_t offset, float gain) {
    if (other.frames() == 0) return;
    // Growing can move the samples, so channel pointers are fetched only after this.
    if (offset + other.frames() > frames()) resize(offset + other.frames());
    const std::size_t n = other.frames();
    for (int ch = 0; ch < channels(); ++ch) {
        float* dst = channel(ch) + offset;
        if (other.channels() == channels()) {
            const float* src = other.channel(ch);
            for (std::size_t i = 0; i < n; ++i) dst[i] += gain * src[i];
        } else if (other.channels() == 1) {
            const float* src = other.channel(0);
            for (std::size_t i = 0; i < n; ++i) dst[i] += gain * src[i];
        } else {
            // Down-mix: average every source channel.
            const float g = gain / static_cast<float>(other.channels());
            for (int sc = 0; sc < other.channels(); ++sc) {
                const float* src = other.channel(sc);
                for (std::size_t i = 0; i < n; ++i) dst[i] += g * src[i];
            }
        }
    }
}

void AudioBuffer::mixPanned(const AudioBuffer& mono, std::size_t offset, float gain, float pan) {
    // A mono target has no sides, so `pan` is ignored here.
    if (channels() < 2) {
        mix(mono, offset, gain);
        return;
    }
    if (mono.frames() == 0) return;
    if (offset + mono.frames() > frames()) resize(offset + mono.frames());
    // Maps pan -1..+1 to an angle of 0 to 90 degrees. Pan 0 gives 45 degrees and a factor of 1 on
    // both sides; pan +1 gives 0 on the left and about 1.41 on the right.
    const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * 0.25 * 3.14159265358979323846;
    // Equal power, scaled so that the centre keeps unity gain on each side.
    const float gl = gain * static_cast<float>(std::cos(angle) * std::sqrt(2.0));
    const float gr = gain * static_cast<float>(std::sin(angle) * std::sqrt(2.0));
    const float* src = mono.channel(0);
    float* l = channel(0) + offset;
    float* r = channel(1) + offset;
    for (std::size_t i = 0; i < mono.frames(); ++i) {
        l[i] += gl * src[i];
        r[i] += gr * src[i];
    }
}

void AudioBuffer::applyGain(float gain) {
    for (auto& ch : data_)
        for (float& s : ch) s *= gain;
}

void AudioBuffer::wrapTail(std::size_t loopFrames) {
    if (loopFrames == 0) return;
    for (auto& ch : data_) {
        // The modulo lets a tail longer than the loop wrap several times: with 100 loop frames,
        // frame 250 is added to frame 50.
        for (std::size_t i = loopFrames; i < ch.size(); ++i) ch[i % loopFrames] += ch[i];
        ch.resize(loopFrames, 0.0f);
    }
}

void AudioBuffer::crossfadeLoop(std::size_t loopFrames, std::size_t fadeFrames) {
    if (loopFrames == 0) return;
    if (frames() < loopFrames + fadeFrames) resize(loopFrames + fadeFrames);
    // Without this clamp a fade longer than the loop would write into the overrun it is still
    // reading.
    fadeFrames = std::min(fadeFrames, loopFrames);
    for (auto& ch : data_) {
        for (std::size_t i = 0; i < fadeFrames; ++i) {
            // At the first frame theta is near 0, so the start is almost entirely the overrun,
            // which is what naturally follows the loop's last frame. The weights then shift to the
            // original start, their squares always summing to 1.
            const double theta = 1.5707963267948966 * (static_cast<double>(i) + 0.5) / static_cast<double>(fadeFrames);
            ch[i] = static_cast<float>(std::sin(theta) * ch[i] + std::cos(theta) * ch[loopFrames + i]);
        }
        ch.resize(loopFrames);
    }
}

// The first frame becomes exactly 0; with n = 4 the factors are 0, 0.25, 0.5 and 0.75.
void AudioBuffer::fadeIn(std::size_t n) {
    n = std::min(n, frames());
    for (auto& ch : data_)
        for (std::size_t i = 0; i < n; ++i) ch[i] *= static_cast<float>(i) / static_cast<float>(n);
}

void AudioBuffer::fadeOut(std::size_t n) {
    n = std::min(n, frames());
    const std::size_t total = frames();
    // Counts back from the end, so the last frame is the one that reaches exactly 0.
    for (auto& ch : data_)
        for (std::size_t i = 0; i < n; ++i) ch[total - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

}  // namespace bw::sound
