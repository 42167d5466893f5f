// Goldens: whether a test run should rewrite its expected images instead of comparing with them.
// Only BULWARK_UPDATE_GOLDENS=1 asks for it; unset, empty, 0 or anything else compares.
#pragma once

#include <cstdlib>
#include <cstring>

namespace bw::test {

inline bool goldensUpdateWanted(const char* value) { return value && std::strcmp(value, "1") == 0; }
inline bool goldensUpdateWanted() { return goldensUpdateWanted(std::getenv("BULWARK_UPDATE_GOLDENS")); }

} // namespace bw::test
