// BuildingInfoMap: the build grid, one 16-bit word per tile: bits 0-7 the drawing depth of what
// stands there, 8-11 "can build", 12-15 "has built". One shared instance per battle, filled
// from a TMX map's "buildingInfo" object group. Knows nothing of paths or turrets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bw {
class TmxMap;
}

class BuildingInfoMap {
public:
    static constexpr uint16_t kZorderMask = 0x00FF;
    static constexpr uint16_t kCanBuildMask = 0x0F00;
    static constexpr uint16_t kHasBuiltMask = 0xF000;
    static constexpr long long kMaxCells = 1LL << 20;

    // Replaces the shared grid by an all-zero one; false (and no grid) for bad dimensions.
    static bool createBuildingInfoMap(int columns, int rows);
    static void deleteBuildingInfoMap();
    static BuildingInfoMap* sharedBuildingInfoMap();

    // createBuildingInfoMap with the map's size, then every "buildingInfo" object marks its tile
    // buildable with the depth of its "zorder" property (0 when absent).
    static bool createBuildingInfoMapFromTmx(const bw::TmxMap& map);

    int getColumns() const { return m_columns; }
    int getRows() const { return m_rows; }

    // Outside the grid each logs "BuildingInfoMap index error"; isCanBuild answers false,
    // isHasBuilt true (the outside is blocked), getZorder 0, and the setters do nothing.
    bool isCanBuild(int x, int y) const;
    void setCanBuild(int x, int y, bool can);
    bool isHasBuilt(int x, int y) const {
        if (!contains(x, y)) return outsideHasBuilt();
        return (m_cells[index(x, y)] & kHasBuiltMask) != 0;
    }
    void setHasBuilt(int x, int y, bool built);
    int getZorder(int x, int y) const;
    void setZorder(int x, int y, int z);

    // Row-major cell words, for the search's inner loop.
    const uint16_t* cellWords() const { return m_cells.data(); }
    // The whole cell word, for tools and tests; 0 outside.
    uint16_t cellWord(int x, int y) const { return contains(x, y) ? m_cells[index(x, y)] : 0; }

private:
    BuildingInfoMap(int columns, int rows);
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_columns && y < m_rows; }
    size_t index(int x, int y) const { return static_cast<size_t>(y) * m_columns + x; }
    static void logIndexError();
    static bool outsideHasBuilt();

    static BuildingInfoMap* s_shared;

    int m_columns;
    int m_rows;
    std::vector<uint16_t> m_cells;
};
