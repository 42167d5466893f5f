// ToolCommand: the registry of bulwark-tool's subcommands. Each command lives in its own .cpp and
// registers itself with a static ToolCommand::Registrar; main.cpp dispatches on the first argument.
// A command gets argv with its own name first, parses the rest itself and returns the exit code
// (0 success, 1 a negative answer such as failed validation, 2 a bad argument or unreadable input).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bw::tool {

struct ToolCommand {
    using Run = std::function<int(int argc, char** argv)>;

    std::string name;
    std::string summary;
    Run run;

    static std::vector<ToolCommand>& all();

    struct Registrar {
        Registrar(std::string name, std::string summary, Run run);
    };
};

} // namespace bw::tool
