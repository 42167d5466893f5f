/*
 * Loads the turret records, tracks which turrets are unlocked, and keeps the loadout and sold
 * count for a battle. Construction loads the records, reads the saved unlock bits, then grants
 * whatever the level progress shows was earned. Unlock changes go through unlockTurret, which
 * saves at once, while the loadout and sold count live in memory only. Adding to the loadout needs
 * the turret's record, because the build price decides its place.
 */
#include "data/GAMEDataTurret.h"

#include <algorithm>
#include <climits>

#include "data/GAMEDataFile.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEJsonReader.h"
#include "data/GAMESaveManage.h"
#include "map/MapTextParser.h"
#include "platform/Log.h"

namespace {

// Winning level index n for the first time grants kWinUnlocks[n].
constexpr int kWinUnlocks[] = {12, 9, 13, 14, 15};

} // namespace

GAMEDataTurret::GAMEDataTurret() {
    loadAttributes(GAMEDataFile::readText(kAttrFile));
    // Read the unlocks even when the catalogue is broken: unlockTurret rewrites the whole bit
    // set, and writing it from 0 would lose every turret the player had.
    m_unlockBits = GAMESaveManage::getInstance()->getSaveValue(SAVE_ID_TURRET_UNLOCK, kDefaultUnlockBits, true).asInt();
    int unlocked = GAMEDataManager::_dataLevel ? GAMEDataManager::_dataLevel->getUnlockedLevels() : 1;
    // Must follow the read of the saved bits, because each grant writes the whole set back.
    catchUpUnlocks(unlocked);
}

// The record belongs to the catalogue, so the pointer dies with the next loadAttributes.
const GAMETurretAttr* GAMEDataTurret::getTurretAttr(int id) const {
    auto it = m_attrs.find(id);
    return it == m_attrs.end() ? nullptr : it->second.get();
}

// The old catalogue is dropped first, so a text that fails to parse leaves it empty. A bad element
// is refused whole and the others still load.
size_t GAMEDataTurret::loadAttributes(std::string_view json) {
    m_attrs.clear();
    m_highestDamageRate = 0;
    m_longestRange = 0;
    rapidjson::Document doc;
    if (!GAMEJsonReader::parse(json, doc, "GetParseError %d\n")) return 0;
    if (!doc.IsArray()) {
        BW_LOG_ERROR("%s: the root is not an array; no turrets", kAttrFile);
        return 0;
    }
    for (rapidjson::SizeType i = 0; i < doc.Size(); ++i) {
        // The reader remembers its first failure, so the fields are read without checks in
        // between; zeros from failed reads go away with the refused record.
        GAMEJsonReader in(doc[i]);
        auto a = std::make_unique<GAMETurretAttr>();
        a->id = in.getInt("id");
        a->name = in.getString("name");
        a->describe1 = in.getString("describe1");
        a->describe2 = in.getString("describe2");
        a->describe3 = in.getString("describe3");
        a->iconName = in.getString("iconName");
        a->buildCost1 = in.getInt("buildCost1");
        a->buildCost2 = in.getInt("buildCost2");
        a->buildCost3 = in.getInt("buildCost3");
        a->damage1 = in.getInt("damage1");
        a->damage2 = in.getInt("damage2");
        a->damage3 = in.getInt("damage3");
        a->attackSpeed1 = in.getFloat("attackSpeed1");
        a->attackSpeed2 = in.getFloat("attackSpeed2");
        a->attackSpeed3 = in.getFloat("attackSpeed3");
        a->attackRange1 = in.getFloat("attackRange1");
        a->attackRange2 = in.getFloat("attackRange2");
        a->attackRange3 = in.getFloat("attackRange3");
        a->unlockLevel = in.getInt("unlockLevel");
        a->unlockGem = in.getInt("unlockGem");
        a->unlockGold = in.getInt("unlockGold");
        a->attackMangQu = in.getFloat("attackMangQu");
        a->attackSound = in.getString("attackSound");
        a->hitSound = in.getString("hitSound");
        a->anchorPoint = in.getString("anchorPoint");
        bool anchorOk = false;
        a->anchor = MapTextParser::pointFromString(a->anchorPoint, &anchorOk);
        if (in.ok() && !anchorOk) in.fail("anchorPoint", "not a point text \"{x,y}\"");
        // A zero interval would make the damage rate infinite; negative prices would pay the
        // player for building; negative damage would heal.
        if (in.ok() && !(a->attackSpeed1 > 0 && a->attackSpeed2 > 0 && a->attackSpeed3 > 0))
            in.fail("attackSpeed", "intervals must be above 0");
        if (in.ok() && (a->buildCost1 < 0 || a->buildCost2 < 0 || a->buildCost3 < 0 || a->unlockGem < 0 ||
                        a->unlockGold < 0))
            in.fail("buildCost", "prices must not be negative");
        if (in.ok() && (a->damage1 < 0 || a->damage2 < 0 || a->damage3 < 0)) in.fail("damage", "must not be negative");
        if (in.ok() && (a->attackRange1 < 0 || a->attackRange2 < 0 || a->attackRange3 < 0 || a->attackMangQu < 0))
            in.fail("attackRange", "ranges must not be negative");
        if (!in.ok()) {
            BW_LOG_ERROR("%s: element %u refused: %s", kAttrFile, i, in.failure().c_str());
            continue;
        }
        // Rate, range and id are copied out now because the record is moved into the map below. A
        // damage3 of 30 with an attackSpeed3 of 0.5 gives a rate of 60.
        const float rate = static_cast<float>(a->damage3) / a->attackSpeed3;
        const float range = a->attackRange3;
        int id = a->id;
        if (!m_attrs.emplace(id, std::move(a)).second) {
            BW_LOG_WARN("%s: element %u repeats turret id %d; the first record stays", kAttrFile, i, id);
            // Skipping here keeps a discarded duplicate from raising the catalogue-wide maxima.
            continue;
        }
        m_highestDamageRate = std::max(m_highestDamageRate, rate);
        m_longestRange = std::max(m_longestRange, range);
    }
    return m_attrs.size();
}

