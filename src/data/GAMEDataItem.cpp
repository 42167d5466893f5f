/*
 * Holds the item catalogue, the owned stock, the chosen loadout and the per-level use count. The
 * catalogue comes from JSON and the stock from save slots, and neither depends on the other. Stock
 * changes are written to the save at once, while the loadout and the use count stay in memory.
 */
#include "data/GAMEDataItem.h"

#include <algorithm>
#include <climits>

#include "data/GAMEDataFile.h"
#include "data/GAMEJsonReader.h"
#include "data/GAMESaveManage.h"
#include "map/MapTextParser.h"
#include "platform/Log.h"

namespace {

// Relies on the eight stock slots having consecutive values in id order: id 1 gives the first
// slot, id 8 the one seven further. Callers check the id range first.
GAME_SAVE_ID stockSlot(int id) { return static_cast<GAME_SAVE_ID>(SAVE_ID_ITEM_LEFT_TIMES_1 + id - 1); }

} // namespace

GAMEDataItem::GAMEDataItem() {
    loadAttributes(GAMEDataFile::readText(kAttrFile));
    // The stock is read even when the catalogue is broken: a later purchase rewrites the slot,
    // and starting from 0 there would throw away what the player owns.
    GAMESaveManage* save = GAMESaveManage::getInstance();
    for (int id = kFirstItemId; id <= kLastItemId; ++id) {
        m_stock[id] = save->getSaveValue(stockSlot(id), kDefaultStock, true).asInt();
    }
}

const GAMEItemAttr* GAMEDataItem::getItemAttr(int id) const {
    auto it = m_attrs.find(id);
    return it == m_attrs.end() ? nullptr : it->second.get();
}

// Earlier records are destroyed even when the new text is refused, so pointers from getItemAttr do
// not outlive this call.
size_t GAMEDataItem::loadAttributes(std::string_view json) {
    m_attrs.clear();
    rapidjson::Document doc;
    if (!GAMEJsonReader::parse(json, doc, "GetParseError %d\n")) return 0;
    if (!doc.IsArray()) {
        BW_LOG_ERROR("%s: the root is not an array; no items", kAttrFile);
        return 0;
    }
    for (rapidjson::SizeType i = 0; i < doc.Size(); ++i) {
        GAMEJsonReader in(doc[i]);
        auto a = std::make_unique<GAMEItemAttr>();
        a->id = in.getInt("id");
        a->name = in.getString("name");
        a->describe = in.getString("describe");
        a->iconName = in.getString("iconName");
        a->costGems = in.getInt("costGems");
        a->costGolds = in.getInt("costGolds");
        a->scale = in.getFloat("scale");
        a->anchorPoint = in.getString("anchorPoint");
        // The parser reports success through the flag, which tells a malformed text from a point
        // that was really read.
        bool anchorOk = false;
        a->anchor = MapTextParser::pointFromString(a->anchorPoint, &anchorOk);
        if (in.ok() && !anchorOk) in.fail("anchorPoint", "not a point text \"{x,y}\"");
        // A negative price would pay the player for buying.
        if (in.ok() && (a->costGems < 0 || a->costGolds < 0)) in.fail("costGolds", "prices must not be negative");
        if (in.ok() && a->scale <= 0) in.fail("scale", "must be above 0");
        if (!in.ok()) {
            BW_LOG_ERROR("%s: element %u refused: %s", kAttrFile, i, in.failure().c_str());
            continue;
        }
        // Taken before the move below, since the warning cannot read it from the record
        // afterwards.
        int id = a->id;
        if (!m_attrs.emplace(id, std::move(a)).second) {
            BW_LOG_WARN("%s: element %u repeats item id %d; the first record stays", kAttrFile, i, id);
        }
    }
    return m_attrs.size();
}

int GAMEDataItem::getItemLeftUseTimes(int id) const { return isStockId(id) ? m_stock[id] : 0; }

// A negative n takes items away. At 2147483647 in stock, adding 1 leaves the number unchanged.
void GAMEDataItem::addItemLeftUseTimes(int id, int n) {
    if (!isStockId(id)) return;
    // Saturate rather than wrap: an overflowing int is undefined and would read back negative.
    long long total = static_cast<long long>(m_stock[id]) + n;
    m_stock[id] = static_cast<int>(std::clamp<long long>(total, INT_MIN, INT_MAX));
    GAMESaveManage::getInstance()->setSaveValue(stockSlot(id), m_stock[id], true);
}

// A fourth id or a repeated one is dropped silently. The order of choosing is kept, and the id is
// not checked against the catalogue.
void GAMEDataItem::addSelectItem(int id) {
    if (static_cast<int>(m_selected.size()) >= kMaxSelected) return;
    if (std::find(m_selected.begin(), m_selected.end(), id) != m_selected.end()) return;
    m_selected.push_back(id);
}

void GAMEDataItem::removeSelectItem(int id) {
    auto it = std::find(m_selected.begin(), m_selected.end(), id);
    if (it != m_selected.end()) m_selected.erase(it);
}

// A negative count is ignored and the old one stays, whereas the add below stops at 0: 2 used and
// n = -5 gives 0.
void GAMEDataItem::setCurrLevelUseItemTimes(int n) {
    if (n >= 0) m_usedInLevel = n;
}

void GAMEDataItem::addCurrLevelUseItemTimes(int n) {
    long long total = static_cast<long long>(m_usedInLevel) + n;
    m_usedInLevel = static_cast<int>(std::clamp<long long>(total, 0, INT_MAX));
}
