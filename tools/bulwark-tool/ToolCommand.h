// ToolCommand: the registry of bulwark-tool's subcommands. Each command lives in its own .cpp and
// registers itself with a static ToolCommand::Registrar: its name, a one-line summary and a setup
// function. main.cpp makes a CLI11 subcommand for each and calls setup, which declares all of the
// command's options on it (in one place, at the top of the command's file) and returns the function
// that runs the command once they are parsed. Usage errors never reach the command: CLI11 reports
// them in one line with exit code 2 (app/CommandLine.h).
// Exit codes: 0 success, 1 a negative answer such as failed validation, 2 a bad argument or
// unreadable input.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace bw::tool {

struct ToolCommand {
    using Run = std::function<int()>;
    using Setup = std::function<Run(CLI::App& command)>;

    std::string name;
    std::string summary;
    Setup setup;

    static std::vector<ToolCommand>& all();

    struct Registrar {
        Registrar(std::string name, std::string summary, Setup setup);
    };

    // The usual setup: the command's options in a struct, filled by declare (which puts every
    // option on the subcommand) and read by run.
    template <class Options>
    static Setup withOptions(void (*declare)(CLI::App&, Options&), int (*run)(const Options&)) {
        return [declare, run](CLI::App& command) -> Run {
            auto options = std::make_shared<Options>();
            declare(command, *options);
            return [options, run] { return run(*options); };
        };
    }
};

} // namespace bw::tool
