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
               "turrets and once with the reference bot ('sim --bot'), and writes the report with one\n"
               "chart per level. Exit code 1 when a goal of the report is not met.");
}

constexpr int kLevels = 18;
const char* kDifficulties[3] = {"casual", "tough", "heroic"};

struct Run {
    int level = 0, difficulty = 0, seed = 0;
    bool bot = false;
    // Read from the child's output.
    bool ok = false, won = false;
    int rounds = 0, ofRounds = 0, escapes = 0, allowed = 0, kills = 0, gold = 0, spent = 0;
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
        }
    }
}

// Runs `sim` for one battle, its output read through a pipe (no shell involved).
void play(const std::string& self, const std::vector<std::string>& dataDirs, Run& r) {
    std::vector<std::string> args = {self, "sim", "--level", std::to_string(r.level), "--difficulty", kDifficulties[r.difficulty],
                                     "--seed", std::to_string(r.seed)};
    if (r.bot) args.push_back("--bot");
    for (const std::string& d : dataDirs) args.insert(args.end(), {"--data-dir", d});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;  // no other child inherits this pipe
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
    std::string out;
    if (spawned == 0) {
        char buffer[4096];
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    if (spawned != 0) return;
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) parseOutput(out, r);
}

struct Summary {
    int runs = 0, wins = 0;
    double escapes = 0, gold = 0, rounds = 0, kills = 0, spent = 0;
    int ofRounds = 0, allowed = 0;
};

Summary summarise(const std::vector<Run>& runs, int level, int difficulty, bool bot) {
    Summary s;
    for (const Run& r : runs) {
        if (r.level != level || r.difficulty != difficulty || r.bot != bot || !r.ok) continue;
        s.runs += 1;
        s.wins += r.won ? 1 : 0;
        s.escapes += r.escapes, s.gold += r.gold, s.rounds += r.rounds, s.kills += r.kills, s.spent += r.spent;
        s.ofRounds = r.ofRounds, s.allowed = r.allowed;
    }
    if (s.runs > 0) {
        const double n = s.runs;
        s.escapes /= n, s.gold /= n, s.rounds /= n, s.kills /= n, s.spent /= n;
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
    const auto start = std::chrono::steady_clock::now();
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (int j = 0; j < jobs; ++j)
        workers.emplace_back([&] {
            for (size_t i; (i = next.fetch_add(1)) < runs.size();) play(self, dataDirs, runs[i]);
        });
    for (auto& w : workers) w.join();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    size_t failed = 0;
    for (const Run& r : runs) failed += r.ok ? 0 : 1;

    // The goals.
    int lostBare = 0, easyWins = 0, easyRuns = 0, heroicWins = 0, heroicRuns = 0, costlier = 0;
    std::vector<double> levelNumbers, margins;
    std::ostringstream table;
    table << "| level | difficulty | no turrets: won | no turrets: escapes | bot: won | escapes | gold left | rounds reached | kills | bot's spend | chart |\n"
             "|---|---|---|---|---|---|---|---|---|---|---|\n";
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
            std::snprintf(cell, sizeof cell, "| %d | %s | %d/%d | %.1f | %d/%d | %.1f of %d | %.0f | %.1f of %d | %.0f | %.0f | %s |\n", level,
                          kDifficulties[d], bare.wins, seeds, bare.escapes, b.wins, seeds, b.escapes, b.allowed, b.gold, std::min(b.rounds, static_cast<double>(b.ofRounds)),
                          b.ofRounds, b.kills, b.spent,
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
    std::printf("%zu runs in %.1f s on %d workers (%zu failed); wrote %s\n", runs.size(), wall, jobs, failed, mdPath.c_str());
    std::printf("lost bare %d/54, casual+tough wins %d/%d, heroic wins %d/%d, heroic costlier %d/18, rank correlation %.2f\n", lostBare,
                easyWins, easyRuns, heroicWins, heroicRuns, costlier, rho);
    return allBareLost && easyAll && heroicEnough && allCostlier && rising && failed == 0 ? 0 : 1;
}

const bw::tool::ToolCommand::Registrar reg("balance", "play every level with no turrets and with the bot; write the balance report",
                                           bw::tool::ToolCommand::withOptions(declare, runBalance));

} // namespace
