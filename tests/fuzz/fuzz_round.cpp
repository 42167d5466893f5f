// Feeds arbitrary bytes to the JSON reading path round files go through: the shared reader and
// its typed getters over each spawn record, as the round reader takes id, health, speed, time and
// path. A record is either refused as a whole or gives finite numbers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/GAMEJsonReader.h"
#include "platform/Log.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bw::Log::setLevel(bw::LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    rapidjson::Document doc;
    if (!GAMEJsonReader::parse(text, doc, "round file GetParseError %d\n")) return 0;
    check(GAMEJsonReader::nestingDepth(text) <= GAMEJsonReader::kMaxDepth);
    if (!doc.IsArray()) return 0;
    for (const auto& spawn : doc.GetArray()) {
        GAMEJsonReader in(spawn);
        const int id = in.getInt("id");
        const float health = in.getFloat("health");
        const float speed = in.getFloat("speed");
        const float time = in.getFloat("time");
        const int path = in.getInt("path");
        if (!in.ok()) {
            check(!in.failure().empty());
            continue;
        }
        check(std::isfinite(health) && std::isfinite(speed) && std::isfinite(time));
        (void)id;
        (void)path;
    }
    return 0;
}
