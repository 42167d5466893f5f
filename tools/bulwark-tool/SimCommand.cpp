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
#include "ScratchFolder.h"
#include "ToolCommand.h"
#include "app/CommandLine.h"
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
#include "platform/TextLabel.h"
#include "screens/GAMELayerLoading.h"
#include "screens/GAMELayerPlay.h"

namespace {

const char* const kAbout =
    "Plays level N headless and prints one line a round, then one JSON object with the outcome\n"
    "(won, lost, unfinished), counts and timings. --seed fixes every random draw (default: the time,\n"
    "printed). --plan lists timed player actions (docs/battle-plan.md). Without --turrets the loadout\n"
    "is the turrets a player who won every earlier level has, up to five, and no items. Without\n"
    "--save-dir the battle uses a scratch save folder, removed afterwards.\n"
    "A plan recorded by 'bulwark --record-plan' names its level, difficulty, seed and loadout on its\n"
    "header line; those are used for any of the options not given.\n"
    "--snapshot-at T saves the battle at game-clock second T into the save folder, as the pause menu's\n"
    "save button does, and ends the run there (outcome unfinished). --continue plays on from the\n"
    "snapshot in the save folder instead of a new battle: its level, difficulty and loadout come from\n"
    "the snapshot, and plan times count from the moment it goes on.\n"
    "--bot lets the reference player play the battle (with a plan, both act), and prints a line\n"
    "'bot: spent G built B upgraded U sold S supers F calls C refused R' before the JSON.";

// A usage problem found after parsing (the options together, the plan): one line, exit code 2.
int usageError(const std::string& message) {
    std::fprintf(stderr, "bulwark-tool sim: %s\n", message.c_str());
    return 2;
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
    bool itemsGiven = false;
};

// The command line, all of it.
void declare(CLI::App& cmd, SimOptions& o) {
    bw::cli::wholeIn(cmd.add_option("--level", o.level, "the level to play"), 1, 18);
    cmd.add_option("--difficulty", "casual, tough or heroic (or 0 to 2)")
        ->check(CLI::Validator(
            [](std::string& v) -> std::string {
                return GAMEBattleSetup::difficultyFromName(v) < 0 ? "'" + v + "' is not casual, tough, heroic or 0 to 2" : "";
            },
            ""))
        ->type_name("NAME")
        ->each([&o](const std::string& v) { o.difficulty = GAMEBattleSetup::difficultyFromName(v); });
    bw::cli::wholeIn(cmd.add_option("--seed", "fixes every random draw"), 0, 2147483647)
        ->each([&o](const std::string& v) { o.seed = std::stol(v); });
    cmd.add_option("--plan", o.planPath, "timed player actions to play");
    bw::cli::wholeIn(cmd.add_option("--gold", "start gold"), 0, 100000000)
        ->each([&o](const std::string& v) { o.gold = std::stoi(v); });
    bw::cli::idsIn(cmd.add_option("--turrets", "the loadout's turrets, like 7,10,11"), 7, 18)
        ->each([&o](const std::string& v) { bw::cli::readIdList(v, 7, 18, o.turrets.emplace()); });
    bw::cli::idsIn(cmd.add_option("--items", "the loadout's items, like 1,2"), 1, 8)
        ->each([&o](const std::string& v) {
            bw::cli::readIdList(v, 1, 8, o.items);
            o.itemsGiven = true;
        });
    bw::cli::decimalIn(cmd.add_option("--max-seconds", o.maxSeconds, "bounds the game-clock time"), 0, 1e7, true)
        ->capture_default_str();
    bw::cli::decimalIn(cmd.add_option("--snapshot-at", "save the battle at this game-clock second and stop"), 0, 1e7)
        ->each([&o](const std::string& v) { o.snapshotAt = std::stod(v); });
    cmd.add_flag("--continue", o.continueSaved, "play on from the snapshot in --save-dir");
    cmd.add_flag("--bot", o.bot, "let the reference player play");
    cmd.add_option("--save-dir", o.saveDir, "folder for the save store and snapshot (default: a scratch folder)");
    cmd.add_option("--data-dir", o.dataDirs, "folder searched first for game data (repeatable)")->allow_extra_args(false);
    cmd.footer(kAbout);
}

// Counts of one round, from the events the battle posts.
struct RoundCounts {
    // Filled by the event observer in simulate, one entry per round index.
    int spawned = 0, killed = 0, escaped = 0;
};

// Every turret that stood on the map, in placement order.
std::string turretsJson(const GAMEWorld& world) {
    std::string out = "[";
    for (const auto& r : world.m_turretRecords) {
        // Large enough for the widest entry: 52 fixed characters, five ints of up to 11 and a long
        // long of up to 20 make 127, plus the closing zero.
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
    // An id listed twice in the loadout is reported once, at its first position.
    std::vector<int> seen;
    for (int id : loadout) {
        if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
        seen.push_back(id);
        // An item that was never used has no entry here and is reported with 0 uses.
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
    if (o.saveDir.empty() && !scratch.make("bulwark-sim")) {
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
    auto renderer = std::make_unique<bw::NullRenderer>(bw::NullRenderer::Pictures::SizesOnly);
    // Nothing is drawn: one texture a batch, so the programs the game adds are not rewritten into
    // branches of a batched program (their sources would be parsed for each program added).
    renderer->setTextureSlotLimit(1);
    auto graphics = std::make_unique<bw::GraphicsContext>(std::move(renderer), resolve);
    graphics->install();
    // Nobody reads a label here and the bot and plans act through game calls, not taps on text:
    // no text is measured, so no font (nor SDL2_ttf) is opened.
    bw::TextLabel::setMeasuredWithoutPixels(false);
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
                // The opening frame only shows the battle and runs no tick; the ticks follow.
                stage.frame(frames == 0 ? 0.0f : GAME::kTick / static_cast<float>(world->m_gameSpeed));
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

int run(const SimOptions& given) {
    SimOptions o = given;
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
                if (!o.itemsGiven) o.items = header.items;
            } else if (!error.empty()) {
                return usageError("plan " + o.planPath + ", " + error);
            }
        }
    }
    if (o.level == 0) return usageError("--level is required");
    if (o.difficulty < 0) return usageError("--difficulty is required");
    return simulate(o);
}

const bw::tool::ToolCommand::Registrar reg("sim", "play a battle headless and report it (bot plans, balance)",
                                           bw::tool::ToolCommand::withOptions(declare, run));

} // namespace
