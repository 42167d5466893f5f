/*
 * Checks a game's tutorial data without playing it and writes what it finds to a shared report.
 * checkAll gathers the names that layouts, sheets and code provide, reads the trigger list, and
 * sends each trigger through checkEvent and checkHelp. checkHelp parses the help's steps, tests
 * their events, elements, pictures and texts, then hands the same steps to the layout checker. The
 * name sets must be filled before a help is checked, because element and picture lookups read
 * them. A static table of event causes decides whether a step can end, and whether its start event
 * could come too early.
 */
#include "HelpValidator.h"

#include "HelpLayoutChecker.h"

#include <vector>

#include "data/GAMEJsonReader.h"
#include "data/GAMEResKeys.h"
#include "guidance/GAMEHelpFile.h"
#include "guidance/GAMEHelpSystem.h"
#include "platform/Files.h"
#include "platform/Plist.h"

namespace bw::tool {

namespace {

// Posted with a fixed name (the battle, the screens, the super turret, the tutorial itself).
const char* const kFixedEvents[] = {
    "nextRound", "turretPlaced", "buildRefused", "turretLevelUp", "turretSold", "speedChanged", "battlePaused",
    "battleResumed", "superEnterReady", "superEnterShoot", "touchOnSuper", "superFired", "itemUsed",
    "enterChooseTurret", "enterChooseItem", "helpSysTouchBegin", "helpSysTouchEnd", "enemyDead", "enemyEscape",
    "levelWin", "levelFail", "battleEnded", "buildPhase", "battleStarted", "roundCalled",
};

// What can cause each event while a step shows (docs/tutorial.md keeps the same table). A touch
// cause lists the elements a touch must begin on; keys reach nothing while a step shows. A battle
// cause may list elements too: a touch on them posts it even while the game is held still.
enum class Cause { AnyTouch, Touch, Battle, Screen };
// One row of the cause table. An empty element list means that no touch on a particular element
// posts the event: the cause alone decides.
struct EventCause {
    const char* event;  // a prefix when it ends in '*'
    Cause cause;
    std::vector<std::string> elements;
};
// causeOf returns the first row that matches, so an exact name sharing a prefix with a starred row
// must stand above it. An event added to kFixedEvents needs a row here too: without one howCaused
// finds no cause, and a step ending on it is reported as waiting for something nobody can post.
const EventCause kEventCauses[] = {
    {"helpSysTouchBegin", Cause::AnyTouch, {}},
    {"helpSysTouchEnd", Cause::AnyTouch, {}},
    {"turretPlaced", Cause::Touch, {"play_turret1", "play_turret2", "play_turret3", "play_turret4", "play_turret5"}},
    {"buildRefused", Cause::Touch, {"play_turret1", "play_turret2", "play_turret3", "play_turret4", "play_turret5"}},
    {"turretLevelUp", Cause::Touch, {"btn_levelup"}},
    {"turretSold", Cause::Touch, {"btn_sold"}},
    {"speedChanged", Cause::Touch, {"btn_speed_up"}},
    {"battlePaused", Cause::Touch, {"btn_play"}},
    {"battleResumed", Cause::Touch, {"btn_play", "btn_start"}},
    {"battleStarted", Cause::Touch, {"btn_play", "btn_start"}},
    {"roundCalled", Cause::Touch, {"btn_call_round"}},
    {"touchOnSuper", Cause::Touch, {"superTurret"}},
    {"superEnterShoot", Cause::Touch, {"superTurret"}},
    {"superFired", Cause::Touch, {"battle_map"}},
    {"itemUsed", Cause::Touch, {"play_item1", "play_item2", "play_item3"}},
    {"nextRound", Cause::Battle, {"btn_call_round"}},  // a round called early
    {"enemyShow*", Cause::Battle, {}},
    {"enemyDead", Cause::Battle, {}},
    {"enemyEscape", Cause::Battle, {}},
    {"superEnterReady", Cause::Battle, {}},
    {"levelWin", Cause::Screen, {}},
    {"levelFail", Cause::Screen, {}},
    {"battleEnded", Cause::Screen, {}},
    {"buildPhase", Cause::Screen, {}},
    {"enterPlayScene*", Cause::Screen, {}},
    {"enterChooseTurret", Cause::Screen, {}},
    {"enterChooseItem", Cause::Screen, {}},
};

// Looks up the row for an event, or null when no row matches. The pointer leads into the static
// table, so callers may keep it.
const EventCause* causeOf(const std::string& name) {
    for (const EventCause& c : kEventCauses) {
        const std::string e = c.event;
        // A starred row compares only the text before the star: "enemyShow*" is cut to
        // "enemyShow", and "enemyShow12" matches because it begins with that. Whether enemy 12
        // exists is left to isPostedEvent.
        if (e.back() == '*' ? name.rfind(e.substr(0, e.size() - 1), 0) == 0 : name == e) return &c;
    }
    return nullptr;
}

// The elements a touch may begin on while the step shows.
std::vector<std::string> touchable(const GAMEHelpStep& s) {
    // The area form wins when a step has both forms. A touch area that equals the highlight counts
    // only if the step highlights by areas; otherwise the list is empty.
    if (s.touchArea.present)
        return s.touchArea.equalsToHilight ? (s.hasHilightArea ? s.hilightArea : std::vector<std::string>{}) : s.touchArea.areas;
    // The mirror case: circles that equal the highlight count only when the step has no highlight
    // area, since the circles are used just then.
    if (s.touchCircles.present)
        return s.touchCircles.equalsToHilight ? (s.hasHilightArea ? std::vector<std::string>{} : s.hilightCircles)
                                              : s.touchCircles.areas;
    // With neither form present no element is listed, so causes that need a touch on an element
    // fail, while AnyTouch events still succeed.
    return {};
}

// How the player (or the battle) can post `event` while step `s` shows; empty when nothing can.
std::string howCaused(const std::string& event, const GAMEHelpStep& s) {
    // The text returned is put into a problem message by checkHelp, so it must read well before
    // "can post while step".
    const EventCause* c = causeOf(event);
    if (!c) return "";
    switch (c->cause) {
    case Cause::AnyTouch: return "any touch";
    case Cause::Battle:
        // A step that leaves the game running lets the battle post the event. A paused one falls
        // through to the touch test: "nextRound" can then come only from a touch on
        // btn_call_round, and "enemyDead", with no elements, from nothing.
        if (!s.needPauseGame) return "the running battle";
        [[fallthrough]];
    case Cause::Touch:
        for (const std::string& e : touchable(s))
            for (const std::string& need : c->elements)
                if (e == need) return "a touch on " + e;
        return "";
    // Screen events count as impossible while a step shows, so a step that ends on one is
    // reported.
    case Cause::Screen: return "";
    }
    return "";
}

// Made by code rather than by a layout: the bar icons, the super turret, the map.
const char* const kCodeElements[] = {
    "play_turret1", "play_turret2", "play_turret3", "play_turret4", "play_turret5", "play_item1", "play_item2",
    "play_item3", "superTurret", "battle_map", "btn_start", "build_phase_prompt", "next_round_strip", "btn_call_round",
};

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// "<prefix><number>" with the number in [low, high].
bool numbered(const std::string& name, const char* prefix, int low, int high) {
    if (!startsWith(name, prefix)) return false;
    const std::string digits = name.substr(std::string(prefix).size());
    // Refusing a leading zero leaves one spelling per number: "enterPlayScene7" passes,
    // "enterPlayScene07" does not. The limit of three digits also keeps std::stoi from
    // overflowing.
    if (digits.empty() || digits.size() > 3 || digits[0] == '0') return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    const int n = std::stoi(digits);
    return n >= low && n <= high;
}

// Walks a layout tree and adds each node's name at any depth. Nodes without a string name are
// still descended into, and a repeated name is kept once.
void namesBelow(const rapidjson::Value& node, std::set<std::string>& out) {
    if (!node.IsObject()) return;
    if (const auto* name = GAMEJsonReader::findMember(node, "name"); name && name->IsString()) out.insert(name->GetString());
    if (const auto* children = GAMEJsonReader::findMember(node, "children"); children && children->IsArray())
        for (const auto& c : children->GetArray()) namesBelow(c, out);
}

} // namespace

HelpValidator::HelpValidator(const Files& files, const std::map<int, std::string>& enemyIds, ValidationReport& report)
    : m_files(files), m_enemyIds(enemyIds), m_report(report) {}

// Defined here, where HelpLayoutChecker is a complete type, so the checker held in m_layouts can
// be destroyed.
HelpValidator::~HelpValidator() = default;

// Stricter than causeOf, which accepts any ending after a starred prefix: here a scene number must
// be from 1 to 18 and an enemy number must be a key of m_enemyIds.
bool HelpValidator::isPostedEvent(const std::string& name) const {
    for (const char* e : kFixedEvents)
        if (name == e) return true;
    if (numbered(name, "enterPlayScene", 1, 18)) return true;
    if (startsWith(name, "enemyShow")) {
        for (const auto& [id, type] : m_enemyIds)
            if (name == "enemyShow" + std::to_string(id)) return true;
    }
    return false;
}

// Fills m_elements and m_frames. A layout or sheet that can't be read is passed over without a
// report, so a step using a name found only there is later reported as unknown.
void HelpValidator::collectElementNames() {
    for (const char* e : kCodeElements) m_elements.insert(e);
    auto list = Plist::readFile(m_files, "xml/ui.xml");
    if (!list || list->type() != Variant::Type::List) return;  // the layout checks report it
    for (const auto& entry : list->asList()) {
        if (entry.type() != Variant::Type::String) continue;
        auto text = m_files.readText(entry.asString());
        if (!text) continue;
        rapidjson::Document doc;
        if (!GAMEJsonReader::parse(*text, doc, "layout GetParseError %d\n") || !doc.IsObject()) continue;
        if (const auto* root = GAMEJsonReader::findMember(doc, "root")) namesBelow(*root, m_elements);
        // The frames of the sheets the layouts load: a step's picture may be one of them.
        if (const auto* sheets = GAMEJsonReader::findMember(doc, "sheets"); sheets && sheets->IsArray())
            for (const auto& sheet : sheets->GetArray()) {
                if (!sheet.IsString()) continue;
                auto plist = Plist::readFile(m_files, sheet.GetString());
                if (!plist || plist->type() != Variant::Type::Map) continue;
                auto frames = plist->asMap().find("frames");
                if (frames == plist->asMap().end() || frames->second.type() != Variant::Type::Map) continue;
                // The keys of the "frames" map are the picture names; the values are not needed.
                for (const auto& [frame, value] : frames->second.asMap()) m_frames.insert(frame);
            }
    }
}

void HelpValidator::checkAll() {
    collectElementNames();
    const std::string where = GAMEHelpFile::kTriggerFile;
    m_report.checked();
    auto text = m_files.readText(GAMEHelpFile::kTriggerFile);
    std::vector<GAMEHelpTrigger> triggers;
    if (!text || !GAMEHelpFile::parseTriggers(*text, triggers)) {
        m_report.problem(where, "missing, or not a JSON array of triggers");
        return;
    }
    // Parsed a second time only to count the raw entries, since parseTriggers can succeed while
    // leaving some out. With 12 entries in the array and 11 triggers returned, the sizes differ
    // and the file is reported.
    rapidjson::Document doc;
    GAMEJsonReader::parse(*text, doc, "GetParseError %d\n");
    if (doc.IsArray() && doc.GetArray().Size() != triggers.size())
        m_report.problem(where, "holds triggers without a help number from 1 to 30 or an event name");
    std::set<int> ids;
    std::set<std::string> events;
    for (const auto& t : triggers) {
        const std::string at = where + " help " + std::to_string(t.id);
        m_report.checked();
        // insert gives false in second when the number is already in the set. The repeated trigger
        // still goes through the checks below, so its help's problems are reported again.
        if (!ids.insert(t.id).second) m_report.problem(at, "is listed twice");
        // Only the first trigger naming an event is ever considered.
        if (!events.insert(t.trigEventName).second)
            m_report.problem(at, "starts on \"" + t.trigEventName + "\", which an earlier help already takes");
        checkEvent(at, "trigEventName", t.trigEventName);
        checkHelp(t.id, t.trigEventName);
    }
}

// `key` names the JSON field and serves only the message.
void HelpValidator::checkEvent(const std::string& where, const std::string& key, const std::string& name) {
    m_report.checked();
    if (!isPostedEvent(name)) m_report.problem(where, key + " \"" + name + "\" is not an event the game posts");
}

// `circle` tells whether the name came from a circle list, the one place where this method accepts
// the built turret. Names with the ignored prefix pass without a lookup.
void HelpValidator::checkElement(const std::string& where, const std::string& name, bool circle) {
    m_report.checked();
    if (startsWith(name, GAMEHelpFile::kIgnoredPrefix)) return;
    if (name == GAMEHelpFile::kBuiltTurret) {
        if (!circle) m_report.problem(where, "\"builtTurret\" works only as a circle or a position");
        return;
    }
    if (!m_elements.count(name)) m_report.problem(where, "element \"" + name + "\" is in no layout and not made by the game");
}

// Stops early only when the file is missing or does not parse; any other problem is reported and
// checking goes on, so one run shows them all.
void HelpValidator::checkHelp(int id, const std::string& trigger) {
    const std::string file = GAMEHelpFile::helpFileName(id);
    m_report.checked();
    auto text = m_files.readText(file);
    if (!text) {
        m_report.problem(file, "missing");
        return;
    }
    std::vector<GAMEHelpStep> steps;
    std::string why;
    if (!GAMEHelpFile::parseHelp(*text, steps, &why)) {
        m_report.problem(file, why);
        return;
    }
    for (size_t i = 0; i < steps.size(); ++i) {
        const GAMEHelpStep& s = steps[i];
        // Steps are numbered from 0 in the messages, as in the array.
        const std::string at = file + " step " + std::to_string(i);
        // The first step has no step before it to compare with, and its startEventName is not
        // checked at all.
        if (i > 0) {
            checkEvent(at, "startEventName", s.startEventName);
            // A step either starts on what ended the one before (at once, or the same touch lifting),
            // or on an event the player cannot cause before it shows: one caused while the step
            // before still shows would be missed, and the help would wait for it forever.
            const GAMEHelpStep& before = steps[i - 1];
            // If step 0 ends on "turretPlaced" and step 1 starts on "turretPlaced", they are
            // chained and the tests below are skipped.
            const bool chained = s.startEventName == before.endEventName ||
                                 (before.endEventName == GAMEHelpSystem::kTouchBeginEvent && s.startEventName == GAMEHelpSystem::kTouchEndEvent);
            m_report.checked();
            if (!chained) {
                const std::string how = howCaused(s.startEventName, before);
                // When `how` is empty the cause still matters. After a paused step, a start on
                // "enemyDead" is accepted, because the battle can't post it until that step is
                // gone. A start on "turretSold" is reported even if the step before blocks
                // btn_sold.
                const EventCause* c = causeOf(s.startEventName);
                if (!how.empty())
                    m_report.problem(at, "starts on \"" + s.startEventName + "\", which " + how + " can post while step " +
                                             std::to_string(i - 1) + " shows; it would wait for another");
                else if (c && c->cause == Cause::Touch)
                    // Between the steps nothing limits the player, who may have done it already or never does.
                    m_report.problem(at, "starts on \"" + s.startEventName + "\", a player's action that may come before the step or never; end step " +
                                             std::to_string(i - 1) + " on it instead");
            }
        }
        checkEvent(at, "endEventName", s.endEventName);
        m_report.checked();
        // Names that no code posts were already reported by checkEvent, so they are left out here
        // to avoid a second message.
        if (isPostedEvent(s.endEventName) && howCaused(s.endEventName, s).empty()) {
            const EventCause* c = causeOf(s.endEventName);
            // Reaching this branch means the step pauses the game, since howCaused answers "the
            // running battle" for a step that doesn't.
            if (c && c->cause == Cause::Battle) {
                // Builds an opening bracket that the message closes: for "nextRound" it becomes "
                // (or a touch on btn_call_round". For "enemyDead" it stays empty and the bracket
                // is dropped.
                std::string also;
                for (const std::string& e : c->elements) also += (also.empty() ? " (or a touch on " : ", ") + e;
                m_report.problem(at, "pauses the game but waits for \"" + s.endEventName + "\", which only the running battle posts" +
                                         (also.empty() ? "" : also + ", which the step does not let through)"));
            }
            else if (c && c->cause == Cause::Touch)
                m_report.problem(at, "waits for \"" + s.endEventName + "\" but lets no touch through to do it");
            else
                m_report.problem(at, "waits for \"" + s.endEventName + "\", which nothing the player does while it shows posts");
        }
        // Only the highlight form in use is checked, by the same flag that touchable reads.
        if (s.hasHilightArea)
            for (const auto& n : s.hilightArea) checkElement(at + " hilightArea", n, false);
        else
            for (const auto& n : s.hilightCircles) checkElement(at + " hilightCircles", n, true);
        for (const auto& n : s.touchArea.areas) checkElement(at + " touchArea", n, false);
        for (const auto& n : s.touchCircles.areas) checkElement(at + " touchCircles", n, true);
        // The picture and the speech box share the placement rules; comparing the pointer with
        // &s.role gives the name for the message.
        for (const GAMEHelpPlacement* p : {&s.role, &s.textBg}) {
            if (!p->present) continue;
            const char* key = p == &s.role ? "role" : "textBg";
            m_report.checked();
            // Only parsePoint's result matters here; the parsed point itself is not used.
            bw::Vec2 point;
            // Any position type other than "point" is taken to hold an element name. The built
            // turret is let through before checkElement, which would refuse it because `circle` is
            // false.
            if (p->positionType == "point") {
                if (!GAMEHelpFile::parsePoint(p->position, point))
                    m_report.problem(at + " " + key, "position \"" + p->position + "\" is not a point text");
            } else if (p->position != GAMEHelpFile::kBuiltTurret) {
                checkElement(at + " " + key, p->position, false);
            }
        }
        if (s.role.present) {
            m_report.checked();
            // A picture may be a file of its own or a frame of a sheet that some layout lists, so
            // it is reported only when both lookups fail.
            if (s.role.fileName.empty() || (!m_files.exists(s.role.fileName) && !m_frames.count(s.role.fileName)))
                m_report.problem(at + " role", "picture \"" + s.role.fileName + "\" not found");
        }
        if (s.textBg.present) {
            m_report.checked();
            // A negative index from find means the key is not in the table.
            if (GAMEResKeys::find(GAMEResKeys::Table::Text, s.textBg.text) < 0)
                m_report.problem(at + " textBg", "text \"" + s.textBg.text + "\" is not a key of the text table");
        }
        if (!s.csbFileName.empty()) {
            m_report.checked();
            if (GAMEResKeys::find(GAMEResKeys::Table::Ui, s.csbFileName) < 0)
                m_report.problem(at + " csbNode", "layout \"" + s.csbFileName + "\" is not a key of the ui table");
        }
    }
    // Created on the first help that parses and then kept for the later ones. The layout check
    // runs even when the tests above found problems in the steps.
    if (!m_layouts) m_layouts = std::make_unique<HelpLayoutChecker>(m_files, m_report);
    m_layouts->check(id, trigger, steps);
}

} // namespace bw::tool
