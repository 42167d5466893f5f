// Feeds arbitrary bytes to the reader of the tutorial's files (GAMEHelpFile), the one the game
// and the validator use: the trigger list ("help/helpSystem.json") when the first byte is even, a
// help file ("help/help%d.json") when it is odd. What it keeps must hold what the game relies on.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "guidance/GAMEHelpFile.h"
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
    if (size == 0) return 0;
    const bool triggers = data[0] % 2 == 0;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (triggers) {
        std::vector<GAMEHelpTrigger> list;
        GAMEHelpFile::parseTriggers(text, list);
        for (const auto& t : list) {
            check(t.id >= 1 && t.id <= GAMEHelpFile::kMaxHelpId);  // one bit each in the finished int
            check(!t.trigEventName.empty());
        }
        return 0;
    }
    std::vector<GAMEHelpStep> steps;
    std::string why;
    const bool ok = GAMEHelpFile::parseHelp(text, steps, &why);
    check(ok != steps.empty());
    check(ok || !why.empty());
    for (size_t i = 0; i < steps.size(); ++i) {
        check(!steps[i].endEventName.empty());  // every kept step can end
        check(i == 0 || !steps[i].startEventName.empty());
        check(!steps[i].textBg.hasScale || steps[i].textBg.scale > 0);
        check(!steps[i].role.hasScale || steps[i].role.scale > 0);
    }
    return 0;
}
