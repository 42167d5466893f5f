#include "HelpValidator.h"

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
    "battleResumed", "superEnterReady", "superEnterShoot", "touchOnSuper", "enterChooseTurret", "enterChooseItem",
    "helpSysTouchBegin", "helpSysTouchEnd", "enemyDead", "enemyEscape", "levelWin", "levelFail",
    "buildPhase", "battleStarted", "roundCalled",
};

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
    if (digits.empty() || digits.size() > 3 || digits[0] == '0') return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    const int n = std::stoi(digits);
    return n >= low && n <= high;
}

void namesBelow(const rapidjson::Value& node, std::set<std::string>& out) {
    if (!node.IsObject()) return;
    if (const auto* name = GAMEJsonReader::findMember(node, "name"); name && name->IsString()) out.insert(name->GetString());
    if (const auto* children = GAMEJsonReader::findMember(node, "children"); children && children->IsArray())
        for (const auto& c : children->GetArray()) namesBelow(c, out);
}

} // namespace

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
    rapidjson::Document doc;
    GAMEJsonReader::parse(*text, doc, "GetParseError %d\n");
    if (doc.IsArray() && doc.GetArray().Size() != triggers.size())
        m_report.problem(where, "holds triggers without a help number from 1 to 30 or an event name");
    std::set<int> ids;
    std::set<std::string> events;
    for (const auto& t : triggers) {
        const std::string at = where + " help " + std::to_string(t.id);
        m_report.checked();
        if (!ids.insert(t.id).second) m_report.problem(at, "is listed twice");
        // Only the first trigger naming an event is ever considered.
        if (!events.insert(t.trigEventName).second)
            m_report.problem(at, "starts on \"" + t.trigEventName + "\", which an earlier help already takes");
        checkEvent(at, "trigEventName", t.trigEventName);
        checkHelp(t.id);
    }
}

void HelpValidator::checkEvent(const std::string& where, const std::string& key, const std::string& name) {
    m_report.checked();
    if (!isPostedEvent(name)) m_report.problem(where, key + " \"" + name + "\" is not an event the game posts");
}

void HelpValidator::checkElement(const std::string& where, const std::string& name, bool circle) {
    m_report.checked();
    if (startsWith(name, GAMEHelpFile::kIgnoredPrefix)) return;
    if (name == GAMEHelpFile::kBuiltTurret) {
        if (!circle) m_report.problem(where, "\"builtTurret\" works only as a circle or a position");
        return;
    }
    if (!m_elements.count(name)) m_report.problem(where, "element \"" + name + "\" is in no layout and not made by the game");
}

void HelpValidator::checkHelp(int id) {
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
        const std::string at = file + " step " + std::to_string(i);
        if (i > 0) {
            checkEvent(at, "startEventName", s.startEventName);
            // The start listener joins while that event is being delivered, so it misses it.
            if (s.startEventName == steps[i - 1].endEventName)
                m_report.problem(at, "starts on \"" + s.startEventName + "\", the event that ended the step before; it would wait for another");
        }
        checkEvent(at, "endEventName", s.endEventName);
        const bool touchEnd = s.endEventName == GAMEHelpSystem::kTouchBeginEvent || s.endEventName == GAMEHelpSystem::kTouchEndEvent;
        m_report.checked();
        if (s.needPauseGame && !touchEnd)
            m_report.problem(at, "pauses the game but waits for \"" + s.endEventName + "\", which a paused battle never posts");
        // A step that needs a touch to end must let one through or count a swallowed one.
        m_report.checked();
        const bool touchesAllowed = (s.touchArea.present && (s.touchArea.equalsToHilight || !s.touchArea.areas.empty())) ||
                                    (!s.touchArea.present && s.touchCircles.present &&
                                     (s.touchCircles.equalsToHilight || !s.touchCircles.areas.empty()));
        if (!touchEnd && !touchesAllowed && s.endEventName != "nextRound" && !startsWith(s.endEventName, "enemyShow") &&
            s.endEventName != "superEnterReady")
            m_report.problem(at, "waits for \"" + s.endEventName + "\" but lets no touch through to do it");
        if (s.hasHilightArea)
            for (const auto& n : s.hilightArea) checkElement(at + " hilightArea", n, false);
        else
            for (const auto& n : s.hilightCircles) checkElement(at + " hilightCircles", n, true);
        for (const auto& n : s.touchArea.areas) checkElement(at + " touchArea", n, false);
        for (const auto& n : s.touchCircles.areas) checkElement(at + " touchCircles", n, true);
        for (const GAMEHelpPlacement* p : {&s.role, &s.textBg}) {
            if (!p->present) continue;
            const char* key = p == &s.role ? "role" : "textBg";
            m_report.checked();
            bw::Vec2 point;
            if (p->positionType == "point") {
                if (!GAMEHelpFile::parsePoint(p->position, point))
                    m_report.problem(at + " " + key, "position \"" + p->position + "\" is not a point text");
            } else if (p->position != GAMEHelpFile::kBuiltTurret) {
                checkElement(at + " " + key, p->position, false);
            }
        }
        if (s.role.present) {
            m_report.checked();
            if (s.role.fileName.empty() || !m_files.exists(s.role.fileName))
                m_report.problem(at + " role", "picture \"" + s.role.fileName + "\" not found");
        }
        if (s.textBg.present) {
            m_report.checked();
            if (GAMEResKeys::find(GAMEResKeys::Table::Text, s.textBg.text) < 0)
                m_report.problem(at + " textBg", "text \"" + s.textBg.text + "\" is not a key of the text table");
        }
        if (!s.csbFileName.empty()) {
            m_report.checked();
            if (GAMEResKeys::find(GAMEResKeys::Table::Ui, s.csbFileName) < 0)
                m_report.problem(at + " csbNode", "layout \"" + s.csbFileName + "\" is not a key of the ui table");
        }
    }
}

} // namespace bw::tool
