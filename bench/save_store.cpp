// Save store costs: a verified write (value and digest in one synced commit), a verified read
// (two lookups and a digest), and the digest alone.
#include <benchmark/benchmark.h>

#include <filesystem>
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

void BM_VerifiedWrite(benchmark::State& state) {
    ScratchStore store;
    int n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(store.save().setSaveValue(SAVE_ID_GOLDS, ++n, true));
}
BENCHMARK(BM_VerifiedWrite)->Unit(benchmark::kMicrosecond);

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
