// Feeds arbitrary bytes as the store configuration ("config/store.json") to the rate system's
// reader: it answers a link or nothing, never crashes, and only ever a string the file held.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "guidance/GAMERateSystem.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

std::string g_dir;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bw::Log::setLevel(bw::LogLevel::Off);
    g_dir = (std::filesystem::temp_directory_path() / "bulwark-fuzz-store-XXXXXX").string();
    if (!::mkdtemp(g_dir.data())) std::abort();
    std::filesystem::create_directories(g_dir + "/config");
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(g_dir, ignored);
    });
    auto* files = new bw::Files();
    files->setSearchPaths({g_dir});
    files->setWritableDir(g_dir + "/saves");
    bw::Files::setCurrent(files);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(g_dir + "/" + GAMERateSystem::kStoreConfigFile, std::ios::binary | std::ios::trunc) << text;
    const std::string url = GAMERateSystem::storeUrl();
    check(url.size() <= size);
    check(GAMERateSystem::hasStorePage() == !url.empty());
    return 0;
}
