// Feeds arbitrary bytes to the keys file reader; whatever it accepts must leave a table where
// every key gives exactly the action whose keys list it, and a refusal must say why and leave the
// defaults.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/KeyTable.h"
#include "platform/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bw::Log::setLevel(bw::LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    bw::KeyTable table;
    std::string reason;
    if (!table.parse(text, reason)) {
        if (reason.empty()) __builtin_trap();
        const bw::KeyTable defaults;
        for (bw::InputAction a : bw::KeyTable::actions())
            if (table.keysOf(a) != defaults.keysOf(a)) __builtin_trap();
        return 0;
    }
    for (bw::InputAction a : bw::KeyTable::actions())
        for (int key : table.keysOf(a))
            if (table.actionOf(key) != a) __builtin_trap();
    (void)table.keyNames(bw::InputAction::Pause);
    return 0;
}
