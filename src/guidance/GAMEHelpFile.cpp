/*
 * Parses the tutorial's JSON into plain trigger and step records, touching neither files nor the
 * screen. The two parsers differ in strictness: a bad trigger is skipped and the rest are kept,
 * while one step without its events refuses the whole help. What a step shows is read leniently
 * through the small helpers, where a missing or wrongly typed field keeps its default. Callers
 * tell "not given" from "given" by the present and has flags.
 */
#include "guidance/GAMEHelpFile.h"

#include <cstdio>

#include "data/GAMEJsonReader.h"
#include "map/MapTextParser.h"
#include "platform/Log.h"

namespace {

const rapidjson::Value* member(const rapidjson::Value& object, const char* key) {
    return GAMEJsonReader::findMember(object, key);
}

std::string stringOf(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* v = member(object, key);
    return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : std::string();
}

// Only a JSON true counts; 1 or "true" in quotes reads as false.
bool isTrue(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* v = member(object, key);
    return v && v->IsBool() && v->GetBool();
}

// An array of element names; anything that is not a string adds nothing.
std::vector<std::string> names(const rapidjson::Value* array) {
    std::vector<std::string> out;
    if (!array || !array->IsArray()) return out;
    for (const auto& n : array->GetArray())
        if (n.IsString()) out.emplace_back(n.GetString(), n.GetStringLength());
    return out;
}

// An absent rule and an empty one differ: present stays false only when the value is missing or
// not an object.
GAMEHelpTouchRule touchRule(const rapidjson::Value* v) {
    GAMEHelpTouchRule rule;
    if (!v || !v->IsObject()) return rule;
    rule.present = true;
    rule.equalsToHilight = isTrue(*v, "equalsToHilight");
    // The list is not even read when the highlight is reused, so areas stays empty in that case.
    if (!rule.equalsToHilight) rule.areas = names(member(*v, "areas"));
    return rule;
}

GAMEHelpPlacement placement(const rapidjson::Value* v) {
    GAMEHelpPlacement p;
    if (!v || !v->IsObject()) return p;
    p.present = true;
    p.positionType = stringOf(*v, "positionType");
    p.position = stringOf(*v, "position");
    GAMEHelpFile::parsePoint(stringOf(*v, "deltaPos"), p.delta);  // a bad offset is no offset
    p.fileName = stringOf(*v, "fileName");
    p.text = stringOf(*v, "text");
    p.flipX = isTrue(*v, "flipX");
    // Accepted strictly between 0 and 100. Outside that hasScale stays false and the picture keeps
    // the scale it was created with.
    if (const rapidjson::Value* s = member(*v, "scale"); s && s->IsNumber()) {
        const double d = s->GetDouble();
        if (d > 0 && d < 100) {
            p.hasScale = true;
            p.scale = static_cast<float>(d);
        }
    }
    // Whole numbers only, unlike the scale: 45 is taken, 45.5 is ignored.
    if (const rapidjson::Value* r = member(*v, "rotation"); r && r->IsInt()) {
        p.hasRotation = true;
        p.rotation = r->GetInt();
    }
    return p;
}

} // namespace

std::string GAMEHelpFile::helpFileName(int id) {
    char name[64];
    std::snprintf(name, sizeof name, "help/help%d.json", id);
    return name;
}

// On failure out is left as it was, which placement relies on to keep a zero offset.
bool GAMEHelpFile::parsePoint(const std::string& text, bw::Vec2& out) {
    bool ok = false;
    bw::Vec2 p = MapTextParser::pointFromString(text, &ok);
    if (ok) out = p;
    return ok;
}

bool GAMEHelpFile::parseTriggers(std::string_view text, std::vector<GAMEHelpTrigger>& out) {
    out.clear();
    rapidjson::Document doc;
    if (!GAMEJsonReader::parse(text, doc, "GetParseError %d \n")) return false;
    if (!doc.IsArray()) {
        BW_LOG_ERROR("%s: not an array of triggers", kTriggerFile);
        return false;
    }
    int index = 0;
    for (const auto& element : doc.GetArray()) {
        GAMEJsonReader in(element);
        const int id = in.getInt("id");
        const std::string event = in.getString("trigEventName");
        // Judged only when the reads above succeeded, so a missing id is reported as such and not
        // as a number out of range. The limit is spelled out in the message and has to change
        // together with kMaxHelpId.
        if (in.ok() && (id < 1 || id > kMaxHelpId)) in.fail("id", "is not a help number from 1 to 30");
        if (in.ok() && event.empty()) in.fail("trigEventName", "is empty");
        if (!in.ok()) {
            BW_LOG_WARN("%s: trigger %d skipped: %s", kTriggerFile, index, in.failure().c_str());
        } else {
            out.push_back({id, event});
        }
        // Skipped elements are counted too, so the number in the log is the element's position in
        // the file, from 0.
        ++index;
    }
    return true;
}

// All or nothing: steps already read are dropped when a later one is refused, so out is either the
// complete help or empty. *error is written only on refusal.
bool GAMEHelpFile::parseHelp(std::string_view text, std::vector<GAMEHelpStep>& out, std::string* error) {
    out.clear();
    auto refuse = [&](std::string why) {
        if (error) *error = std::move(why);
        out.clear();
        return false;
    };
    rapidjson::Document doc;
    if (!GAMEJsonReader::parse(text, doc, "help file GetParseError %d \n")) return refuse("not valid JSON");
    if (!doc.IsArray()) return refuse("not an array of steps");
    if (doc.GetArray().Empty()) return refuse("has no steps");
    int index = 0;
    for (const auto& element : doc.GetArray()) {
        if (!element.IsObject()) return refuse("step " + std::to_string(index) + " is not an object");
        GAMEHelpStep step;
        step.startEventName = stringOf(element, "startEventName");
        step.endEventName = stringOf(element, "endEventName");
        // Without an end event the step would stay on screen, swallowing touches, for good.
        if (step.endEventName.empty()) return refuse("step " + std::to_string(index) + " has no \"endEventName\"");
        // The first step is shown as soon as the help starts, but a later one has nothing except
        // its start event to bring it up.
        if (index > 0 && step.startEventName.empty())
            return refuse("step " + std::to_string(index) + " has no \"startEventName\"");
        // Optional: a step without it highlights and shows nothing, yet still waits for its end
        // event.
        if (const rapidjson::Value* node = member(element, "stepNode"); node && node->IsObject()) {
            // An empty array also sets the flag, so the step then counts as using rectangles and
            // its circles are not looked at.
            if (const rapidjson::Value* a = member(*node, "hilightArea"); a && a->IsArray()) {
                step.hasHilightArea = true;
                step.hilightArea = names(a);
            }
            step.hilightCircles = names(member(*node, "hilightCircles"));
            step.touchArea = touchRule(member(*node, "touchArea"));
            step.touchCircles = touchRule(member(*node, "touchCircles"));
            step.role = placement(member(*node, "role"));
            step.textBg = placement(member(*node, "textBg"));
            if (const rapidjson::Value* c = member(*node, "csbNode"); c && c->IsObject())
                step.csbFileName = stringOf(*c, "fileName");
            step.needPauseGame = isTrue(*node, "needPauseGame");
        }
        out.push_back(std::move(step));
        ++index;
    }
    return true;
}
