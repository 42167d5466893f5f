// bulwark-tool campaign: plays the campaign level after level from a fresh save (or a given save
// folder), each battle played by the reference bot on the real game code, and books every result
// as the result screen does (GAMEBattleBooking). Between battles a spender acts as a player would:
// a thrifty one unlocks the cheapest locked turret when the gold covers it, otherwise refills the
// battle item the bot used most. Prints one JSON line a battle and a summary line; progress on stderr.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BattleBot.h"
#include "ScratchFolder.h"
#include "ToolCommand.h"
#include "app/CommandLine.h"
#include "app/GAME.h"
#include "app/GameApplication.h"
#include "battle/units/GAMEEnemy.h"
#include "battle/world/GAMEBattleSetup.h"
#include "battle/world/GAMEWorld.h"
#include "data/GAMEBattleBooking.h"
#include "data/GAMEDataCurrency.h"
#include "data/GAMEDataItem.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataTurret.h"
#include "data/GAMESaveTransaction.h"
#include "guidance/GAMEHelpSystem.h"
#include "host/DesktopHost.h"
#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/GraphicsContext.h"
#include "platform/NullAudioEngine.h"
#include "platform/NullRenderer.h"
#include "platform/Scene.h"
#include "platform/Stage.h"
#include "screens/GAMELayerBuyItem.h"
#include "screens/GAMELayerLoading.h"
#include "screens/GAMELayerPlay.h"

