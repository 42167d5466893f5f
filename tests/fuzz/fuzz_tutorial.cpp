// Feeds arbitrary bytes to the JSON reading path of the tutorial's files: the trigger list
// ("help/helpSystem.json": id and trigEventName per element) when the first byte is even, a help
// file ("help/help%d.json": steps with their events and stepNode) when it is odd. Every member the
// tutorial reads is read with the shared reader's typed getters, point texts included.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/GAMEUtility.h"
#include "data/GAMEJsonReader.h"
#include "platform/Log.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

void readNames(const rapidjson::Value* names) {
    if (!names || !names->IsArray()) return;
    for (const auto& n : names->GetArray())
        if (n.IsString()) check(std::string(n.GetString(), n.GetStringLength()).size() == n.GetStringLength());
}

void readArea(const rapidjson::Value* area) {
    if (!area || !area->IsObject()) return;
    GAMEJsonReader in(*area);
    if (!in.getIsTrue("equalsToHilight")) readNames(GAMEJsonReader::findMember(*area, "areas"));
}

void readPlaced(const rapidjson::Value* placed) {
    if (!placed || !placed->IsObject()) return;
    GAMEJsonReader in(*placed);
    in.getString("positionType");
    const std::string position = in.getString("position");
    const std::string delta = in.getString("deltaPos");
    GAMEUtility::Vec3FromString(position);
    GAMEUtility::Vec3FromString(delta);
    in.getFloat("scale");
    in.getString("fileName");
    in.getString("text");
    in.getInt("rotation");
    in.getIsTrue("flipX");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bw::Log::setLevel(bw::LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool triggers = data[0] % 2 == 0;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    rapidjson::Document doc;
    if (!GAMEJsonReader::parse(text, doc, "GetParseError %d \n") || !doc.IsArray()) return 0;
    for (const auto& element : doc.GetArray()) {
        GAMEJsonReader in(element);
        if (triggers) {
            const int id = in.getInt("id");
            const std::string event = in.getString("trigEventName");
            if (in.ok()) check(id == element["id"].GetInt());
            continue;
        }
        in.getString("startEventName");
        in.getString("endEventName");
        const rapidjson::Value* step = in.getObject("stepNode");
        if (!step) continue;
        readNames(GAMEJsonReader::findMember(*step, "hilightArea"));
        readNames(GAMEJsonReader::findMember(*step, "hilightCircles"));
        readArea(GAMEJsonReader::findMember(*step, "touchArea"));
        readArea(GAMEJsonReader::findMember(*step, "touchCircles"));
        readPlaced(GAMEJsonReader::findMember(*step, "role"));
        readPlaced(GAMEJsonReader::findMember(*step, "textBg"));
        readPlaced(GAMEJsonReader::findMember(*step, "csbNode"));
        GAMEJsonReader(*step).getIsTrue("needPauseGame");
    }
    return 0;
}
