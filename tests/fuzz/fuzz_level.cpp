// Feeds arbitrary bytes to the level-file loader and asks every path query of the result over a
// node map, so a broken document can never answer with nodes it did not name or read stale paths.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "map/NodeMap.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bw::Log::setLevel(bw::LogLevel::Off);
    static std::string dir = "/tmp/bulwark-fuzz-level-XXXXXX";
    if (!::mkdtemp(dir.data())) std::abort();
    auto* files = new bw::Files();
    files->setSearchPaths({dir + "/none"});
    files->setWritableDir(dir);
    bw::Files::setCurrent(files);
    GAMEDataManager::createInstance();
    NodeMap::createMap(26, 15, 4);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    GAMEDataLevel& level = *GAMEDataManager::_dataLevel;
    const bool loaded = level.applyLevelDocument(text);
    const int count = level.getPathCount();
    check(count >= 0);
    if (!loaded) check(count == 0);
    NodeMap* map = NodeMap::sharedMap();
    for (unsigned i = 0; i <= static_cast<unsigned>(count) + 1; ++i) {
        auto list = level.getPathCheckPointList(i);
        pathNode* src = level.getSrcNode(i);
        pathNode* des = level.getDesNode(i);
        if (i >= static_cast<unsigned>(count)) check(list.empty() && !src && !des && !level.isFlightPath(i));
        if (!list.empty()) check(list.size() >= 2 && list.front() == src && list.back() == des);
        for (pathNode* n : list) check(!n || n == map->getNode(n->x, n->y, n->z));
    }
    // The text list helpers see the same bytes as one string.
    std::string s(text);
    check(GAMEDataLevel::parseStringToFloatVector(s).size() == GAMEDataLevel::parseStringToStringVector(s).size());
    return 0;
}
