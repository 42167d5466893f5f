#include "battle/world/GAMEBattlePlan.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "battle/world/GAMEWorld.h"

namespace {

bool isInt(const std::string& s) {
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
    };
    return s;
}

bool fits(const std::vector<std::string>& args, const Shape& shape) {
    const std::string req = shape.required, opt = shape.optional;
    if (args.size() != req.size() && args.size() != req.size() + opt.size()) return false;
    const std::string kinds = req + opt;
    for (size_t i = 0; i < args.size(); ++i) {
        if (kinds[i] == 'i' ? !isInt(args[i]) : !isNumber(args[i])) return false;
    }
    return true;
}

std::string notBuiltYet(const char* what) { return std::string(what) + " are not in the game yet"; }

std::map<std::string, GAMEBattlePlanRunner::Handler>& handlers() {
    using Action = GAMEBattlePlanAction;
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
             if (want != 1 && want != 2) return "speed is 1 or 2";
             if (w.m_gameSpeed != want) w.btnSpeedUpTouchEvent();
             return {};
         }},
        {"pause",
         [](GAMEWorld& w, const Action&) -> std::string {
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
    };
    return h;
}

} // namespace

bool GAMEBattlePlan::parse(std::string_view text, GAMEBattlePlan& out, std::string& error) {
    out.actions.clear();
    std::istringstream in{std::string(text)};
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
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
        out.actions.push_back(std::move(a));
    }
    std::stable_sort(out.actions.begin(), out.actions.end(),
                     [](const GAMEBattlePlanAction& x, const GAMEBattlePlanAction& y) { return x.time < y.time; });
    return true;
}

void GAMEBattlePlanRunner::setHandler(const std::string& verb, Handler handler) { handlers()[verb] = std::move(handler); }

GAMEBattlePlanRunner::Handler GAMEBattlePlanRunner::handler(const std::string& verb) {
    auto it = handlers().find(verb);
    return it == handlers().end() ? Handler() : it->second;
}

void GAMEBattlePlanRunner::runDue(GAMEWorld& world, std::vector<std::string>& refusals) {
    // Ticks of 1/60 s add up in float; a hair of slack lets "T 1" run on the 60th tick.
    constexpr double kSlack = 1e-6;
    while (m_next < m_plan.actions.size()) {
        const GAMEBattlePlanAction& a = m_plan.actions[m_next];
        if (!world.m_isPaused && a.time > world.battleSeconds() + kSlack) return;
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