namespace {

const char* const kAbout =
    "Plays levels A to B in order on one difficulty, each battle played by the reference bot\n"
    "('sim --bot') and booked as the result screen books it. A lost level is played again, up to\n"
    "three tries. Between battles the thrifty spender unlocks the cheapest locked turret the gold\n"
    "covers, otherwise refills the battle item the bot used most (supply crates are not restocked);\n"
    "--spend none buys nothing. A retry is seeded with S + 1000 x try. Without --save-dir the\n"
    "campaign starts from a fresh save in a scratch folder, removed afterwards. One JSON line a\n"
    "battle, then one summary line (docs/balance.md).";

// A level lost this many times is left behind and the campaign goes on to the next one, so a loss
// does not end the run.
constexpr int kTries = 3;
// Seconds of game clock, not of real time. playBattle turns them into a number of ticks; a battle
// that uses them all up comes back unfinished, and campaign then stops with exit code 1.
constexpr double kMaxSeconds = 7200;

struct CampaignOptions {
    int difficulty = 0;
    long seed = 1;
    int first = 1, last = 18;
    std::string saveDir;
    bool thrifty = true;
    std::vector<std::string> dataDirs;
};

// "A-B" or "A", each 1 to 18, A <= B.
bool readLevels(const std::string& text, int& first, int& last) {
    // "4-6" gives a = 4 and b = 6; "7" has no dash, so the comma expression copies a into b once a
    // has parsed, giving the range 7 to 7.
    const size_t dash = text.find('-');
    long long a = 0, b = 0;
    const bool ok = dash == std::string::npos
                        ? bw::cli::readWhole(text, a) && (b = a, true)
                        : bw::cli::readWhole(text.substr(0, dash), a) && bw::cli::readWhole(text.substr(dash + 1), b);
    // The range is tested on the wide integers before the casts, and first and last are written
    // only after every test has passed, so a bad text leaves the caller's values as they were.
    if (!ok || a < 1 || a > b || b > 18) return false;
    first = static_cast<int>(a), last = static_cast<int>(b);
    return true;
}

// The command line, all of it.
void declare(CLI::App& cmd, CampaignOptions& o) {
    cmd.add_option("--difficulty", "casual, tough or heroic (default casual)")
        ->check(CLI::Validator(
            [](std::string& v) -> std::string {
                // A CLI11 validator answers with an error message, and an empty one means the
                // value is accepted. difficultyFromName is below zero for a name it does not know.
                return GAMEBattleSetup::difficultyFromName(v) < 0 ? "'" + v + "' is not casual, tough or heroic" : "";
            },
            ""))
        ->type_name("NAME")
        ->each([&o](const std::string& v) { o.difficulty = GAMEBattleSetup::difficultyFromName(v); });
    bw::cli::wholeIn(cmd.add_option("--seed", o.seed, "seeds the battles"), 0, 2000000000)->capture_default_str();
    cmd.add_option("--levels", "the levels to play, A-B or A (default 1-18)")
        ->check(CLI::Validator(
            [](std::string& v) -> std::string {
                // The validator parses into throwaway variables; the options are filled by the
                // callback below, which parses the same text again.
                int a = 0, b = 0;
                return readLevels(v, a, b) ? "" : "'" + v + "' is not A-B with 1 <= A <= B <= 18, like 1-18 or 4-6";
            },
            ""))
        ->type_name("A-B")
        ->each([&o](const std::string& v) { readLevels(v, o.first, o.last); });
    cmd.add_option("--save-dir", o.saveDir, "play on from this save folder (default: a fresh save in a scratch folder)");
    cmd.add_option("--spend", "none or thrifty (default thrifty)")
        ->check(CLI::IsMember({"none", "thrifty"}))
        ->type_name("HOW")
        ->each([&o](const std::string& v) { o.thrifty = v == "thrifty"; });
    // A vector option would otherwise take several values after one flag. With this each folder
    // needs its own --data-dir.
    cmd.add_option("--data-dir", o.dataDirs, "folder searched first for game data (repeatable)")->allow_extra_args(false);
    cmd.footer(kAbout);
}

// A JSON array without spaces: ids 3 and 8 give [3,8], no ids give [].
std::string idList(const std::vector<int>& ids) {
    std::string out = "[";
    for (size_t i = 0; i < ids.size(); ++i) out += (i ? "," : "") + std::to_string(ids[i]);
    return out + "]";
}

// Ids come out in ascending order. campaign takes this list before a battle and again after
// booking it, and the difference is what the battle granted.
std::vector<int> unlockedTurrets() {
    std::vector<int> ids;
    for (int id = GAMEDataTurret::kFirstTurretId; id <= GAMEDataTurret::kLastTurretId; ++id)
        if (GAMEDataManager::_dataTurret->isTurretUnlock(id)) ids.push_back(id);
    return ids;
}

// The turret bar a player takes: of the unlocked kinds, the five that came last in the
// catalogue's unlock order (as the simulator's default loadout).
std::vector<int> turretLoadout() {
    std::vector<int> ids = unlockedTurrets();
    const GAMEDataTurret* t = GAMEDataManager::_dataTurret;
    // The sort is stable, so kinds with the same unlock level keep their id order. A kind without
    // attributes counts as level 0, which puts it in front, where the cut below begins.
    std::stable_sort(ids.begin(), ids.end(), [t](int a, int b) {
        const GAMETurretAttr* x = t->getTurretAttr(a);
        const GAMETurretAttr* y = t->getTurretAttr(b);
        return (x ? x->unlockLevel : 0) < (y ? y->unlockLevel : 0);
    });
    // Cuts from the front, since the latest unlocks are at the back: with seven kinds unlocked and
    // a bar of five, the first two go.
    if (ids.size() > GAMEDataTurret::kMaxSelected) ids.erase(ids.begin(), ids.end() - GAMEDataTurret::kMaxSelected);
    return ids;
}

// The item bar: the items in stock, the ones the bot used most first.
std::vector<int> itemLoadout(const std::map<int, int>& usesSoFar) {
    // Only items with uses left are offered, so an item used up in one battle is missing from the
    // next bar until it is refilled.
    std::vector<int> ids;
    for (int id = GAMEDataItem::kFirstItemId; id <= GAMEDataItem::kLastItemId; ++id)
        if (GAMEDataManager::_dataItem->getItemLeftUseTimes(id) > 0) ids.push_back(id);
    auto uses = [&](int id) {
        auto f = usesSoFar.find(id);
        return f == usesSoFar.end() ? 0 : f->second;
    };
    // Before the bot has used anything all counts are 0 and the stable sort leaves the items in id
    // order. The bar then keeps the front of the list, where turretLoadout keeps the back.
    std::stable_sort(ids.begin(), ids.end(), [&](int a, int b) { return uses(a) > uses(b); });
    if (ids.size() > GAMEDataItem::kMaxSelected) ids.resize(GAMEDataItem::kMaxSelected);
    return ids;
}

// started is false when there was no world to play, and finished is false when the time limit ran
// out; campaign tests both before it trusts won.
struct BattleResult {
    bool started = false, finished = false, won = false;
    std::map<int, int> itemUses;
    std::map<int, int> kills;  // by enemy id
};

// One battle as the play scene runs it, the bot at the controls, until it is won or lost.
BattleResult playBattle(long seed) {
    BattleResult out;
    bw::Stage& stage = bw::Stage::instance();
    GAMELayerLoading::addBattleSheets();
    // The seed goes in before the play layer is created, because the world arrives with that
    // layer.
    GAMEWorld::setBattleSeed(seed);
    bw::Rc<GAMELayerPlay> play = GAMELayerPlay::create();
    GAMEWorld* world = play ? play->world() : nullptr;
    if (!world) return out;
    out.started = true;
    auto scene = bw::Scene::create();
    scene->addChild(play);
    stage.replaceScene(scene, 0);
    // The bar is read back from the turret data instead of being passed in, so
    // GAMEBattleSetup::prepare has to run before this function, as campaign does.
    BattleBot bot(GAMEDataManager::_dataTurret->getSelectTurrets());
    std::vector<std::string> refusals;
    // Adding a half rounds to the nearest tick, so a quotient that lands just under a whole number
    // does not lose one. A tick of 1/60 s would give 432000 frames.
    const long long maxFrames = static_cast<long long>(kMaxSeconds / GAME::kTick + 0.5);
    // Holds the enemies seen dead in the previous frame, so that each death counts once: an enemy
    // dead from frame 10 to 40 is counted at 10 and skipped until it leaves the list. Rebuilding
    // the set every frame also drops pointers to enemies that are gone, so a new enemy at a reused
    // address still counts.
    std::set<const GAMEEnemy*> dead, stillDead;  // the dying stay in the list for their animation
    for (long long frames = 0; frames < maxFrames; ++frames) {
        // The bot acts before the frame steps the world, the order BattleBot::step expects. What
        // the game refused is dropped, as the campaign reports none of it.
        bot.step(*world, refusals);
        refusals.clear();
        stage.frame(GAME::kTick);
        stillDead.clear();
        for (const auto& e : world->m_enemies) {
            if (!e->isDead()) continue;
            if (!dead.count(e.get())) out.kills[e->m_id] += 1;
            stillDead.insert(e.get());
        }
        dead.swap(stillDead);
        // Tested after the kills are counted, so deaths in the deciding frame are included.
        if (world->m_isWin || world->m_isOver) {
            out.finished = true;
            out.won = world->m_isWin;
            break;
        }
    }
    // Copied out while the world still exists; the scene change below takes the world away.
    out.itemUses = world->itemUses();
    // Leave the battle as the result screen does: its scene goes, the world with it.
    stage.replaceScene(bw::Scene::create(), 0);
    stage.frame(GAME::kTick);
    return out;
}

// The supply crates (5 to 7) are spent just by taking them into a battle, for a few battle gold:
// they are no refill a thrifty player buys back.
bool isSupplyCrate(int id) { return id >= 5 && id <= 7; }

// One thing bought between battles: turret tells whether id is a turret or an item, and gold is
// the whole price paid.
struct Purchase {
    bool turret = false;
    int id = 0, gold = 0;
};

// A thrifty player between battles: the cheapest locked turret the gold covers; failing that,
// a refill of the battle item the bot used most in the last battle, when the gold covers it.
std::vector<Purchase> spend(const std::map<int, int>& lastUses) {
    std::vector<Purchase> bought;
    GAMEDataTurret* turrets = GAMEDataManager::_dataTurret;
    GAMEDataItem* items = GAMEDataManager::_dataItem;
    GAMEDataCurrency* currency = GAMEDataManager::_dataCurrency;
    // Unlocks one turret a turn until the gold runs short. With 500 gold and turrets locked at
    // 200, 250 and 400 it buys the first two and stops with 50 left.
    for (;;) {
        int cheapest = -1, price = 0;
        for (int id = GAMEDataTurret::kFirstTurretId; id <= GAMEDataTurret::kLastTurretId; ++id) {
            const GAMETurretAttr* a = turrets->getTurretAttr(id);
            if (!a || turrets->isTurretUnlock(id)) continue;
            // The test for a negative id lets the first locked turret in whatever it costs. After
            // that only a strictly lower price wins, so equal prices go to the lower id.
            if (cheapest < 0 || a->unlockGold < price) cheapest = id, price = a->unlockGold;
        }
        // When the cheapest is out of reach so are the others, so the search can stop here.
        if (cheapest < 0 || currency->getGoldsNum() < price) break;
        // Lives for one turn of the loop, so an unlock and its payment fall into the same
        // transaction and each turret gets its own.
        GAMESaveTransaction booking;
        turrets->unlockTurret(cheapest);
        currency->setGoldsNum(currency->getGoldsNum() - price);
        bought.push_back({true, cheapest, price});
    }
    // A battle is followed by turret unlocks or by one item refill, not both.
    if (!bought.empty()) return bought;
    // Starting from 0 with a strict comparison leaves out unused items and gives a tie to the
    // lower id. If only crates were used, or nothing, most stays -1 and no refill is bought. The
    // counts are those of the last battle, not the running total itemLoadout sorts by.
    int most = -1, uses = 0;
    for (const auto& [id, n] : lastUses)
        if (n > uses && !isSupplyCrate(id)) most = id, uses = n;
    // One purchase, as the item screen sells them: a pack of uses.
    const GAMEItemAttr* a = most > 0 ? items->getItemAttr(most) : nullptr;
    // Without an item the price is 0, but the next line returns before it can be used.
    const int price = a ? a->costGolds * GAMELayerBuyItem::kUsesPerPurchase : 0;
    if (!a || currency->getGoldsNum() < price) return bought;
    GAMESaveTransaction booking;
    items->addItemLeftUseTimes(most, GAMELayerBuyItem::kUsesPerPurchase);
    currency->setGoldsNum(currency->getGoldsNum() - price);
    bought.push_back({false, most, price});
    return bought;
}

// Ids are quoted because JSON keys must be strings: item 3 used twice and item 5 once give
// {"3":2,"5":1}. A text longer than its opening brace already has an entry, so a comma is due.
std::string countsJson(const std::map<int, int>& counts) {
    std::string out = "{";
    for (const auto& [id, n] : counts) out += (out.size() > 1 ? ",\"" : "\"") + std::to_string(id) + "\":" + std::to_string(n);
    return out + "}";
}

// A turret bought for 200 gold gives [{"turret":4,"gold":200}] if its id is 4; a refill has the
// key "item" instead.
std::string purchasesJson(const std::vector<Purchase>& bought) {
    std::string out = "[";
    for (size_t i = 0; i < bought.size(); ++i) {
        const Purchase& p = bought[i];
        out += (i ? "," : "") + std::string("{\"") + (p.turret ? "turret" : "item") + "\":" + std::to_string(p.id) +
               ",\"gold\":" + std::to_string(p.gold) + "}";
    }
    return out + "]";
}

// Sets up the platform without pictures or sound, plays and books the levels in order, and takes
// the platform down again. Returns 0 when every battle reached an end, even if levels were lost,
// and 1 when the setup, a map or the time limit failed.
int campaign(const CampaignOptions& o) {
    // Declared first, so it is destroyed last, after everything that may use the save folder. With
    // --save-dir no scratch folder is made.
    ScratchFolder scratch;
    if (o.saveDir.empty() && !scratch.make("bulwark-campaign")) {
        std::fprintf(stderr, "bulwark-tool campaign: cannot make a scratch save folder\n");
        return 1;
    }
    bw::Files files;
    // Each folder is put in front of those already there, so going backwards keeps the order of
    // the command line: for A then B, B is prepended first and A ends up ahead of it.
    for (auto it = o.dataDirs.rbegin(); it != o.dataDirs.rend(); ++it) files.prependSearchPath(*it);
    files.setWritableDir(o.saveDir.empty() ? scratch.path : o.saveDir);
    bw::Files::setCurrent(&files);
    auto resolve = [](const std::string& n) { return bw::Files::current().fullPath(n); };
    auto graphics = std::make_unique<bw::GraphicsContext>(std::make_unique<bw::NullRenderer>(bw::NullRenderer::Pictures::SizesOnly), resolve);
    graphics->install();
    bw::Audio::install(std::make_unique<bw::NullAudioEngine>(resolve));
    bw::DesktopHost host;
    bw::HostBridge::setCurrent(&host);

    int exitCode = 0;
    {
        // The application has a block of its own so that it is destroyed before the host, audio,
        // graphics and files are taken away below.
        GameApplication app;
        app.applicationDidFinishLaunching();
        // The bot needs no lessons: the tutorial would pause the battles at its first step.
        GAMEHelpSystem::deleteInstance();
        GAMEDataCurrency* currency = GAMEDataManager::_dataCurrency;
        const char* difficulty = GAMEBattleSetup::difficultyName(o.difficulty);
        int won = 0, lost = 0, goldEarned = 0, unlocksBought = 0, itemsBought = 0, firstUnlockLevel = 0;
        std::map<int, int> usesSoFar;
        // A break on an error leaves only the loop over the tries; the test of exitCode here is
        // what ends the campaign.
        for (int number = o.first; number <= o.last && exitCode == 0; ++number) {
            for (int attempt = 1; attempt <= kTries; ++attempt) {
                // Both bars are made anew for each try, since booking and shopping after a lost
                // battle can change the unlocks and the stock too.
                const std::vector<int> turrets = turretLoadout();
                const std::vector<int> items = itemLoadout(usesSoFar);
                // Levels count from 1 on the command line and from 0 here, so level 1 is prepared
                // as 0.
                GAMEBattleSetup::prepare(number - 1, o.difficulty, turrets, items);
                const std::vector<int> before = unlockedTurrets();
                // With seed 1 the tries run on 1, 1001 and 2001. The level does not enter, so each
                // level uses the same seeds.
                const BattleResult battle = playBattle(o.seed + 1000L * (attempt - 1));
                if (!battle.started) {
                    std::fprintf(stderr, "bulwark-tool campaign: level %d has no playable map\n", number);
                    exitCode = 1;
                    break;
                }
                if (!battle.finished) {
                    std::fprintf(stderr, "bulwark-tool campaign: level %d did not end within %.0f s of game clock\n", number, kMaxSeconds);
                    exitCode = 1;
                    break;
                }
                // Booked before spend, so the gold this battle earned can be used at once.
                const GAMEBattleBooking::Outcome booked = GAMEBattleBooking::book(battle.won);
                std::vector<int> granted;
                // Compared after booking and before spending, so "unlocked" lists turrets the
                // battle brought and "bought" those that were paid for.
                for (int id : unlockedTurrets())
                    if (std::find(before.begin(), before.end(), id) == before.end()) granted.push_back(id);
                for (const auto& [id, n] : battle.itemUses) usesSoFar[id] += n;
                const std::vector<Purchase> bought = o.thrifty ? spend(battle.itemUses) : std::vector<Purchase>{};
                for (const Purchase& p : bought) {
                    // The old value of the counter is compared, so only the first bought unlock
                    // sets the level. Turrets granted by a battle do not count towards it.
                    if (p.turret && unlocksBought++ == 0) firstUnlockLevel = number;
                    if (!p.turret) ++itemsBought;
                }
                goldEarned += booked.goldReward;
                (battle.won ? won : lost) += 1;
                // The gold and gems are read after the shopping, so "gold" is already short of
                // what "bought" lists, while "gold_reward" is the battle's own income.
                std::printf("{\"level\":%d,\"difficulty\":\"%s\",\"try\":%d,\"outcome\":\"%s\",\"stars\":%d,\"score\":%d,"
                            "\"final_score\":%d,\"penalty\":%d,\"gold_reward\":%d,\"gold\":%d,\"gems\":%d,\"unlocked\":%s,"
                            "\"bought\":%s,\"loadout\":%s,\"items\":%s,\"escaped\":%d,\"item_uses\":%s,\"kills\":%s}\n",
                            number, difficulty, attempt, battle.won ? "won" : "lost", booked.stars, booked.score, booked.finalScore,
                            booked.turretPenalty + booked.itemPenalty, booked.goldReward, currency->getGoldsNum(),
                            currency->getGemsNum(), idList(granted).c_str(), purchasesJson(bought).c_str(), idList(turrets).c_str(),
                            idList(items).c_str(), booked.escaped, countsJson(battle.itemUses).c_str(),
                            countsJson(battle.kills).c_str());
                // Stdout is buffered when it goes to a file or a pipe; flushing hands each battle
                // on as soon as it is done and keeps it ahead of its progress line.
                std::fflush(stdout);
                std::fprintf(stderr, "campaign: level %d %s try %d: %s, %d gold, %d in the bank\n", number, difficulty, attempt,
                             battle.won ? "won" : "lost", booked.goldReward, currency->getGoldsNum());
                if (battle.won) break;
            }
        }
        // A run that broke off prints no summary, so a reader can tell it from a full one; the
        // lines of the battles it finished are already out.
        if (exitCode == 0) {
            // What a refill (one purchase on the item screen) costs, for weighing it against a win.
            std::map<int, int> refill;
            for (int id = GAMEDataItem::kFirstItemId; id <= GAMEDataItem::kLastItemId; ++id)
                if (const GAMEItemAttr* a = GAMEDataManager::_dataItem->getItemAttr(id))
                    refill[id] = a->costGolds * GAMELayerBuyItem::kUsesPerPurchase;
            // first_unlock_level is the JSON word null when no turret was bought. The string made
            // by to_string lives until the call ends, so its c_str is still valid while printing.
            std::printf("{\"campaign\":{\"difficulty\":\"%s\",\"won\":%d,\"lost\":%d,\"gold_earned\":%d,\"unlocks_bought\":%d,"
                        "\"items_bought\":%d,\"first_unlock_level\":%s,\"refill_gold\":%s}}\n",
                        difficulty, won, lost, goldEarned, unlocksBought, itemsBought,
                        firstUnlockLevel > 0 ? std::to_string(firstUnlockLevel).c_str() : "null", countsJson(refill).c_str());
        }
    }
    // Taken down in the reverse order of the setup. host and files are locals, so the global
    // pointers to them must be cleared before the function returns.
    bw::HostBridge::setCurrent(nullptr);
    bw::Audio::shutdown();
    graphics.reset();
    bw::Files::setCurrent(nullptr);
    return exitCode;
}

// Constructing this static object enters the command at program start; nothing else in the file
// has to be called by name.
const bw::tool::ToolCommand::Registrar reg("campaign", "play the campaign with the bot, booking every result; economy figures",
                                           bw::tool::ToolCommand::withOptions(declare, campaign));

} // namespace