bool GAMEDataTurret::isTurretUnlock(int id) const {
    // Turret id n uses bit n - 1, so the default 1600 = 64 + 512 + 1024 sets bits 6, 9 and 10:
    // turrets 7, 10 and 11. The id test comes first and keeps the shift within the int.
    return isTurretId(id) && (m_unlockBits & (1 << (id - 1))) != 0;
}

void GAMEDataTurret::unlockTurret(int id) {
    if (!isTurretId(id)) return;
    m_unlockBits |= 1 << (id - 1);
    GAMESaveManage::getInstance()->setSaveValue(SAVE_ID_TURRET_UNLOCK, m_unlockBits, true);
}

void GAMEDataTurret::catchUpUnlocks(int unlockedLevels) {
    // A level won while the victory screen never ran (a crash, a kill) still grants its turret.
    for (int n = 0; n < static_cast<int>(std::size(kWinUnlocks)); ++n) {
        // An unlocked count of n + 1 only means level index n is open; a higher count means it was
        // won. With 3 levels unlocked, indices 0 and 1 grant turrets 12 and 9, while index 2
        // grants nothing yet. Turrets already held are skipped, which avoids needless saves.
        if (unlockedLevels > n + 1 && !isTurretUnlock(kWinUnlocks[n])) unlockTurret(kWinUnlocks[n]);
    }
}

int GAMEDataTurret::getCanUnlockTurretIdAfterWin() const {
    const GAMEDataLevel* level = GAMEDataManager::_dataLevel;
    if (!level) return -1;
    const int u = level->getUnlockedLevels();
    const int c = level->getCurrLevel();
    // The current level counts as a first win only while it is the newest unlocked one, so ask
    // before the unlocked count is raised. Level index 1 with 2 unlocked offers turret 9; with 3
    // unlocked the answer is -1.
    if (c < 0 || c >= static_cast<int>(std::size(kWinUnlocks)) || u != c + 1) return -1;
    const int id = kWinUnlocks[c];
    return isTurretUnlock(id) ? -1 : id;
}

void GAMEDataTurret::addSelectTurret(int id) {
    // A full loadout ignores further picks instead of replacing one.
    if (static_cast<int>(m_selected.size()) >= kMaxSelected) return;
    for (const auto& entry : m_selected)
        if (entry.first == id) return;
    const GAMETurretAttr* a = getTurretAttr(id);
    if (!a) return;  // no battle could build it
    m_selected.emplace_back(id, a->buildCost1);
    // The sort is stable and the list was already in order, so a new pick lands behind earlier
    // ones of equal price. Picking turrets priced 100, 200 and 100 gives the second, the first,
    // then the third.
    std::stable_sort(m_selected.begin(), m_selected.end(),
                     [](const auto& l, const auto& r) { return l.second > r.second; });
}

void GAMEDataTurret::removeSelectTurret(int id) {
    auto it = std::find_if(m_selected.begin(), m_selected.end(), [id](const auto& e) { return e.first == id; });
    if (it != m_selected.end()) m_selected.erase(it);
}

std::vector<int> GAMEDataTurret::getSelectTurrets() const {
    std::vector<int> ids;
    ids.reserve(m_selected.size());
    for (const auto& entry : m_selected) ids.push_back(entry.first);
    return ids;
}

void GAMEDataTurret::setCurrLevelSoldTurretNum(int n) {
    if (n >= 0) m_soldInLevel = n;
}

void GAMEDataTurret::addCurrLevelSoldTurretNum(int n) {
    // Summed in 64 bits so that a large count cannot overflow before the clamp. A negative n
    // lowers the count, but not below 0: 2 plus -5 gives 0.
    long long total = static_cast<long long>(m_soldInLevel) + n;
    m_soldInLevel = static_cast<int>(std::clamp<long long>(total, 0, INT_MAX));
}
