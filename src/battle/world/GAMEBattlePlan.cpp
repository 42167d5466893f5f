/*
 * Reads a battle plan from text and plays it back against a running world. GAMEBattlePlan::parse
 * checks each line against a table of argument shapes and orders the actions, while
 * GAMEBattlePlanHeader reads and writes the comment line holding the battle's setup.
 * GAMEBattlePlanRunner::runDue then walks the actions with m_next and calls the handler registered
 * for the verb. A handler answers with an empty string when it has acted and with a reason when it
 * refuses.
 */
#include "battle/world/GAMEBattlePlan.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "app/GAME.h"
#include "battle/world/GAMEBattleSetup.h"
#include "battle/world/GAMEWorld.h"

namespace {

bool isInt(const std::string& s) {
    // At most nine characters, the minus sign included, so the later atoi calls cannot overflow an
    // int: the largest value is 999999999.
    if (s.empty() || s.size() > 9) return false;
    size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

bool isNumber(const std::string& s, double* out = nullptr) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    // The whole string must be used up, so "5s" fails, as do "nan", "inf" and values out of range
    // such as "1e400". The result is written only on success.
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    if (out) *out = v;
    return true;
}

// Argument shapes: 'i' an integer, 'n' a number; the second list is an optional tail.
struct Shape {
    const char* required;
    const char* optional;
};
const std::map<std::string, Shape>& shapes() {
    static const std::map<std::string, Shape> s = {
        {"build", {"iii", ""}}, {"upgrade", {"ii", ""}}, {"sell", {"ii", ""}}, {"item", {"i", "ii"}},
        {"super", {"nn", ""}},  {"speed", {"i", ""}},    {"pause", {"", ""}}, {"resume", {"", ""}},
        {"start", {"", ""}},  {"call", {"", ""}},
    };
    return s;
}

bool fits(const std::vector<std::string>& args, const Shape& shape) {
    const std::string req = shape.required, opt = shape.optional;
    // The optional tail is taken whole or not at all: item accepts one argument or three, never
    // two.
    if (args.size() != req.size() && args.size() != req.size() + opt.size()) return false;
    const std::string kinds = req + opt;
    for (size_t i = 0; i < args.size(); ++i) {
        if (kinds[i] == 'i' ? !isInt(args[i]) : !isNumber(args[i])) return false;
    }
    return true;
}

// Editors on some systems start a UTF-8 file with a byte-order mark; it is no part of line 1.
std::string_view withoutByteOrderMark(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

std::string notBuiltYet(const char* what) { return std::string(what) + " are not in the game yet"; }

std::map<std::string, GAMEBattlePlanRunner::Handler>& handlers() {
    using Action = GAMEBattlePlanAction;
    // Built on first use, so setHandler can be called at any time and replaces the entry for its
    // verb.
    static std::map<std::string, GAMEBattlePlanRunner::Handler> h = {
        // The turret pieces register build, upgrade, sell and super; the item pieces item.
        {"build", [](GAMEWorld&, const Action&) { return notBuiltYet("turrets"); }},
        {"upgrade", [](GAMEWorld&, const Action&) { return notBuiltYet("turrets"); }},
        {"sell", [](GAMEWorld&, const Action&) { return notBuiltYet("turrets"); }},
        {"super", [](GAMEWorld&, const Action&) { return notBuiltYet("the super turret's shots"); }},
        {"item", [](GAMEWorld&, const Action&) { return notBuiltYet("battle items"); }},
        {"speed",
         [](GAMEWorld& w, const Action& a) -> std::string {
             const int want = std::atoi(a.args[0].c_str());
             if (want < 1 || want > GAME::kMaxSpeed) return "speed is 1, 2 or 3";
             // The button cycles 1, 2, 3: pressed until it shows the speed asked for.
             for (int presses = 0; w.m_gameSpeed != want && presses < GAME::kMaxSpeed; ++presses) w.btnSpeedUpTouchEvent();
             return {};
         }},
        {"pause",
         [](GAMEWorld& w, const Action&) -> std::string {
             // Pause and resume press the same button, so without this check a second pause would
             // press it again instead of being refused.
             if (w.m_isPaused) return "the battle is already paused";
             w.btnPlayTouchEvent();
             return {};
         }},
        {"resume",
         [](GAMEWorld& w, const Action&) -> std::string {
             if (!w.m_isPaused) return "the battle is not paused";
             w.btnPlayTouchEvent();
             return {};
         }},
        {"start",
         [](GAMEWorld& w, const Action&) -> std::string {
             if (!w.isBuildPhase()) return "the battle has already started";
             w.btnPlayTouchEvent();
             return {};
         }},
        {"call", [](GAMEWorld& w, const Action&) -> std::string { return w.callNextRound(); }},
    };
    return h;
}

} // namespace

bool GAMEBattlePlan::parse(std::string_view text, GAMEBattlePlan& out, std::string& error) {
    // The result is cleared first and filled line by line, so after a failure it holds the actions
    // read before the bad line. The error text is written only on failure.
    out = GAMEBattlePlan();
    std::istringstream in{std::string(withoutByteOrderMark(text))};
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // Everything from the first # is dropped, which also makes the header line an empty one
        // here. Blank and comment lines still count in lineNo, so errors give the line as an
        // editor shows it.
        std::string line = raw.substr(0, raw.find('#'));
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        line = line.substr(first);
        std::istringstream words(line);
        std::string timeText;
        GAMEBattlePlanAction a;
        words >> timeText >> a.verb;
        for (std::string w; words >> w;) a.args.push_back(w);
        a.text = line;
        a.line = lineNo;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why + ": " + line;
            return false;
        };
        if (!isNumber(timeText, &a.time) || a.time < 0) return fail("the time is not a number of seconds");
        auto shape = shapes().find(a.verb);
        if (shape == shapes().end()) return fail("unknown action \"" + a.verb + "\"");
        if (!fits(a.args, shape->second)) return fail("wrong arguments for " + a.verb);
        if (a.verb == "start") {
            if (out.hasStart) return fail("a plan starts its battle once");
            out.hasStart = true;
            // Taken before start itself is added, so it is both the number of build-phase actions
            // and the index of start.
            out.phaseActions = out.actions.size();
        }
        out.actions.push_back(std::move(a));
    }
    // The build phase's lines run in their file order; the times after the start count from it.
    const auto after = out.actions.begin() + static_cast<long>(out.hasStart ? out.phaseActions + 1 : 0);
    std::stable_sort(after, out.actions.end(),
                     [](const GAMEBattlePlanAction& x, const GAMEBattlePlanAction& y) { return x.time < y.time; });
    return true;
}

