/*
 * Loads both totals at construction and answers from memory afterwards. Each setter clamps the new
 * total, keeps it and writes that same clamped number to its slot.
 */
#include "data/GAMEDataCurrency.h"

#include <algorithm>

#include "data/GAMESaveManage.h"

GAMEDataCurrency::GAMEDataCurrency() {
    GAMESaveManage* save = GAMESaveManage::getInstance();
    // Clamped on read too, so a value written by an older or foreign build stays in range.
    m_golds = std::clamp(save->getSaveValue(SAVE_ID_GOLDS, kDefaultGolds, true).asInt(), 0, kMaxAmount);
    m_gems = std::clamp(save->getSaveValue(SAVE_ID_GEMS, kDefaultGems, true).asInt(), 0, kMaxAmount);
}

// The shortfall is not reported: setting 50 - 80 = -30 stores 0, so callers compare price and
// total beforehand.
void GAMEDataCurrency::setGoldsNum(int n) {
    m_golds = std::clamp(n, 0, kMaxAmount);
    GAMESaveManage::getInstance()->setSaveValue(SAVE_ID_GOLDS, m_golds, true);
}

void GAMEDataCurrency::setGemsNum(int n) {
    m_gems = std::clamp(n, 0, kMaxAmount);
    GAMESaveManage::getInstance()->setSaveValue(SAVE_ID_GEMS, m_gems, true);
}

std::string GAMEDataCurrency::getGoldsNumStr() const { return std::to_string(m_golds); }
std::string GAMEDataCurrency::getGemsNumStr() const { return std::to_string(m_gems); }
