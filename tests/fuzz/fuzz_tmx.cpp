// fuzz_tmx: parses arbitrary bytes as a TMX document from memory (no file is ever opened) and,
// when a small map comes out, fills the node map and build grid from it and runs a search.
#include <cstddef>
#include <cstdint>

#include "map/Astar.h"
#include "map/BuildingInfoMap.h"
#include "map/NodeMap.h"
#include "platform/Log.h"
#include "platform/TmxMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bw::Log::setLevel(bw::LogLevel::Off);
    auto map = bw::TmxMap::loadFromMemory(data, size);
    if (!map) return 0;
    for (const auto& layer : map->layers) {
        volatile uint32_t sum = 0;
        for (const auto& cell : layer.cells) sum = sum + cell.gid;
    }
    for (const auto& group : map->objectGroups)
        for (const auto& object : group.objects) (void)map->bottomUpPosition(object);
    if (static_cast<long long>(map->width) * map->height * static_cast<long long>(map->objectGroups.size()) <= 4096 &&
        NodeMap::createMapFromTmx(*map) && BuildingInfoMap::createBuildingInfoMapFromTmx(*map)) {
        NodeMap* nodes = NodeMap::sharedMap();
        pathNode* a = nodes->getNode(0, 0, 0);
        pathNode* b = nodes->getNode(nodes->getX() - 1, nodes->getY() - 1, nodes->getZ() - 1);
        Astar search;
        if (search.findPath(a, b)) (void)search.getPath();
        Astar flying;
        if (flying.findPathFlyingMode(a, b)) (void)flying.getPath();
    }
    NodeMap::deleteMap();
    BuildingInfoMap::deleteBuildingInfoMap();
    return 0;
}
