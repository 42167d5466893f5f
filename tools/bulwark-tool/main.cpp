// bulwark-tool entry: picks the subcommand named by the first argument.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ToolCommand.h"
#include "platform/Log.h"

namespace bw::tool {

// The list is a function-local static, built on first use, so registrars that run during static
// initialization in other source files find it ready whatever order those files initialize in.
std::vector<ToolCommand>& ToolCommand::all() {
    static std::vector<ToolCommand> commands;
    return commands;
}

ToolCommand::Registrar::Registrar(std::string name, std::string summary, Run run) {
    all().push_back({std::move(name), std::move(summary), std::move(run)});
}

} // namespace bw::tool

namespace {

void printUsage(FILE* out) {
    // Sorts a copy by name, because registration order across source files is unspecified and the
    // shared list should stay as it is.
    auto commands = bw::tool::ToolCommand::all();
    std::sort(commands.begin(), commands.end(), [](auto& a, auto& b) { return a.name < b.name; });
    std::fprintf(out, "usage: bulwark-tool COMMAND [ARGS...]\n\ncommands:\n");
    for (const auto& c : commands) std::fprintf(out, "  %-16s %s\n", c.name.c_str(), c.summary.c_str());
    std::fprintf(out, "\n'bulwark-tool COMMAND --help' describes one command.\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        printUsage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    bw::Log::setLevel(bw::LogLevel::Warn);
    for (const auto& c : bw::tool::ToolCommand::all()) {
        // Shifting by one makes the command's name its own argv[0]: 'bulwark-tool validate --level
        // 3' has argc 4 here and reaches the command with argc 3.
        if (c.name == argv[1]) return c.run(argc - 1, argv + 1);
    }
    std::fprintf(stderr, "bulwark-tool: unknown command '%s'\n", argv[1]);
    printUsage(stderr);
    return 2;
}
