// Feeds arbitrary bytes to the property-list reader (XML, or binary after its "bplist00" mark),
// and writes back whatever it accepts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Log.h"
#include "platform/Plist.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bw::Log::setLevel(bw::LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto value = bw::Plist::fromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    if (value) {
        // What was read must be writable and read back to the same value.
        auto xml = bw::Plist::toXml(*value);
        if (xml && value->type() != bw::Variant::Type::None) {
            auto again = bw::Plist::fromXml(*xml);
            if (!again || !(*again == *value)) __builtin_trap();
        }
    }
    return 0;
}
