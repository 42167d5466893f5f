// bulwark-tool balance: plays every level and difficulty with no turrets and with the reference
// bot over a number of seeds, each run a `sim` child process (the battle is one per process), a
// bounded number at a time, and writes the balance report with a chart per level.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BalancePlot.h"
#include "ToolCommand.h"
#include "app/CommandLine.h"

extern char** environ;

namespace {

struct BalanceOptions {
    int seeds = 3;
    int jobs = static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
    std::string out = "docs";
    std::vector<std::string> dataDirs;
};

// The command line, all of it.
void declare(CLI::App& cmd, BalanceOptions& o) {
    bw::cli::wholeIn(cmd.add_option("--seeds", o.seeds, "play seeds 1 to N"), 1, 100)->capture_default_str();
    cmd.add_option("--out", o.out, "write DIR/balance.md and the charts in DIR/balance/")->capture_default_str();
    bw::cli::wholeIn(cmd.add_option("--jobs", o.jobs, "runs at a time (default: the cores, at most 8)"), 1, 64);
    cmd.add_option("--data-dir", o.dataDirs, "folder searched first for game data (repeatable)")->allow_extra_args(false);
    cmd.footer("Plays each of the 18 levels on casual, tough and heroic over the seeds, once with no\n"
               "turrets and once with the reference bot ('sim --bot'), and the bot's campaign of all 18\n"
               "levels once per difficulty and seed ('campaign'), and writes the report with one chart\n"
               "per level. Exit code 1 when a goal of the report is not met.");
}

constexpr int kLevels = 18;
const char* kDifficulties[3] = {"casual", "tough", "heroic"};

struct Run {
    int level = 0, difficulty = 0, seed = 0;
    bool bot = false;
    // Read from the child's output.
    bool ok = false, won = false;
    int rounds = 0, ofRounds = 0, escapes = 0, allowed = 0, kills = 0, gold = 0, spent = 0, calls = 0, callGold = 0;
    std::vector<int> roundEscapes, roundGold;  // at the end of each round
};

int jsonInt(const std::string& line, const std::string& key) {
    const size_t at = line.find("\"" + key + "\":");
    return at == std::string::npos ? 0 : std::atoi(line.c_str() + at + key.size() + 3);
}

void parseOutput(const std::string& text, Run& r) {
    std::istringstream in(text);
    std::string line;
    int escapesSoFar = 0;
    while (std::getline(in, line)) {
        int n = 0, spawned = 0, killed = 0, escaped = 0, gold = 0;
        if (std::sscanf(line.c_str(), "round %d: spawned %d killed %d escaped %d gold %d", &n, &spawned, &killed, &escaped, &gold) == 5) {
            escapesSoFar += escaped;
            r.roundEscapes.push_back(escapesSoFar);
            r.roundGold.push_back(gold);
        } else if (line.rfind("bot: spent ", 0) == 0) {
            r.spent = std::atoi(line.c_str() + 11);
        } else if (line.rfind("{\"outcome\":", 0) == 0) {
            r.ok = true;
            r.won = line.find("\"outcome\":\"won\"") != std::string::npos;
            r.rounds = jsonInt(line, "rounds");
            r.ofRounds = jsonInt(line, "of_rounds");
            r.escapes = jsonInt(line, "escapes");
            r.allowed = jsonInt(line, "allowed");
            r.kills = jsonInt(line, "kills");
            r.gold = jsonInt(line, "gold");
            r.calls = jsonInt(line, "calls");
            r.callGold = jsonInt(line, "call_gold");
        }
    }
}

// Runs the tool itself with args, its output read through a pipe (no shell involved); false when
// it could not run or did not exit with 0.
bool runChild(const std::string& self, std::vector<std::string> args, std::string& out) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;  // no other child inherits this pipe
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned == 0) {
        char buffer[4096];
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    if (spawned != 0) return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Plays one battle with `sim`.
void play(const std::string& self, const std::vector<std::string>& dataDirs, Run& r) {
    std::vector<std::string> args = {self, "sim", "--level", std::to_string(r.level), "--difficulty", kDifficulties[r.difficulty],
                                     "--seed", std::to_string(r.seed)};
    if (r.bot) args.push_back("--bot");
    for (const std::string& d : dataDirs) args.insert(args.end(), {"--data-dir", d});
    std::string out;
    if (runChild(self, args, out)) parseOutput(out, r);
}

// One bot campaign of 18 levels on one difficulty (`campaign`), as the economy sees it.
struct CampaignRun {
    struct Battle {
        int level = 0, attempt = 0, goldReward = 0, score = 0, finalScore = 0, bank = 0;
        bool won = false;
        std::vector<int> turretsBought;
    };
    int difficulty = 0, seed = 0;
    bool ok = false;
    std::vector<Battle> battles;
    int won = 0, lost = 0, goldEarned = 0, unlocks = 0, firstUnlock = 0;
    std::map<int, int> refillGold;  // by item id
};

std::vector<int> boughtTurrets(const std::string& line) {
    std::vector<int> ids;
    for (size_t at = line.find("{\"turret\":"); at != std::string::npos; at = line.find("{\"turret\":", at + 1))
        ids.push_back(std::atoi(line.c_str() + at + 10));
    return ids;
}

void playCampaign(const std::string& self, const std::vector<std::string>& dataDirs, CampaignRun& c) {
    std::vector<std::string> args = {self, "campaign", "--difficulty", kDifficulties[c.difficulty], "--seed", std::to_string(c.seed)};
    for (const std::string& d : dataDirs) args.insert(args.end(), {"--data-dir", d});
    std::string out;
    if (!runChild(self, args, out)) return;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("{\"level\":", 0) == 0) {
            CampaignRun::Battle b;
            b.level = jsonInt(line, "level");
            b.attempt = jsonInt(line, "try");
            b.won = line.find("\"outcome\":\"won\"") != std::string::npos;
            b.goldReward = jsonInt(line, "gold_reward");
            b.score = jsonInt(line, "score");
            b.finalScore = jsonInt(line, "final_score");
            b.bank = jsonInt(line, "gold");
            b.turretsBought = boughtTurrets(line);
            c.battles.push_back(b);
        } else if (line.rfind("{\"campaign\":", 0) == 0) {
            c.ok = true;
            c.won = jsonInt(line, "won");
            c.lost = jsonInt(line, "lost");
            c.goldEarned = jsonInt(line, "gold_earned");
            c.unlocks = jsonInt(line, "unlocks_bought");
            c.firstUnlock = jsonInt(line, "first_unlock_level");
            const size_t at = line.find("\"refill_gold\":{");
            for (size_t i = at == std::string::npos ? line.size() : at + 15; i < line.size() && line[i] != '}';) {
                const int id = std::atoi(line.c_str() + i + 1);
                const size_t colon = line.find(':', i);
                if (colon == std::string::npos) break;
                c.refillGold[id] = std::atoi(line.c_str() + colon + 1);
                i = line.find_first_of(",}", colon);
                if (i != std::string::npos && line[i] == ',') ++i;
            }
        }
    }
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The economy as the bot campaigns show it: a goal list and one table a difficulty.
struct CampaignReport {
    std::string markdown;
    bool allMet = true;
    std::string summary;
};

