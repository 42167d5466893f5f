// bulwark-tool sim: plays one battle headless on the real game code (null renderer, null audio) as
// fast as the machine allows, optionally following a plan of player actions, and reports it: one
// line a round, then one JSON object. The same seed and plan give the same battle.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BattleBot.h"
#include "ToolCommand.h"
#include "guidance/GAMEHelpSystem.h"
#include "app/GAME.h"
#include "app/GameApplication.h"
#include "battle/turrets/GAMETurretRecord.h"
#include "battle/world/GAMEBattlePlan.h"
#include "battle/world/GAMEBattleSetup.h"
#include "battle/world/GAMERoundManage.h"
#include "battle/world/GAMEWorld.h"
#include "data/GAMEDataItem.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "data/GAMESaveManage.h"
#include "data/GAMEDataTurret.h"
#include "host/DesktopHost.h"
#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/GraphicsContext.h"
#include "platform/Log.h"
#include "platform/NullAudioEngine.h"
#include "platform/NullRenderer.h"
#include "platform/Scene.h"
#include "platform/Stage.h"
#include "screens/GAMELayerLoading.h"
#include "screens/GAMELayerPlay.h"

namespace {

const char* kUsage =
    "usage: bulwark-tool sim --level N --difficulty casual|tough|heroic [--seed S] [--plan FILE]\n"
    "       [--gold G] [--turrets 7,10,11] [--items 1,2] [--max-seconds S] [--save-dir DIR] [--data-dir DIR]\n"
    "       [--snapshot-at T] [--bot]\n"
    "usage: bulwark-tool sim --continue --save-dir DIR [--seed S] [--plan FILE] [--max-seconds S] [--data-dir DIR]\n"
    "\n"
    "Plays level N (1 to 18) headless and prints one line a round, then one JSON object with the\n"
    "outcome (won, lost, unfinished), counts and timings. --seed fixes every random draw (default:\n"
    "the time, printed). --plan lists timed player actions (docs/battle-plan.md). --gold sets the\n"
    "start gold; --turrets and --items set the loadout (default: the turrets a player who won every\n"
    "earlier level has, up to five, and no items). --max-seconds bounds the game-clock time (default\n"
    "7200). Without --save-dir the battle uses a scratch save folder, removed afterwards.\n"
    "A plan recorded by 'bulwark --record-plan' names its level, difficulty, seed and loadout on its\n"
    "header line; those are used for any of the options not given.\n"
    "--snapshot-at T saves the battle at game-clock second T into the save folder, as the pause\n"
    "menu's save button does, and ends the run there (outcome unfinished). --continue plays on from\n"
    "the snapshot in the save folder instead of a new battle: its level, difficulty and loadout come\n"
    "from the snapshot, and plan times count from the moment it goes on.\n"
    "--bot lets the reference player play the battle (with a plan, both act), and prints a line\n"
    "'bot: spent G built B upgraded U sold S supers F calls C refused R' before the JSON.\n";


int usageError(const std::string& message) {
    std::fprintf(stderr, "bulwark-tool sim: %s\n\n%s", message.c_str(), kUsage);
    return 2;
}

bool parseLong(const std::string& text, long long min, long long max, long long& out) {
    if (text.empty() || text.size() > 18) return false;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || v < min || v > max) return false;
    out = v;
    return true;
}

bool parseIdList(const std::string& text, int min, int max, std::vector<int>& out) {
    out.clear();
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        long long v = 0;
        if (!parseLong(piece, min, max, v)) return false;
        out.push_back(static_cast<int>(v));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return !out.empty();
}

struct SimOptions {
    int level = 0;  // 1 to 18
    int difficulty = -1;
    std::optional<long> seed;
    std::string planPath;
    std::optional<int> gold;
    std::optional<std::vector<int>> turrets;
    std::vector<int> items;
    double maxSeconds = 7200;
    std::string saveDir;
    std::vector<std::string> dataDirs;
    bool bot = false;
    std::optional<double> snapshotAt;
    bool continueSaved = false;
};

// Counts of one round, from the events the battle posts.
struct RoundCounts {
    int spawned = 0, killed = 0, escaped = 0;
};

