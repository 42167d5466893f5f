// Save store costs: a verified write (value and digest in one commit) as the frame thread pays for
// it, with its 99th percentile as a counter; a verified read (two lookups and a digest); the digest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>
#include <unistd.h>

#include "data/GAMESaveManage.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace {

// A save store in a fresh temporary folder for one benchmark.
class ScratchStore {
public:
    ScratchStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bulwark-bench-XXXXXX").string();
        m_dir = ::mkdtemp(pattern.data()) ? pattern : std::string();
        m_files.setWritableDir(m_dir);
        bw::Files::setCurrent(&m_files);
        bw::Log::setLevel(bw::LogLevel::Warn);
    }
    ~ScratchStore() {
        GAMESaveManage::deleteInstance();
        bw::Files::setCurrent(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    GAMESaveManage& save() { return *GAMESaveManage::getInstance(); }

private:
    std::string m_dir;
    bw::Files m_files;
};

// Frame-thread cost of one verified write. The mean hides the occasional slow commit (a sync or a
// checkpoint) that makes a frame late, so the 99th percentile and the worst write are reported too.
void BM_VerifiedWrite(benchmark::State& state) {
    ScratchStore store;
    int n = 0;
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(store.save().setSaveValue(SAVE_ID_GOLDS, ++n, true));
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.counters["max_us"] = micros.back();
}
BENCHMARK(BM_VerifiedWrite)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_VerifiedRead(benchmark::State& state) {
    ScratchStore store;
    store.save().setSaveValue(SAVE_ID_GOLDS, 12345, true);
    for (auto _ : state) benchmark::DoNotOptimize(store.save().getSaveValue(SAVE_ID_GOLDS, 0, true));
}
BENCHMARK(BM_VerifiedRead)->Unit(benchmark::kMicrosecond);

void BM_Digest(benchmark::State& state) {
    const std::string message = "bw.golds12345";
    for (auto _ : state) benchmark::DoNotOptimize(GAMESaveManage::getSHA1Code(message));
}
BENCHMARK(BM_Digest);

} // namespace