CampaignReport campaignReport(const std::vector<CampaignRun>& runs, int seeds) {
    constexpr int kPenalty = 1500;  // one item use or one turret sold, in points
    const int kBattleItems[] = {1, 2, 3, 4, 8};  // the supplies (5 to 7) are small gold packs
    CampaignReport rep;
    std::ostringstream goals, tables;
    char cell[512];
    auto goal = [&](bool met, const std::string& text) {
        goals << "- " << (met ? "met" : "**not met**") << ": " << text << "\n";
        rep.allMet = rep.allMet && met;
    };
    for (int d = 0; d < 3; ++d) {
        std::vector<const CampaignRun*> mine;
        for (const CampaignRun& c : runs)
            if (c.difficulty == d && c.ok) mine.push_back(&c);
        std::vector<double> firstWins, penaltyShares;
        int inRange = 0, shareInRange = 0;
        std::map<int, std::vector<double>> goldByLevel, scoreByLevel, triesByLevel;
        std::map<int, int> winsByLevel;
        for (const CampaignRun* c : mine) {
            std::map<int, int> tries;
            for (const CampaignRun::Battle& b : c->battles) {
                tries[b.level] = std::max(tries[b.level], b.attempt);
                if (!b.won) continue;
                winsByLevel[b.level] += 1;
                firstWins.push_back(b.goldReward);
                goldByLevel[b.level].push_back(b.goldReward);
                scoreByLevel[b.level].push_back(b.score);
                inRange += b.goldReward >= 150 && b.goldReward <= 800;
                const double share = b.score > 0 ? 100.0 * kPenalty / b.score : 100;
                penaltyShares.push_back(share);
                shareInRange += share >= 1 && share <= 10;
            }
            for (const auto& [level, n] : tries) triesByLevel[level].push_back(n);
        }
        const std::string name = kDifficulties[d];
        const double med = median(firstWins);
        goal(inRange == static_cast<int>(firstWins.size()) && !firstWins.empty(),
             name + ": every first win pays 150 to 800 gold (" + std::to_string(inRange) + " of " + std::to_string(firstWins.size()) + ")");
        std::snprintf(cell, sizeof cell, "%s: the median first win pays 250 to 500 gold (%.0f)", name.c_str(), med);
        goal(med >= 250 && med <= 500, cell);
        goal(shareInRange == static_cast<int>(penaltyShares.size()) && !penaltyShares.empty(),
             name + ": one item use or turret sold costs 1 % to 10 % of the winning score (" + std::to_string(shareInRange) + " of " +
                 std::to_string(penaltyShares.size()) + ")");
        // A refill is a real choice: one to three first wins of the stage it is bought in.
        int refillsOk = 0, refillsAll = 0;
        std::string worst;
        const std::map<int, int> refill = mine.empty() ? std::map<int, int>{} : mine.front()->refillGold;
        for (int stage = 0; stage < 3; ++stage) {
            std::vector<double> stageWins;
            for (int level = stage * 6 + 1; level <= stage * 6 + 6; ++level)
                for (double g : goldByLevel[level]) stageWins.push_back(g);
            double mean = 0;
            for (double g : stageWins) mean += g / static_cast<double>(stageWins.size());
            for (int id : kBattleItems) {
                auto f = refill.find(id);
                if (f == refill.end() || mean <= 0) continue;
                const double wins = f->second / mean;
                refillsAll += 1;
                refillsOk += wins >= 1 && wins <= 3;
            }
        }
        goal(refillsAll > 0 && refillsOk == refillsAll, name + ": an item refill costs one to three first wins in each third of the campaign (" +
                                                            std::to_string(refillsOk) + " of " + std::to_string(refillsAll) + " item and stage pairs)");
        if (d == 0) {
            bool early = !mine.empty(), four = !mine.empty();
            std::string firsts, counts;
            for (const CampaignRun* c : mine) {
                early = early && c->firstUnlock > 0 && c->firstUnlock < 6;
                four = four && c->unlocks >= 4;
                firsts += (firsts.empty() ? "" : ", ") + (c->firstUnlock > 0 ? std::to_string(c->firstUnlock) : std::string("none"));
                counts += (counts.empty() ? "" : ", ") + std::to_string(c->unlocks);
            }
            goal(early, "casual: the first turret unlock is bought before level 6 in every seed (after level " + firsts + ")");
            goal(four, "casual: at least four unlocks are bought by level 18 in every seed (" + counts + ")");
        }

        tables << "\n### " << name << "\n\n| level | won | tries | first-win gold | lowest | highest | winning score | one penalty |\n"
                  "|---|---|---|---|---|---|---|---|\n";
        for (int level = 1; level <= kLevels; ++level) {
            const std::vector<double>& g = goldByLevel[level];
            double mg = 0, ms = 0, mt = 0;
            for (double x : g) mg += x / static_cast<double>(g.size());
            for (double x : scoreByLevel[level]) ms += x / static_cast<double>(scoreByLevel[level].size());
            for (double x : triesByLevel[level]) mt += x / static_cast<double>(triesByLevel[level].size());
            if (g.empty()) {
                std::snprintf(cell, sizeof cell, "| %d | 0/%d | %.1f | – | – | – | – | – |\n", level, static_cast<int>(mine.size()), mt);
            } else {
                std::snprintf(cell, sizeof cell, "| %d | %d/%d | %.1f | %.0f | %.0f | %.0f | %.0f | %.1f %% |\n", level, winsByLevel[level],
                              static_cast<int>(mine.size()), mt, mg, *std::min_element(g.begin(), g.end()),
                              *std::max_element(g.begin(), g.end()), ms, ms > 0 ? 100.0 * kPenalty / ms : 0.0);
            }
            tables << cell;
        }
        tables << "\n";
        for (const CampaignRun* c : mine) {
            std::string bought;
            for (const CampaignRun::Battle& b : c->battles)
                for (int id : b.turretsBought) bought += (bought.empty() ? "" : ", ") + std::to_string(id) + " after level " + std::to_string(b.level);
            std::snprintf(cell, sizeof cell, "Seed %d: %d won, %d lost, %d gold earned; unlocks bought: %s.\n", c->seed, c->won, c->lost,
                          c->goldEarned, bought.empty() ? "none" : bought.c_str());
            tables << cell << (c == mine.back() ? "" : "\n");
        }
        std::snprintf(cell, sizeof cell, "%s median first win %.0f, ", name.c_str(), med);
        rep.summary += cell;
    }
    std::string refills;
    if (!runs.empty())
        for (const auto& [id, gold] : runs.front().refillGold)
            refills += (refills.empty() ? "" : ", ") + std::string("item ") + std::to_string(id) + ": " + std::to_string(gold);
    std::ostringstream md;
    md << "\n## Campaign\n\n"
          "`bulwark-tool campaign [--difficulty casual|tough|heroic] [--seed S] [--levels A-B] [--save-dir DIR]\n"
          "[--spend none|thrifty] [--data-dir DIR]` plays levels A to B (default 1-18) from a fresh save (or the store in\n"
          "DIR), each battle played by the bot and booked by the result screen's own booking: stars, score less its\n"
          "penalties, the gold reward, the next level and the turret a first win grants. A lost level is played again,\n"
          "up to three tries; after the third the campaign goes on with the next level (a level not yet open is played all\n"
          "the same, but its win opens nothing). Between battles the thrifty spender (the default) unlocks the cheapest\n"
          "locked turret the gold covers, otherwise buys one refill of the battle item the bot used most (the supply\n"
          "crates, spent just by taking them, are not restocked); the bot uses the items it carries only when its wall\n"
          "leaks (half the escapes or fewer left). The turret bar of the next battle is the five unlocked turrets that come last in the unlock order, the item bar the items in stock.\n"
          "Battles are seeded with S (default 1), a retry with S + 1000 x try. It prints one JSON line a battle,\n"
          "`{\"level\",\"difficulty\",\"try\",\"outcome\",\"stars\",\"score\",\"final_score\",\"penalty\",\"gold_reward\",\"gold\",\"gems\",\n"
          "\"unlocked\":[ids],\"bought\":[{\"turret\"|\"item\":id,\"gold\"}],\"loadout\":[turret ids],\"items\":[item ids],\"escaped\",\n"
          "\"item_uses\":{id:n},\"kills\":{enemy id:n}}` (`penalty` is zero or negative, `gold` and `gems` the bank after\n"
          "the booking and the spending), then `{\"campaign\":{\"difficulty\",\"won\",\"lost\",\"gold_earned\",\"unlocks_bought\",\n"
          "\"items_bought\",\"first_unlock_level\",\"refill_gold\":{id:gold}}}`; progress goes to stderr.\n\n"
          "Below, one thrifty campaign per difficulty and seed 1 to "
       << seeds
       << ". First-win gold is the reward of the win (any try) on that level; one penalty is 1 500\n"
          "points (an item used or a turret sold) as a share of the winning score. A refill (three uses) costs "
       << (refills.empty() ? std::string("?") : refills) << " gold.\n\n### Economy goals\n\n"
       << goals.str() << tables.str();
    rep.markdown = md.str();
    return rep;
}

