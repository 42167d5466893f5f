/*
 * Supplies the game's name and version as fixed string literals.
 */
#include "app/BuildInfo.h"

namespace bw {

const char* BuildInfo::name() { return "Bulwark"; }
const char* BuildInfo::version() { return "0.1.0"; }

} // namespace bw
