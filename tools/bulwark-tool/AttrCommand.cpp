// bulwark-tool attr: loads "attr/turret.json", "attr/item.json" and "attr/enemy.json" through the
// game's own loaders, checks that every id the game names has a record and nothing was refused,
// and prints the balance figures (damage per second, per gold paid, enemy health per gold).
// Saves go to a throw-away folder: the command never touches the player's progress.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "ToolCommand.h"
#include "app/CommandLine.h"
#include "data/GAMEDataEnemy.h"
#include "data/GAMEDataItem.h"
#include "data/GAMEDataTurret.h"
#include "data/GAMESaveManage.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace {

struct AttrOptions {
    // Left empty, the search paths Files starts with stay in force, because run() replaces them
    // only for a non-empty list.
    std::vector<std::string> dataDirs;
    bool quiet = false;
};

// The command line, all of it.
void declare(CLI::App& cmd, AttrOptions& o) {
    // One value per flag, so this vector option doesn't swallow the arguments that follow it;
    // several folders need the flag repeated.
    cmd.add_option("--data-dir", o.dataDirs, "replaces the data search paths (repeatable; searched in the order given)")
        ->allow_extra_args(false);
    cmd.add_flag("--quiet", o.quiet, "print only the problems");
    cmd.footer("Loads the three attribute files as the game does and prints one line per turret (price,\n"
               "damage per second and per gold paid at levels 1 to 3, range), item (prices) and enemy\n"
               "(health, speed, gold, health per gold, immunity). Exits 1 when an element is refused, an\n"
               "id repeats or an id the game uses has no record.");
}

// Shared by the log sink and the three print functions, so refused elements and missing records
// add to one count, which decides the exit code.
struct Problems {
    int count = 0;
    void report(const std::string& line) {
        ++count;
        std::printf("problem: %s\n", line.c_str());
    }
};

// The record check comes before the quiet test, so a quiet run still reports each missing turret
// and drops only the table.
void printTurrets(const GAMEDataTurret& turrets, bool quiet, Problems& problems) {
    if (!quiet) std::printf("turret  cost1/2/3        dps1/2/3         dps per gold paid     range1/2/3\n");
    for (int id = GAMEDataTurret::kFirstTurretId; id <= GAMEDataTurret::kLastTurretId; ++id) {
        const GAMETurretAttr* t = turrets.getTurretAttr(id);
        if (!t) {
            problems.report("turret " + std::to_string(id) + " has no record");
            continue;
        }
        if (quiet) continue;
        double dps[3], perGold[3];
        int paid = 0;
        for (int l = 1; l <= 3; ++l) {
            // Adds up the price of reaching level l, not just its last step: costs of 100, 80 and
            // 120 give 100, 180 and 300, so 30 damage per second at level 3 is 0.100 per gold.
            paid += t->buildCost(l);
            // attackSpeed is used as the time between shots, so a larger value means a lower rate.
            dps[l - 1] = t->damage(l) / t->attackSpeed(l);
            perGold[l - 1] = paid > 0 ? dps[l - 1] / paid : 0.0;
        }
        std::printf("%-7d %4d/%4d/%4d   %5.1f/%5.1f/%5.1f  %.3f/%.3f/%.3f   %.1f/%.1f/%.1f\n", id, t->buildCost1,
                    t->buildCost2, t->buildCost3, dps[0], dps[1], dps[2], perGold[0], perGold[1], perGold[2],
                    t->attackRange1, t->attackRange2, t->attackRange3);
    }
    if (!quiet)
        std::printf("highest damage rate %.1f, longest range %.1f tiles\n\n", turrets.getHighestDamageRate(),
                    turrets.getLongestRange());
}

void printItems(const GAMEDataItem& items, bool quiet, Problems& problems) {
    if (!quiet) std::printf("item  golds  gems  name\n");
    for (int id = GAMEDataItem::kFirstItemId; id <= GAMEDataItem::kLastItemId; ++id) {
        const GAMEItemAttr* a = items.getItemAttr(id);
        if (!a) {
            problems.report("item " + std::to_string(id) + " has no record");
            continue;
        }
        if (!quiet) std::printf("%-5d %5d %5d  %s\n", id, a->costGolds, a->costGems, a->name.c_str());
    }
    if (!quiet) std::printf("\n");
}