// The scratch save folder of a run without --save-dir: the player's own saves are never touched.
struct ScratchFolder {
    std::string path;
    bool make() {
        std::string t = (std::filesystem::temp_directory_path() / "bulwark-sim-XXXXXX").string();
        if (!::mkdtemp(t.data())) return false;
        path = t;
        return true;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

// Every turret that stood on the map, in placement order.
std::string turretsJson(const GAMEWorld& world) {
    std::string out = "[";
    for (const auto& r : world.m_turretRecords) {
        char one[160];
        std::snprintf(one, sizeof one, "%s{\"kind\":%d,\"col\":%d,\"row\":%d,\"level\":%d,\"damage\":%lld,\"kills\":%d}",
                      out.size() > 1 ? "," : "", r->kind, r->col, r->row, r->level, r->damage, r->kills);
        out += one;
    }
    return out + "]";
}

// One entry per loadout item, unused ones included: uses spent in this battle and uses left.
std::string itemsJson(const GAMEWorld& world, const std::vector<int>& loadout) {
    std::string out = "[";
    std::vector<int> seen;
    for (int id : loadout) {
        if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
        seen.push_back(id);
        const auto used = world.itemUses().find(id);
        char one[96];
        std::snprintf(one, sizeof one, "%s{\"id\":%d,\"uses\":%d,\"stock\":%d}", out.size() > 1 ? "," : "", id,
                      used == world.itemUses().end() ? 0 : used->second, GAMEDataManager::_dataItem->getItemLeftUseTimes(id));
        out += one;
    }
    return out + "]";
}

int simulate(const SimOptions& o) {
    GAMEBattlePlan plan;
    if (!o.planPath.empty()) {
        bw::Files plain;
        std::optional<std::string> text = plain.readText(std::filesystem::absolute(o.planPath).string());  // relative to where it runs
        if (!text) return usageError("cannot read plan " + o.planPath);
        std::string error;
        if (!GAMEBattlePlan::parse(*text, plan, error)) return usageError("plan " + o.planPath + ", " + error);
    }

    ScratchFolder scratch;
    if (o.saveDir.empty() && !scratch.make()) {
        std::fprintf(stderr, "bulwark-tool sim: cannot make a scratch save folder\n");
        return 1;
    }
    // A scratch store goes with its folder: nothing in it is worth waiting for the disk.
    GAMESaveManage::setDurable(!o.saveDir.empty());
    bw::Files files;
    for (auto it = o.dataDirs.rbegin(); it != o.dataDirs.rend(); ++it) files.prependSearchPath(*it);
    files.setWritableDir(o.saveDir.empty() ? scratch.path : o.saveDir);
    bw::Files::setCurrent(&files);
    auto resolve = [](const std::string& n) { return bw::Files::current().fullPath(n); };
    auto graphics = std::make_unique<bw::GraphicsContext>(std::make_unique<bw::NullRenderer>(bw::NullRenderer::Pictures::SizesOnly), resolve);
    graphics->install();
    bw::Audio::install(std::make_unique<bw::NullAudioEngine>(resolve));
    bw::DesktopHost host;
    bw::HostBridge::setCurrent(&host);

    const long seed = o.seed ? *o.seed : static_cast<long>(std::time(nullptr));
    std::printf("seed %ld\n", seed);

    int exitCode = 0;
    std::vector<RoundCounts> rounds;
    int kills = 0, escapes = 0;
    {
        bw::Stage& stage = bw::Stage::instance();
        GameApplication app;
        // The battle is the only screen: no start screen, no prefetch of the main menu.
        app.applicationDidFinishLaunching(GameApplication::FirstScreen::None);
        // Simulated battles have no player to teach: the tutorial would pause them at its first step.
        GAMEHelpSystem::deleteInstance();
        GAMEDataLevel* level = GAMEDataManager::_dataLevel;
        // A continued battle's loadout is the item bar the snapshot brings back.
        auto loadout = [&o]() { return o.continueSaved ? GAMEDataManager::_dataItem->getSelectItems() : o.items; };
        if (o.continueSaved) {
            // The level data read (or moved aside, with a log line) the save folder's snapshot at start-up.
            if (!level->hasLevelDataFile()) {
                std::fprintf(stderr, "bulwark-tool sim: no battle snapshot to continue in %s\n", o.saveDir.c_str());
                exitCode = 1;
            }
            GAMELayerLoading::selectSavedTurrets();
        } else {
            const std::vector<int> turrets = o.turrets ? *o.turrets : GAMEBattleSetup::defaultTurretLoadout(o.level - 1);
            GAMEBattleSetup::prepare(o.level - 1, o.difficulty, turrets, o.items);
        }
        GAMELayerLoading::addBattleSheets();
        GAMEWorld::setBattleSeed(seed);

        auto currentRound = [&]() -> RoundCounts& {
            GAMEWorld* w = GAMEWorld::existingGameWorld();
            const int r = w && w->roundManage() ? w->roundManage()->m_currRound : -1;
            while (static_cast<int>(rounds.size()) <= (r < 0 ? 0 : r)) rounds.push_back({});
            return rounds[static_cast<size_t>(r < 0 ? 0 : r)];
        };
        stage.eventDispatcher().setCustomEventObserver([&](const std::string& name) {
            if (name.rfind("enemyShow", 0) == 0) currentRound().spawned += 1;
            else if (name == "enemyDead") ++kills, currentRound().killed += 1;
            else if (name == "enemyEscape") ++escapes, currentRound().escaped += 1;
        });

        bw::Rc<GAMELayerPlay> play = exitCode == 0 ? GAMELayerPlay::create() : nullptr;
        GAMEWorld* world = play ? play->world() : nullptr;
        if (exitCode == 0 && !world) {
            std::fprintf(stderr, "bulwark-tool sim: level %d has no playable map\n", level->getCurrLevel() + 1);
            exitCode = 1;
        } else if (world) {
            if (o.gold) world->m_battleGold = *o.gold;
            auto scene = bw::Scene::create();
            scene->addChild(play);
            stage.replaceScene(scene, 0);

            // A plan that starts its battle, and the bot, build first; anything else starts at once.
            if (!o.continueSaved && (plan.hasStart || o.bot)) world->openBuildPhase();
            GAMEBattlePlanRunner runner(std::move(plan));
            std::optional<BattleBot> bot;
            if (o.bot) bot.emplace(GAMEDataManager::_dataTurret->getSelectTurrets());  // the bar's loadout
            std::vector<std::string> refusals;
            const auto wallStart = std::chrono::steady_clock::now();
            // Every tick of the longest battle, the opening frame, and a paused frame for each plan line.
            const long long maxFrames = static_cast<long long>(o.maxSeconds / GAME::kTick + 0.5) + 1 +
                                        static_cast<long long>(runner.lineCount());
            long long frames = 0;
            // A continued battle reports from the round it was saved in.
            int printedRound = o.continueSaved && world->roundManage() ? world->roundManage()->m_currRound - 1 : -1;
            auto printRound = [&](int r) {
                if (r < 0 || r >= static_cast<int>(rounds.size())) return;
                const RoundCounts& c = rounds[static_cast<size_t>(r)];
                std::printf("round %d: spawned %d killed %d escaped %d gold %d score %d t=%.3f\n", r + 1, c.spawned, c.killed,
                            c.escaped, world->m_battleGold, world->m_scores, world->battleSeconds());
            };
            const char* outcome = "unfinished";
            // A continued battle is rebuilt on its first frame and then waits, paused, for play.
            bool waitingForPlay = o.continueSaved;
            for (;;) {
                if (o.snapshotAt && world->battleSeconds() + 1e-6 >= *o.snapshotAt) {
                    world->gameSave();
                    std::printf("snapshot at t=%.3f, round %d\n", world->battleSeconds(),
                                world->roundManage() ? world->roundManage()->m_currRound + 1 : 0);
                    break;
                }
                if (waitingForPlay && !world->isRebuildPending()) {
                    waitingForPlay = false;
                    if (world->isBuildPhase()) world->startFirstRound();
                    else if (world->m_isPaused && !world->m_isWin && !world->m_isOver) world->gameResume();
                }
                runner.runDue(*world, refusals);
                if (bot) bot->step(*world, refusals);
                for (const std::string& r : refusals) std::printf("refused: %s\n", r.c_str());
                refusals.clear();
                // One tick of the game clock a step, whatever the speed, so plan lines run on their tick.
                stage.frame(GAME::kTick / static_cast<float>(world->m_gameSpeed));
                ++frames;
                // A round's line is printed when the next one starts (or the battle ends).
                const int r = world->roundManage() ? world->roundManage()->m_currRound : -1;
                while (printedRound + 1 < r) printRound(++printedRound);
                if (world->m_isWin || world->m_isOver) {
                    outcome = world->m_isWin ? "won" : "lost";
                    break;
                }
                if (world->battleSeconds() >= o.maxSeconds || frames >= maxFrames) break;
            }
            const int last = world->roundManage() ? world->roundManage()->m_currRound : -1;
            while (printedRound < last) printRound(++printedRound);
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
            const int started = world->roundManage() ? world->roundManage()->m_currRound + 1 : 0;
            if (bot) {
                const BattleBot::Stats& b = bot->stats();
                std::printf("bot: spent %d built %d upgraded %d sold %d supers %d calls %d refused %d\n", b.spent, b.built,
                            b.upgraded, b.sold, b.supers, b.calls, b.refused);
            }
            std::printf(
                "{\"outcome\":\"%s\",\"level\":%d,\"difficulty\":\"%s\",\"mode\":%d,\"rounds\":%d,\"escapes\":%d,"
                "\"kills\":%d,\"score\":%d,\"gold\":%d,\"sim_seconds\":%.3f,\"wall_seconds\":%.3f,\"frames\":%lld,"
                "\"refused\":%zu,\"turrets\":%s,\"items\":%s,\"of_rounds\":%d,\"allowed\":%d,\"calls\":%d,"
                "\"call_gold\":%d}\n",
                outcome, level->getCurrLevel() + 1, GAMEBattleSetup::difficultyName(level->getDifficulty()), level->getMode(),
                started, escapes, kills,
                world->m_scores, world->m_battleGold, world->battleSeconds(), wall, frames, runner.refusedCount(),
                turretsJson(*world).c_str(), itemsJson(*world, loadout()).c_str(), level->getRound(), level->getEscape(),
                world->m_roundCalls, world->m_callGold);
        }
        stage.eventDispatcher().setCustomEventObserver(nullptr);
    }
    bw::HostBridge::setCurrent(nullptr);
    bw::Audio::shutdown();
    graphics.reset();
    bw::Files::setCurrent(nullptr);
    return exitCode;
}

int run(int argc, char** argv) {
    SimOptions o;
    bool itemsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--bot") {
            o.bot = true;
            continue;
        }
        if (arg == "--continue") {
            o.continueSaved = true;
            continue;
        }
        if (i + 1 >= argc) return usageError(arg + " needs a value");
        const std::string value = argv[++i];
        long long v = 0;
        if (arg == "--level") {
            if (!parseLong(value, 1, 18, v)) return usageError("--level is 1 to 18");
            o.level = static_cast<int>(v);
        } else if (arg == "--difficulty") {
            o.difficulty = GAMEBattleSetup::difficultyFromName(value);
            if (o.difficulty < 0) return usageError("--difficulty is casual, tough, heroic or 0 to 2");
        } else if (arg == "--seed") {
            if (!parseLong(value, 0, 0x7fffffffLL, v)) return usageError("--seed is a number from 0 to 2147483647");
            o.seed = static_cast<long>(v);
        } else if (arg == "--plan") {
            o.planPath = value;
        } else if (arg == "--gold") {
            if (!parseLong(value, 0, 100000000, v)) return usageError("--gold is a number from 0 to 100000000");
            o.gold = static_cast<int>(v);
        } else if (arg == "--turrets") {
            std::vector<int> ids;
            if (!parseIdList(value, 7, 18, ids)) return usageError("--turrets lists turret ids 7 to 18, like 7,10,11");
            o.turrets = ids;
        } else if (arg == "--items") {
            if (!parseIdList(value, 1, 8, o.items)) return usageError("--items lists item ids 1 to 8, like 1,2");
            itemsGiven = true;
        } else if (arg == "--max-seconds") {
            char* end = nullptr;
            o.maxSeconds = std::strtod(value.c_str(), &end);
            if (*end != '\0' || !(o.maxSeconds > 0) || o.maxSeconds > 1e7) return usageError("--max-seconds is a positive number");
        } else if (arg == "--snapshot-at") {
            char* end = nullptr;
            const double t = std::strtod(value.c_str(), &end);
            if (*end != '\0' || !(t >= 0) || t > 1e7) return usageError("--snapshot-at is a number of seconds from 0");
            o.snapshotAt = t;
        } else if (arg == "--save-dir") {
            o.saveDir = value;
        } else if (arg == "--data-dir") {
            o.dataDirs.push_back(value);
        } else {
            return usageError("unknown option " + arg);
        }
    }
    if ((o.continueSaved || o.snapshotAt) && o.saveDir.empty())
        return usageError("--continue and --snapshot-at need --save-dir (a scratch folder is removed afterwards)");
    if (o.continueSaved) {
        if (o.level != 0 || o.difficulty >= 0 || o.turrets || !o.items.empty() || o.gold)
            return usageError("--continue takes the level, difficulty, loadout and gold from the snapshot");
        return simulate(o);
    }
    // A recorded plan names its battle on its header line; the command line has the last word.
    if (!o.planPath.empty()) {
        bw::Files plain;
        if (std::optional<std::string> text = plain.readText(o.planPath)) {
            GAMEBattlePlanHeader header;
            std::string error;
            if (GAMEBattlePlanHeader::find(*text, header, error)) {
                if (o.level == 0) o.level = header.level;
                if (o.difficulty < 0) o.difficulty = header.difficulty;
                if (!o.seed && header.seed >= 0) o.seed = header.seed;
                if (!o.turrets && !header.turrets.empty()) o.turrets = header.turrets;
                if (!itemsGiven) o.items = header.items;
            } else if (!error.empty()) {
                return usageError("plan " + o.planPath + ", " + error);
            }
        }
    }
    if (o.level == 0) return usageError("--level is required");
    if (o.difficulty < 0) return usageError("--difficulty is required");
    return simulate(o);
}

const bw::tool::ToolCommand::Registrar reg("sim", "play a battle headless and report it (bot plans, balance)", run);

} // namespace