namespace {

std::string joinIds(const std::vector<int>& ids) {
    std::string s;
    for (size_t i = 0; i < ids.size(); ++i) s += (i ? "," : "") + std::to_string(ids[i]);
    return s;
}

// "7,10,11" with every id in [min, max]; "" is an empty list.
bool readIds(const std::string& text, int min, int max, std::vector<int>& out) {
    out.clear();
    if (text.empty()) return true;
    std::istringstream in(text);
    for (std::string piece; std::getline(in, piece, ',');) {
        // An empty piece, as in "7,,8", fails here because isInt refuses an empty string.
        // Duplicate ids are kept.
        if (!isInt(piece)) return false;
        const int v = std::atoi(piece.c_str());
        if (v < min || v > max) return false;
        out.push_back(v);
    }
    // When the text ends in a comma, getline gives no last empty piece, so "7," would otherwise
    // pass as a list of one.
    return text.back() != ',';
}

} // namespace

// Writes the same keys that find reads, so the line can be read back; an empty list becomes a key
// with nothing after the equals sign, which readIds accepts.
std::string GAMEBattlePlanHeader::format() const {
    return "# plan level=" + std::to_string(level) + " difficulty=" + GAMEBattleSetup::difficultyName(difficulty) +
           " seed=" + std::to_string(seed) + " turrets=" + joinIds(turrets) + " items=" + joinIds(items);
}

