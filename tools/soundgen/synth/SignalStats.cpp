// SignalStats: level and spectrum measurements.
#include "synth/SignalStats.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace bw::sound {
namespace {

// Measures level in the time domain and spectral balance through an FFT. Both measure and
// bandEnergyFraction get their frequency figures from powerSpectrum, which windows stretches of
// the buffer, transforms them with fft and adds up the power per bin. activeSeconds calls measure
// for the peak and so pays for the full analysis. Nothing is kept between calls.
constexpr std::size_t kFftSize = 2048;

// In-place radix-2 transform without scaling. The size must be a power of two, since both stages
// work by halving or doubling it.
void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // Bit-reversal reordering: j counts upwards from the top bit, so for n = 8 the indices 1, 2, 3
    // pair with 4, 2, 6. Swapping only when i < j keeps a pair from being swapped back.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Merges transforms of length len / 2 into transforms of length len, with w turning one step
    // further around the unit circle for each k.
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * 3.14159265358979323846 / static_cast<double>(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0, 0.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k];
                const auto v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

// Power spectrum (kFftSize / 2 bins) summed over Hann-windowed frames of the channel mix.
// Long buffers are sampled at up to 64 frames spread evenly.
std::vector<double> powerSpectrum(const AudioBuffer& buffer) {
    std::vector<double> power(kFftSize / 2, 0.0);
    const std::size_t n = buffer.frames();
    if (n == 0) return power;
    // 4096 frames give (4096 - 2048) / 1024 + 1 = 3 windows, 1024 apart, so they overlap by half.
    // Past the cap of 64 the stride grows instead.
    const std::size_t frames = n <= kFftSize ? 1 : std::min<std::size_t>(64, (n - kFftSize) / (kFftSize / 2) + 1);
    const std::size_t stride = frames > 1 ? (n - kFftSize) / (frames - 1) : 0;
    std::vector<std::complex<double>> bins(kFftSize);
    for (std::size_t f = 0; f < frames; ++f) {
        const std::size_t start = f * stride;
        for (std::size_t i = 0; i < kFftSize; ++i) {
            double v = 0.0;
            // A buffer shorter than one window is padded with zeros.
            if (start + i < n)
                for (int ch = 0; ch < buffer.channels(); ++ch) v += buffer.at(ch, start + i);
            // Tapering the ends towards zero limits the leakage of strong tones into distant bins.
            const double w = 0.5 - 0.5 * std::cos(2.0 * 3.14159265358979323846 * static_cast<double>(i) / kFftSize);
            bins[i] = {v * w, 0.0};
        }
        fft(bins);
        // The input is real, so the upper half of the bins mirrors the lower and is left out.
        for (std::size_t k = 0; k < kFftSize / 2; ++k) power[k] += std::norm(bins[k]);
    }
    return power;
}

}  // namespace

// The floor of 1e-9 makes silence read as -180 dB instead of minus infinity.
double SignalStats::toDb(double linear) { return 20.0 * std::log10(std::max(linear, 1e-9)); }

SignalStats SignalStats::measure(const AudioBuffer& buffer) {
    SignalStats s;
    const std::size_t n = buffer.frames();
    if (n == 0) return s;
    const int chs = buffer.channels();
    double sum = 0.0;
    std::vector<double> frameEnergy(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        double e = 0.0;
        for (int ch = 0; ch < chs; ++ch) {
            const double v = buffer.at(ch, i);
            s.peak = std::max(s.peak, std::fabs(v));
            e += v * v;
        }
        // Averaged over channels, so the same signal in two channels measures as loud as in one.
        frameEnergy[i] = e / chs;
        sum += frameEnergy[i];
    }
    s.rms = std::sqrt(sum / static_cast<double>(n));
    const std::size_t window = static_cast<std::size_t>(0.4 * kSampleRate);
    if (n <= window) {
        s.loudRms = s.rms;
    } else {
        // Slides the window one frame at a time, adding the entering energy and dropping the
        // leaving one, rather than summing each window afresh.
        double acc = 0.0;
        for (std::size_t i = 0; i < window; ++i) acc += frameEnergy[i];
        double best = acc;
        for (std::size_t i = window; i < n; ++i) {
            acc += frameEnergy[i] - frameEnergy[i - window];
            best = std::max(best, acc);
        }
        // Running subtraction can leave a tiny negative sum, which must not reach the square root.
        s.loudRms = std::sqrt(std::max(best, 0.0) / static_cast<double>(window));
    }
    std::size_t crossings = 0;
    const float* c0 = buffer.channel(0);
    for (std::size_t i = 1; i < n; ++i)
        if ((c0[i - 1] < 0.0f) != (c0[i] < 0.0f)) ++crossings;
    s.zeroCrossingRate = static_cast<double>(crossings) / buffer.seconds();
    const auto power = powerSpectrum(buffer);
    double total = 0.0, weighted = 0.0;
    // Bin 0 holds the constant offset, not a tone, and is left out of the totals.
    for (std::size_t k = 1; k < power.size(); ++k) {
        const double hz = static_cast<double>(k) * kSampleRate / kFftSize;
        total += power[k];
        weighted += power[k] * hz;
    }
    s.centroidHz = total > 0.0 ? weighted / total : 0.0;
    return s;
}

double SignalStats::bandEnergyFraction(const AudioBuffer& buffer, double loHz, double hiHz) {
    const auto power = powerSpectrum(buffer);
    double total = 0.0, band = 0.0;
    for (std::size_t k = 1; k < power.size(); ++k) {
        const double hz = static_cast<double>(k) * kSampleRate / kFftSize;
        total += power[k];
        if (hz >= loHz && hz < hiHz) band += power[k];
    }
    return total > 0.0 ? band / total : 0.0;
}

// Scans backwards from the end and stops at the first sample above the threshold. In a silent
// buffer the threshold is 0 and no sample exceeds it, so the result is 0.
double SignalStats::activeSeconds(const AudioBuffer& buffer, double fraction) {
    const double threshold = measure(buffer).peak * fraction;
    for (std::size_t i = buffer.frames(); i-- > 0;)
        for (int ch = 0; ch < buffer.channels(); ++ch)
            if (std::fabs(buffer.at(ch, i)) > threshold) return static_cast<double>(i + 1) / kSampleRate;
    return 0.0;
}

}  // namespace bw::sound
