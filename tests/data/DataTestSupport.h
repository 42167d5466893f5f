// DataTestSupport: a fixture for the data layer's tests: saves in a scratch folder, data files
// looked up first in a scratch data folder (for hand-made attribute and level files) and then in
// the shipped assets, and the log captured so tests can check what was reported.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/GAMEDataManager.h"
#include "data/GAMESaveManage.h"
#include "map/NodeMap.h"
#include "platform/Log.h"
#include "support/ScratchSaves.h"

namespace bw::test {

class DataTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_saves.files().setSearchPaths({m_saves.dir().file("data"), BULWARK_SOURCE_ASSETS_DIR});
        Log::setSink([this](LogLevel, const std::string& line) { m_log.push_back(line); });
    }
    void TearDown() override {
        GAMEDataManager::deleteInstance();
        NodeMap::deleteMap();
        Log::setSink(nullptr);
    }

    // A data file seen before the shipped one of the same name.
    void writeData(const std::string& name, const std::string& content) { m_saves.dir().write("data/" + name, content); }
    // Drops the data objects and the save store; the next manager reads everything back from disk.
    void restart() {
        GAMEDataManager::deleteInstance();
        GAMESaveManage::deleteInstance();
        GAMEDataManager::createInstance();
    }
    bool logged(const std::string& piece) const {
        for (const auto& line : m_log)
            if (line.find(piece) != std::string::npos) return true;
        return false;
    }
    std::string logText() const {
        std::string all;
        for (const auto& line : m_log) all += line + "\n";
        return all;
    }

    ScratchSaves m_saves;
    std::vector<std::string> m_log;
};

} // namespace bw::test