// Returning false has two meanings: with an empty error there is no header, and with a text in it
// the header found is malformed. The first header line decides, and out changes only on success.
bool GAMEBattlePlanHeader::find(std::string_view text, GAMEBattlePlanHeader& out, std::string& error) {
    error.clear();
    std::istringstream in{std::string(withoutByteOrderMark(text))};
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream words(line);
        std::string hash, tag;
        // The # and the word plan must be separated by white space, so "#plan" is passed over as
        // an ordinary comment.
        if (!(words >> hash >> tag) || hash != "#" || tag != "plan") continue;
        // Keys that the line leaves out keep the defaults of the struct, and a key given twice
        // takes its last value.
        GAMEBattlePlanHeader h;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        };
        for (std::string field; words >> field;) {
            const size_t eq = field.find('=');
            if (eq == std::string::npos) return fail("\"" + field + "\" is not KEY=VALUE");
            const std::string key = field.substr(0, eq), value = field.substr(eq + 1);
            if (key == "level") {
                if (!isInt(value) || std::atoi(value.c_str()) < 1 || std::atoi(value.c_str()) > 18) return fail("level is 1 to 18");
                h.level = std::atoi(value.c_str());
            } else if (key == "difficulty") {
                h.difficulty = GAMEBattleSetup::difficultyFromName(value);
                if (h.difficulty < 0) return fail("difficulty is casual, tough or heroic");
            } else if (key == "seed") {
                // Ten digits always fit in a long long, so the comparison with 2147483647 is made
                // on the true value, without overflow.
                const bool digits = !value.empty() && value.size() <= 10 && value.find_first_not_of("0123456789") == std::string::npos;
                if (!digits || std::strtoll(value.c_str(), nullptr, 10) > 2147483647LL) return fail("seed is a number from 0 to 2147483647");
                h.seed = static_cast<long>(std::strtoll(value.c_str(), nullptr, 10));
            } else if (key == "turrets") {
                if (!readIds(value, 7, 18, h.turrets)) return fail("turrets lists turret ids 7 to 18");
            } else if (key == "items") {
                if (!readIds(value, 1, 8, h.items)) return fail("items lists item ids 1 to 8");
            } else {
                return fail("unknown key \"" + key + "\"");
            }
        }
        out = std::move(h);
        return true;
    }
    return false;
}

void GAMEBattlePlanRunner::setHandler(const std::string& verb, Handler handler) { handlers()[verb] = std::move(handler); }

GAMEBattlePlanRunner::Handler GAMEBattlePlanRunner::handler(const std::string& verb) {
    auto it = handlers().find(verb);
    // An unknown verb gives an empty Handler, which runDue tests for and reports as a refusal.
    return it == handlers().end() ? Handler() : it->second;
}

// Runs the actions that are due, in order, and stops at the first one that is not. It is meant to
// be called once per tick, and m_next keeps the place between calls.
void GAMEBattlePlanRunner::runDue(GAMEWorld& world, std::vector<std::string>& refusals) {
    // Ticks of 1/60 s add up in float; a hair of slack lets "T 1" run on the 60th tick.
    constexpr double kSlack = 1e-6;
    // A continued battle gets its turrets back on its first frame; nothing may take their tiles first.
    if (world.isRebuildPending()) return;
    while (m_next < m_plan.actions.size()) {
        const GAMEBattlePlanAction& a = m_plan.actions[m_next];
        // The time is checked only while the battle runs. When it is paused, the next action goes
        // ahead whatever its time, so a resume does not wait for battleSeconds to reach it.
        if (!world.m_isPaused && a.time > world.battleSeconds() + kSlack) return;
        // Advanced before the handler runs, so a refused action is reported once and not tried
        // again on the next tick.
        ++m_next;
        Handler h = handler(a.verb);
        std::string reason = h ? h(world, a) : std::string("no operation for this action");
        if (!reason.empty()) {
            ++m_refused;
            refusals.push_back(a.text + ": " + reason);
        }
        // A pause stops this tick's actions; the next ones run on the following ticks.
        if (world.m_isPaused) return;
    }
}
