// bulwark-tool validate [--data-dir DIR] [--level N] [--only levels|layouts|help|languages]: checks
// the whole data set the game reads (every level with its map, paths and rounds; every screen and
// effect layout with the elements the code looks up; the tutorial's trigger list and help files;
// every text in every language fitting where it is shown). Prints
// each problem, a line per family checked ("validate: help: ok (N checks)") and a last line for
// all; exit 0 when there are no problems, 1 when there are, 2 for a bad argument.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "HelpValidator.h"
#include "LanguageValidator.h"
#include "LayoutValidator.h"
#include "LevelValidator.h"
#include "ToolCommand.h"
#include "app/CommandLine.h"
#include "platform/Files.h"

namespace {

struct ValidateOptions {
    std::string dataDir;
    int only = 0;  // a level, or 0 for all
    std::string part;
};

// The command line, all of it.
void declare(CLI::App& cmd, ValidateOptions& o) {
    cmd.add_option("--data-dir", o.dataDir, "folder searched before the built-in data folders");
    bw::cli::wholeIn(cmd.add_option("--level", o.only, "check only this level"), 1, 18);
    cmd.add_option("--only", o.part, "check only the levels, the layouts, the help files or the languages")
        ->check(CLI::IsMember({"levels", "layouts", "help", "languages"}));
}

int validate(const ValidateOptions& o) {
    const std::string& dataDir = o.dataDir;
    const int only = o.only;
    const std::string& part = o.part;
    bw::Files files;
    files.prependSearchPath(dataDir);
    bw::Files::setCurrent(&files);

    bw::tool::ValidationReport report;
    std::vector<std::string> summary;
    // Each family's own figures, for its line.
    auto family = [&](const char* name, auto&& check) {
        const int checksBefore = report.checkCount();
        const size_t problemsBefore = report.problemCount();
        check();
        const size_t problems = report.problemCount() - problemsBefore;
        char line[128];
        if (problems) std::snprintf(line, sizeof line, "validate: %s: %zu problem(s)", name, problems);
        else std::snprintf(line, sizeof line, "validate: %s: ok (%d checks)", name, report.checkCount() - checksBefore);
        summary.push_back(line);
    };
    std::map<int, std::string> enemies;
    const bool all = part.empty() && only == 0;
    if (part.empty() || part == "levels" || part == "help") enemies = bw::tool::LevelValidator::readEnemyTypes(files, report);
    if (part.empty() || part == "levels") {
        family("levels", [&] {
            bw::tool::LevelValidator levels(files, enemies, report);
            for (int level = 1; level <= 18; ++level)
                if (only == 0 || only == level) levels.check(level);
        });
    }
    if ((part.empty() && only == 0) || part == "layouts") family("layouts", [&] { bw::tool::LayoutValidator(files, report).checkAll(); });
    if (all || part == "help") family("help", [&] { bw::tool::HelpValidator(files, enemies, report).checkAll(); });
    std::vector<std::string> englishOnly;
    if (all || part == "languages") {
        family("languages", [&] {
            bw::tool::LanguageValidator languages(files, report);
            languages.checkAll();
            englishOnly = languages.englishOnly();
        });
    }

    bw::Files::setCurrent(nullptr);
    report.print(stdout);
    for (const auto& line : englishOnly) std::printf("note: not translated yet: %s\n", line.c_str());
    for (const auto& line : summary) std::printf("%s\n", line.c_str());
    if (report.problemCount()) {
        std::printf("validate: %zu problem(s)\n", report.problemCount());
        return 1;
    }
    std::printf("validate: ok (%d checks)\n", report.checkCount());
    return 0;
}

const bw::tool::ToolCommand::Registrar registrar{"validate", "check the game's data set (levels, maps, rounds, layouts, help files)",
                                                 bw::tool::ToolCommand::withOptions(declare, validate)};

} // namespace
