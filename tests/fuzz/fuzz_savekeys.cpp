// Feeds arbitrary bytes to the save-key file ("xml/save.xml") loader.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_set>

#include "data/GAMESaveManage.h"
#include "platform/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bw::Log::setLevel(bw::LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto keys = GAMESaveManage::parseKeyTable(std::string_view(reinterpret_cast<const char*>(data), size));
    // Whatever the file says, no two slots may share a key or a digest key.
    std::unordered_set<std::string> used;
    for (const auto& key : keys) {
        if (key.empty()) continue;
        if (!used.insert(key).second) __builtin_trap();
    }
    for (const auto& key : keys) {
        if (!key.empty() && used.count(key + "_verify")) __builtin_trap();
    }
    return 0;
}