void printEnemies(const GAMEDataEnemy& enemies, bool quiet, Problems& problems) {
    std::vector<int> ids;
    // The expected ids are 14 to 28 plus 41 and 43, 17 in all. An id left out of this list is
    // neither checked nor printed.
    for (int id = 14; id <= 28; ++id) ids.push_back(id);
    ids.push_back(41);
    ids.push_back(43);
    if (!quiet) std::printf("enemy  type    health  speed  gold  health/gold  score  immune\n");
    for (int id : ids) {
        const GAMEEnemyAttr* e = enemies.getEnemyAttr(id);
        if (!e) {
            problems.report("enemy " + std::to_string(id) + " has no record");
            continue;
        }
        // An unknown type counts as a problem, but the row is still printed.
        if (e->type != "ground" && e->type != "fly") problems.report("enemy " + std::to_string(id) + " has type " + e->type);
        if (quiet) continue;
        // The cast keeps the fraction, so 50 health for 20 gold shows 2.5; a cost of zero or less
        // shows 0.0 instead of dividing. A negative immuneType means no immunity and prints as a
        // dash.
        std::printf("%-6d %-7s %6d %6.1f %5d %12.1f %6d  %s\n", id, e->type.c_str(), e->healthValue, e->speed,
                    e->costGold, e->costGold > 0 ? static_cast<double>(e->healthValue) / e->costGold : 0.0,
                    e->costScore, e->immuneType < 0 ? "-" : std::to_string(e->immuneType).c_str());
    }
}

int run(const AttrOptions& o) {
    const std::vector<std::string>& dataDirs = o.dataDirs;
    const bool quiet = o.quiet;
    std::string scratch = (std::filesystem::temp_directory_path() / "bulwark-attr-XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in place, so from here on scratch holds the real folder name.
    if (!::mkdtemp(scratch.data())) {
        std::fprintf(stderr, "bulwark-tool attr: cannot make a scratch folder\n");
        return 2;
    }
    bw::Files files;
    if (!dataDirs.empty()) files.setSearchPaths(dataDirs);
    files.setWritableDir(scratch);
    // The tables below are constructed without a path or a Files argument, so the current Files
    // must be set first.
    bw::Files::setCurrent(&files);

    Problems problems;
    // Installed before the tables are constructed, so warnings raised while loading count as
    // problems. Lines naming GAMESaveManage are left out. The lambda holds a reference to the
    // local problems, so it must be removed before run() returns.
    bw::Log::setSink([&](bw::LogLevel level, const std::string& line) {
        if (level >= bw::LogLevel::Warn && line.find("GAMESaveManage") == std::string::npos) problems.report(line);
    });
    bw::Log::setLevel(bw::LogLevel::Warn);
    {
        // The inner scope destroys the tables while the sink and the current Files are still in
        // place.
        GAMEDataEnemy enemies;
        GAMEDataTurret turrets;
        GAMEDataItem items;
        printTurrets(turrets, quiet, problems);
        printItems(items, quiet, problems);
        printEnemies(enemies, quiet, problems);
    }
    // Released before the sink, the current Files and the scratch folder are taken away below.
    GAMESaveManage::deleteInstance();
    bw::Log::setSink(nullptr);
    // files is a local, so the global pointer to it is cleared before it goes out of scope.
    bw::Files::setCurrent(nullptr);
    std::error_code ignored;
    // With the error_code overload, a failed clean-up neither throws nor changes the exit code.
    std::filesystem::remove_all(scratch, ignored);
    if (problems.count > 0) std::printf("%d problem(s)\n", problems.count);
    // 1 means problems in the data, while 2 above means the check could not start.
    return problems.count > 0 ? 1 : 0;
}

const bw::tool::ToolCommand::Registrar kRegistrar("attr", "check the attribute files and print balance figures",
                                                   bw::tool::ToolCommand::withOptions(declare, run));

} // namespace
