// bulwark-tool entry: one CLI11 subcommand per registered command (ToolCommand.h).
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "ToolCommand.h"
#include "app/BuildInfo.h"
#include "app/CommandLine.h"
#include "platform/Log.h"

namespace bw::tool {

// The list is a function-local static, built on first use, so registrars that run during static
// initialization in other source files find it ready whatever order those files initialize in.
std::vector<ToolCommand>& ToolCommand::all() {
    static std::vector<ToolCommand> commands;
    return commands;
}

ToolCommand::Registrar::Registrar(std::string name, std::string summary, Setup setup) {
    all().push_back({std::move(name), std::move(summary), std::move(setup)});
}

} // namespace bw::tool

int main(int argc, char** argv) {
    const std::string version = std::string(bw::BuildInfo::name()) + " " + bw::BuildInfo::version();
    CLI::App cli{"Checks, inspects and plays Bulwark's game data: levels, maps, layouts, saves, battles."};
    cli.name("bulwark-tool");  // not argv[0]: the help text (and the man page made from it) names the command
    bw::cli::addVersion(cli, version);
    cli.require_subcommand(1);
    cli.footer("'bulwark-tool COMMAND --help' describes one command.");

    auto commands = bw::tool::ToolCommand::all();
    std::sort(commands.begin(), commands.end(), [](auto& a, auto& b) { return a.name < b.name; });
    // A mistyped command is named as such (CLI11 would only say that one is required).
    const bool named = argc > 1 && argv[1][0] != '-';
    if (named && std::none_of(commands.begin(), commands.end(), [&](auto& c) { return c.name == argv[1]; })) {
        std::fprintf(stderr, "bulwark-tool: '%s' is not a command (bulwark-tool --help lists them)\n", argv[1]);
        return 2;
    }
    std::vector<std::pair<CLI::App*, bw::tool::ToolCommand::Run>> runs;
    for (const auto& c : commands) {
        CLI::App* sub = cli.add_subcommand(c.name, c.summary);
        bw::cli::addVersion(*sub, version);
        // Only the command asked for declares its options: the others cannot be parsed in this
        // run, and the tool's own help lists them by name and summary alone.
        if (!named || c.name == argv[1]) runs.emplace_back(sub, c.setup(*sub));
    }
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return bw::cli::finish(cli, e);
    }
    bw::Log::setLevel(bw::LogLevel::Warn);
    for (auto& [sub, run] : runs)
        if (sub->parsed()) return run();
    return 2;  // require_subcommand makes this unreachable
}
