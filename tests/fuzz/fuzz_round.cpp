// Fuzz target: the round-file reader (every element an object of five typed keys).
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "battle/world/GAMERoundManage.h"
#include "platform/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (bw::Log::setLevel(bw::LogLevel::Off), true);
    (void)quiet;
    std::vector<bw::Rc<EnemyConfig>> configs;
    GAMERoundManage::parseRoundText(std::string_view(reinterpret_cast<const char*>(data), size), configs);
    return 0;
}
