// bulwark-tool version: prints the game's name and version.
#include <cstdio>

#include "ToolCommand.h"
#include "app/BuildInfo.h"

namespace {

const bw::tool::ToolCommand::Registrar registrar{
    "version", "print the game's version", [](int, char**) {
        std::printf("%s %s\n", bw::BuildInfo::name(), bw::BuildInfo::version());
        return 0;
    }};

} // namespace