struct Summary {
    int runs = 0, wins = 0;
    double escapes = 0, gold = 0, rounds = 0, kills = 0, spent = 0, calls = 0, callGold = 0;
    int ofRounds = 0, allowed = 0;
};

Summary summarise(const std::vector<Run>& runs, int level, int difficulty, bool bot) {
    Summary s;
    for (const Run& r : runs) {
        if (r.level != level || r.difficulty != difficulty || r.bot != bot || !r.ok) continue;
        s.runs += 1;
        s.wins += r.won ? 1 : 0;
        s.escapes += r.escapes, s.gold += r.gold, s.rounds += r.rounds, s.kills += r.kills, s.spent += r.spent;
        s.calls += r.calls, s.callGold += r.callGold;
        s.ofRounds = r.ofRounds, s.allowed = r.allowed;
    }
    if (s.runs > 0) {
        const double n = s.runs;
        s.escapes /= n, s.gold /= n, s.rounds /= n, s.kills /= n, s.spent /= n;
        s.calls /= n, s.callGold /= n;
    }
    return s;
}

// Ranks 1..n, ties sharing their mean rank.
std::vector<double> ranks(const std::vector<double>& v) {
    std::vector<size_t> order(v.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return v[a] < v[b]; });
    std::vector<double> r(v.size());
    for (size_t i = 0; i < order.size();) {
        size_t j = i;
        while (j + 1 < order.size() && v[order[j + 1]] == v[order[i]]) ++j;
        for (size_t k = i; k <= j; ++k) r[order[k]] = (static_cast<double>(i + j) / 2.0) + 1.0;
        i = j + 1;
    }
    return r;
}

