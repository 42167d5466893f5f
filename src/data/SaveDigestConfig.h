// SaveDigestConfig: the two words mixed into every save-store digest. Every build uses this one
// definition. They make casual edits of the save file detectable; they are not a secret and give
// no protection against anyone who reads the program. Never change them once a game has been
// saved: every verified slot already stored would then read back as its default.
#pragma once

#include <string_view>

struct SaveDigestConfig {
    static constexpr std::string_view constantA = "bastion";
    static constexpr std::string_view saltB = "watchtower";
};

static_assert(SaveDigestConfig::constantA.size() == 7, "the digest constant is 7 bytes");
static_assert(SaveDigestConfig::saltB.size() == 10, "the digest salt is 10 bytes");
