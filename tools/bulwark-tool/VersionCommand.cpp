// bulwark-tool version: prints the game's name and version.
#include <cstdio>

#include "ToolCommand.h"
#include "app/CommandLine.h"
#include "app/BuildInfo.h"

namespace {

// Kept beside --version for the scripts that call it.
const bw::tool::ToolCommand::Registrar registrar{"version", "print the game's version (as --version does)",
                                                 [](CLI::App&) -> bw::tool::ToolCommand::Run {
                                                     return [] {
                                                         std::printf("%s %s\n", bw::BuildInfo::name(),
                                                                     bw::BuildInfo::version());
                                                         return 0;
                                                     };
                                                 }};

} // namespace
