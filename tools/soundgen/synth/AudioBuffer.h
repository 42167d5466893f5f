// AudioBuffer: planar float audio at the generator's fixed sample rate, mono or stereo.
// Holds samples and does the sample-level chores (mixing with pan, gain, folding a loop's
// tail onto its head). Knows nothing of synthesis, files or loudness targets.
#pragma once

#include <cstddef>
#include <vector>

namespace bw::sound {

constexpr int kSampleRate = 44100;

class AudioBuffer {
public:
    AudioBuffer() = default;
    AudioBuffer(int channels, std::size_t frames);
    static AudioBuffer forSeconds(int channels, double seconds);

    int channels() const { return static_cast<int>(data_.size()); }
    std::size_t frames() const { return data_.empty() ? 0 : data_[0].size(); }
    double seconds() const { return static_cast<double>(frames()) / kSampleRate; }

    float* channel(int ch) { return data_[static_cast<std::size_t>(ch)].data(); }
    const float* channel(int ch) const { return data_[static_cast<std::size_t>(ch)].data(); }
    float& at(int ch, std::size_t frame) { return data_[static_cast<std::size_t>(ch)][frame]; }
    float at(int ch, std::size_t frame) const { return data_[static_cast<std::size_t>(ch)][frame]; }

    // Grows with silence or cuts; frames past the end are lost.
    void resize(std::size_t frames);
    // Adds `other` starting at `offset`, growing this buffer when needed. Mono into stereo
    // is spread to both sides; stereo into mono is averaged.
    void mix(const AudioBuffer& other, std::size_t offset = 0, float gain = 1.0f);
    // Adds a mono buffer to a stereo one with an equal-power pan (-1 left .. +1 right).
    void mixPanned(const AudioBuffer& mono, std::size_t offset, float gain, float pan);
    void applyGain(float gain);
    // Folds everything past `loopFrames` back onto the start and cuts there, so a loop's
    // release and reverb tails sound at the top of the next pass and the join is seamless.
    void wrapTail(std::size_t loopFrames);
    // Makes a steady sound (noise, a drone) loop: the buffer must run `fadeFrames` past
    // `loopFrames`; that overrun is cross-faded (equal power) into the start, then cut.
    void crossfadeLoop(std::size_t loopFrames, std::size_t fadeFrames);
    // Short linear ramps at the edges; used where a one-shot must start or end at silence.
    void fadeIn(std::size_t frames);
    void fadeOut(std::size_t frames);

private:
    std::vector<std::vector<float>> data_;
};

}  // namespace bw::sound
