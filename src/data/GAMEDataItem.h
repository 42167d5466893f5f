// GAMEDataItem: the battle item catalogue ("attr/item.json"), the player's stock of each item id
// 1 to 8 (verified save slots), the loadout of at most three items for the next battle and the
// count of items used in the current one. Reads files through bw::Files, saves through
// GAMESaveManage. Does not decide where an item may go or what it does (the battle does).
#pragma once

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/GAMEItemAttr.h"

class GAMEDataItem {
public:
    static constexpr const char* kAttrFile = "attr/item.json";
    static constexpr int kFirstItemId = 1;
    static constexpr int kLastItemId = 8;
    static constexpr int kMaxSelected = 3;
    static constexpr int kDefaultStock = 1;

    GAMEDataItem();  // loads kAttrFile and the stock
    GAMEDataItem(const GAMEDataItem&) = delete;
    GAMEDataItem& operator=(const GAMEDataItem&) = delete;

    const GAMEItemAttr* getItemAttr(int id) const;
    // Replaces the catalogue by the records of a JSON text; the number of records kept.
    size_t loadAttributes(std::string_view json);
    size_t size() const { return m_attrs.size(); }

    // Stock; ids outside 1 to 8 read 0 and are ignored.
    int getItemLeftUseTimes(int id) const;
    void addItemLeftUseTimes(int id, int n);

    void addSelectItem(int id);
    void removeSelectItem(int id);
    const std::vector<int>& getSelectItems() const { return m_selected; }
    void clearSelectItems() { m_selected.clear(); }

    void setCurrLevelUseItemTimes(int n);
    void addCurrLevelUseItemTimes(int n);
    int getCurrLevelUseItemTimes() const { return m_usedInLevel; }

private:
    static bool isStockId(int id) { return id >= kFirstItemId && id <= kLastItemId; }

    std::unordered_map<int, std::unique_ptr<GAMEItemAttr>> m_attrs;
    int m_stock[kLastItemId + 1] = {};
    std::vector<int> m_selected;
    int m_usedInLevel = 0;
};
