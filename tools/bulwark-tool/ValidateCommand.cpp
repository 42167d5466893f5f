// bulwark-tool validate [--data-dir DIR] [--level N] [--only levels|layouts]: checks the whole data
// set the game reads (every level with its map, paths and rounds; every screen and effect layout
// with the elements the code looks up). Prints each problem; exit 0 when there are none, 1 when
// there are, 2 for a bad argument.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "LayoutValidator.h"
#include "LevelValidator.h"
#include "ToolCommand.h"
#include "platform/Files.h"

namespace {

int validate(int argc, char** argv) {
    CLI::App cli{"check the game's data set"};
    cli.name("bulwark-tool validate");
    std::string dataDir;
    int only = 0;
    cli.add_option("--data-dir", dataDir, "folder searched before the built-in data folders");
    cli.add_option("--level", only, "check only this level (1 to 18)")->check(CLI::Range(1, 18));
    std::string part;
    cli.add_option("--only", part, "check only the levels or only the layouts")->check(CLI::IsMember({"levels", "layouts"}));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e) == 0 ? 0 : 2;
    }
    bw::Files files;
    files.prependSearchPath(dataDir);
    bw::Files::setCurrent(&files);

    bw::tool::ValidationReport report;
    if (part != "layouts") {
        auto enemies = bw::tool::LevelValidator::readEnemyTypes(files, report);
        bw::tool::LevelValidator levels(files, enemies, report);
        for (int level = 1; level <= 18; ++level)
            if (only == 0 || only == level) levels.check(level);
    }
    if (part != "levels" && only == 0) bw::tool::LayoutValidator(files, report).checkAll();

    bw::Files::setCurrent(nullptr);
    report.print(stdout);
    if (report.problemCount()) {
        std::printf("validate: %zu problem(s)\n", report.problemCount());
        return 1;
    }
    std::printf("validate: ok (%d checks)\n", report.checkCount());
    return 0;
}

const bw::tool::ToolCommand::Registrar registrar{"validate", "check the game's data set (levels, maps, rounds, layouts)", validate};

} // namespace
