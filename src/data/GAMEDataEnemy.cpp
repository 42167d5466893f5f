/*
 * Loads the enemy catalogue from JSON and serves its records by id. The constructor reads the
 * attribute file and hands the text to loadAttributes(), which checks each array element by
 * itself, so a bad record is logged and skipped while the others load. getEnemyAttr() then looks
 * up what was kept.
 */
#include "data/GAMEDataEnemy.h"

#include "data/GAMEDataFile.h"
#include "data/GAMEDataLimits.h"
#include "data/GAMEJsonReader.h"
#include "platform/Log.h"

GAMEDataEnemy::GAMEDataEnemy() { loadAttributes(GAMEDataFile::readText(kAttrFile)); }

// Null for an unknown id, including one whose record was refused. The map owns the record, so the
// pointer is good only until loadAttributes() runs again.
const GAMEEnemyAttr* GAMEDataEnemy::getEnemyAttr(int id) const {
    auto it = m_attrs.find(id);
    return it == m_attrs.end() ? nullptr : it->second.get();
}

size_t GAMEDataEnemy::loadAttributes(std::string_view json) {
    // Cleared before parsing, so a failed load leaves an empty catalogue and not the previous one.
    m_attrs.clear();
    rapidjson::Document doc;
    if (!GAMEJsonReader::parse(json, doc, "GetParseError %d\n")) return 0;
    if (!doc.IsArray()) {
        BW_LOG_ERROR("%s: the root is not an array; no enemies", kAttrFile);
        return 0;
    }
    for (rapidjson::SizeType i = 0; i < doc.Size(); ++i) {
        GAMEJsonReader in(doc[i]);
        auto a = std::make_unique<GAMEEnemyAttr>();
        a->id = in.getInt("id");
        a->type = in.getString("type");
        a->name = in.getString("name");
        a->describe = in.getString("describe");
        a->healthValue = in.getInt("healthValue");
        a->speed = in.getFloat("speed");
        a->costScore = in.getInt("costScore");
        a->costGold = in.getInt("costGold");
        a->unlockLevel = in.getInt("unlockLevel");
        a->scale = in.getFloat("scale");
        a->moveCsb = in.getString("moveCsb");
        a->deadCsb = in.getString("deadCsb");
        if (const rapidjson::Value* sounds = in.getObject("sounds")) {
            GAMEJsonReader s(*sounds);
            a->normalSound = s.getString("normalSound");
            a->isNormalLoop = s.getIsTrue("isNormalLoop");
            a->deadSound = s.getString("deadSound");
            // The nested reader keeps its own failure; passing it on makes a bad sound entry
            // refuse the whole enemy.
            if (!s.ok()) in.fail("sounds", s.failure().c_str());
        }
        a->immuneType = in.getInt("immuneType");
        // An enemy born dead, standing still or paying negative rewards would break the battle.
        if (in.ok() && a->healthValue <= 0) in.fail("healthValue", "must be above 0");
        if (in.ok() && a->healthValue > GAMEDataLimits::kMaxEnemyHealth) in.fail("healthValue", "is above the largest health");
        if (in.ok() && a->speed <= 0) in.fail("speed", "must be above 0");
        // Faster than this crosses the map in a frame: routes, hits and the bot's sums all break.
        if (in.ok() && a->speed > GAMEDataLimits::kMaxEnemySpeed) in.fail("speed", "is above the largest speed");
        // Zero rewards are allowed. A negative score is reported under costGold as well.
        if (in.ok() && (a->costGold < 0 || a->costScore < 0)) in.fail("costGold", "rewards must not be negative");
        if (in.ok() && a->scale <= 0) in.fail("scale", "must be above 0");
        if (!in.ok()) {
            BW_LOG_ERROR("%s: element %u refused: %s", kAttrFile, i, in.failure().c_str());
            continue;
        }
        // Copied out because the record is moved from on the next line, and the warning still
        // needs the id.
        int id = a->id;
        if (!m_attrs.emplace(id, std::move(a)).second) {
            BW_LOG_WARN("%s: element %u repeats enemy id %d; the first record stays", kAttrFile, i, id);
        }
    }
    // Counts distinct ids kept: five elements with one refused and one repeated give 3.
    return m_attrs.size();
}