double spearman(const std::vector<double>& a, const std::vector<double>& b) {
    const std::vector<double> ra = ranks(a), rb = ranks(b);
    const double n = static_cast<double>(a.size());
    double ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i) ma += ra[i] / n, mb += rb[i] / n;
    double cov = 0, va = 0, vb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        cov += (ra[i] - ma) * (rb[i] - mb);
        va += (ra[i] - ma) * (ra[i] - ma);
        vb += (rb[i] - mb) * (rb[i] - mb);
    }
    return va > 0 && vb > 0 ? cov / std::sqrt(va * vb) : 0;
}

// The mean of one value a round over the runs that reached the round.
std::vector<double> meanPerRound(const std::vector<Run>& runs, int level, int difficulty, bool escapes) {
    std::vector<double> sum, count;
    for (const Run& r : runs) {
        if (r.level != level || r.difficulty != difficulty || !r.bot || !r.ok) continue;
        const std::vector<int>& v = escapes ? r.roundEscapes : r.roundGold;
        if (sum.size() < v.size()) sum.resize(v.size()), count.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) sum[i] += v[i], count[i] += 1;
    }
    for (size_t i = 0; i < sum.size(); ++i) sum[i] /= count[i];
    return sum;
}

int runBalance(const BalanceOptions& o) {
    const int seeds = o.seeds, jobs = o.jobs;
    const std::string& out = o.out;
    const std::vector<std::string>& dataDirs = o.dataDirs;
    std::error_code ec;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec || self.empty()) {
        std::fprintf(stderr, "bulwark-tool balance: cannot find its own program\n");
        return 1;
    }
    std::filesystem::create_directories(std::filesystem::path(out) / "balance", ec);
    if (ec) {
        std::fprintf(stderr, "bulwark-tool balance: cannot make %s/balance\n", out.c_str());
        return 2;
    }

    std::vector<Run> runs;
    for (int level = 1; level <= kLevels; ++level)
        for (int d = 0; d < 3; ++d)
            for (int seed = 1; seed <= seeds; ++seed)
                for (bool bot : {false, true}) {
                    Run r;
                    r.level = level, r.difficulty = d, r.seed = seed, r.bot = bot;
                    runs.push_back(r);
                }
    std::vector<CampaignRun> campaigns;
    for (int d = 0; d < 3; ++d)
        for (int seed = 1; seed <= seeds; ++seed) {
            CampaignRun c;
            c.difficulty = d, c.seed = seed;
            campaigns.push_back(c);
        }
    const auto start = std::chrono::steady_clock::now();
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    // The campaigns are the longest jobs: they go first.
    for (int j = 0; j < jobs; ++j)
        workers.emplace_back([&] {
            for (size_t i; (i = next.fetch_add(1)) < campaigns.size() + runs.size();) {
                if (i < campaigns.size()) playCampaign(self, dataDirs, campaigns[i]);
                else play(self, dataDirs, runs[i - campaigns.size()]);
            }
        });
    for (auto& w : workers) w.join();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    size_t failed = 0;
    for (const Run& r : runs) failed += r.ok ? 0 : 1;
    for (const CampaignRun& c : campaigns) failed += c.ok ? 0 : 1;
    const CampaignReport economy = campaignReport(campaigns, seeds);

    // The goals.
    int lostBare = 0, easyWins = 0, easyRuns = 0, heroicWins = 0, heroicRuns = 0, costlier = 0;
    std::vector<double> levelNumbers, margins;
    std::ostringstream table;
    table << "| level | difficulty | no turrets: won | no turrets: escapes | bot: won | escapes | gold left | rounds reached | kills | bot's spend | calls (gold) | chart |\n"
             "|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    char cell[512];
    for (int level = 1; level <= kLevels; ++level) {
        std::array<Summary, 3> bot;
        BalancePlot::Series escapes, gold;
        for (int d = 0; d < 3; ++d) {
            const Summary bare = summarise(runs, level, d, false);
            bot[static_cast<size_t>(d)] = summarise(runs, level, d, true);
            const Summary& b = bot[static_cast<size_t>(d)];
            if (bare.wins == 0 && bare.runs == seeds) lostBare += 1;
            if (d < 2) easyWins += b.wins, easyRuns += seeds;
            else heroicWins += b.wins, heroicRuns += seeds;
            escapes[static_cast<size_t>(d)] = meanPerRound(runs, level, d, true);
            gold[static_cast<size_t>(d)] = meanPerRound(runs, level, d, false);
            std::snprintf(cell, sizeof cell, "| %d | %s | %d/%d | %.1f | %d/%d | %.1f of %d | %.0f | %.1f of %d | %.0f | %.0f | %.1f (%.0f) | %s |\n", level,
                          kDifficulties[d], bare.wins, seeds, bare.escapes, b.wins, seeds, b.escapes, b.allowed, b.gold, std::min(b.rounds, static_cast<double>(b.ofRounds)),
                          b.ofRounds, b.kills, b.spent, b.calls, b.callGold,
                          d == 0 ? ("![level " + std::to_string(level) + "](balance/level" + std::to_string(level) + ".png)").c_str() : "");
            table << cell;
        }
        const Summary& c = bot[0];
        const Summary& h = bot[2];
        if (h.escapes > c.escapes || (h.escapes == c.escapes && h.gold < c.gold)) costlier += 1;
        levelNumbers.push_back(level);
        margins.push_back(c.allowed > 0 ? (c.allowed - c.escapes) / c.allowed : 0);
        const std::string png = (std::filesystem::path(out) / "balance" / ("level" + std::to_string(level) + ".png")).string();
        if (!BalancePlot::write(png, level, escapes, c.allowed, gold)) std::fprintf(stderr, "bulwark-tool balance: cannot write %s\n", png.c_str());
    }
    const double rho = spearman(levelNumbers, margins);
    const bool allBareLost = lostBare == kLevels * 3;
    const bool easyAll = easyWins == easyRuns;
    const bool heroicEnough = heroicWins * 3 >= heroicRuns * 2;
    const bool allCostlier = costlier == kLevels;
    const bool rising = rho <= -0.5;

    std::ostringstream md;
    md << "# Balance report\n\n"
          "Written by `bulwark-tool balance --seeds "
       << seeds
       << "` (do not edit by hand): every level on every difficulty, played headless on the game's own code\n"
          "with no turrets and with the reference bot (`bulwark-tool sim --bot`), seeds 1 to "
       << seeds
       << ". Figures are means over the seeds;\n"
          "gold left is the battle gold at the end, rounds reached counts the round the battle ended in. Each chart shows the\n"
          "bot's escapes so far (left) and its gold (right) at the end of each round, one line per difficulty.\n"
          "Why the levels are tuned as they are: [balance-notes.md](balance-notes.md).\n\n## Goals\n\n";
    auto goal = [&](bool met, const std::string& text) { md << "- " << (met ? "met" : "**not met**") << ": " << text << "\n"; };
    goal(allBareLost, "every level and difficulty is lost with no turrets (" + std::to_string(lostBare) + " of 54 lost in every seed)");
    goal(easyAll, "the bot wins every casual and tough run (" + std::to_string(easyWins) + " of " + std::to_string(easyRuns) + ")");
    goal(heroicEnough, "the bot wins at least two thirds of the heroic runs (" + std::to_string(heroicWins) + " of " + std::to_string(heroicRuns) + ")");
    goal(allCostlier, "heroic costs the bot more than casual on every level: more escapes, or as many and less gold left (" +
                          std::to_string(costlier) + " of 18)");
    char rhoText[160];
    std::snprintf(rhoText, sizeof rhoText, "the bot's casual margin (escapes left / allowed) falls with the level number: rank correlation %.2f (goal -0.50 or below)", rho);
    goal(rising, rhoText);
    if (failed > 0) md << "- **" << failed << " runs did not report**\n";
    md << economy.markdown;
    md << "\n## Runs\n\n" << table.str();
    const std::string mdPath = (std::filesystem::path(out) / "balance.md").string();
    {
        std::ofstream file(mdPath + ".tmp", std::ios::binary);
        file << md.str();
        if (!file) {
            std::fprintf(stderr, "bulwark-tool balance: cannot write %s\n", mdPath.c_str());
            return 2;
        }
    }
    std::filesystem::rename(mdPath + ".tmp", mdPath, ec);
    std::printf("%zu runs and %zu campaigns in %.1f s on %d workers (%zu failed); wrote %s\n", runs.size(), campaigns.size(), wall, jobs,
                failed, mdPath.c_str());
    std::printf("lost bare %d/54, casual+tough wins %d/%d, heroic wins %d/%d, heroic costlier %d/18, rank correlation %.2f\n", lostBare,
                easyWins, easyRuns, heroicWins, heroicRuns, costlier, rho);
    std::printf("campaigns: %seconomy goals %s\n", economy.summary.c_str(), economy.allMet ? "met" : "not all met");
    return allBareLost && easyAll && heroicEnough && allCostlier && rising && economy.allMet && failed == 0 ? 0 : 1;
}

const bw::tool::ToolCommand::Registrar reg("balance", "play every level with no turrets and with the bot; write the balance report",
                                           bw::tool::ToolCommand::withOptions(declare, runBalance));

} // namespace
