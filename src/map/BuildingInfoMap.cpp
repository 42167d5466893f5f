// BuildingInfoMap: the shared build grid and its bit fields.
#include "map/BuildingInfoMap.h"

#include <cmath>
#include <new>

#include "platform/Log.h"
#include "platform/TmxMap.h"

// Holds one process-wide grid and packs each tile's depth and two flags into a single word by
// masking. Creating a grid deletes the previous one first, so a pointer taken from
// sharedBuildingInfoMap() must not be kept across a create or delete. The tile accessors check
// bounds before indexing, and each setter rewrites only its own bits. The TMX loader creates the
// grid and then fills it through those same setters.
BuildingInfoMap* BuildingInfoMap::s_shared = nullptr;

BuildingInfoMap::BuildingInfoMap(int columns, int rows)
    : m_columns(columns), m_rows(rows), m_cells(static_cast<size_t>(columns) * rows, 0) {}

bool BuildingInfoMap::createBuildingInfoMap(int columns, int rows) {
    deleteBuildingInfoMap();
    // The product is taken in long long so that large dimensions cannot wrap around and pass the
    // limit; 1024 x 1024 is exactly kMaxCells and still passes. The old grid is already gone here,
    // so a refusal leaves none.
    if (columns <= 0 || rows <= 0 || static_cast<long long>(columns) * rows > kMaxCells) {
        BW_LOG_ERROR("BuildingInfoMap create error: %d x %d tiles", columns, rows);
        return false;
    }
    s_shared = new (std::nothrow) BuildingInfoMap(columns, rows);
    return s_shared != nullptr;
}

void BuildingInfoMap::deleteBuildingInfoMap() {
    delete s_shared;
    s_shared = nullptr;
}

BuildingInfoMap* BuildingInfoMap::sharedBuildingInfoMap() { return s_shared; }

void BuildingInfoMap::logIndexError() { BW_LOG_ERROR("BuildingInfoMap index error"); }

bool BuildingInfoMap::outsideHasBuilt() {
    logIndexError();
    return true;
}

bool BuildingInfoMap::isCanBuild(int x, int y) const {
    if (!contains(x, y)) {
        logIndexError();
        return false;
    }
    return (m_cells[index(x, y)] & kCanBuildMask) != 0;
}

void BuildingInfoMap::setCanBuild(int x, int y, bool can) {
    if (!contains(x, y)) return logIndexError();
    uint16_t& w = m_cells[index(x, y)];
    // All four flag bits change together and the getter accepts any of them: 0x0005 becomes
    // 0x0F05, and clearing gives 0x0005 again, with the depth untouched.
    w = can ? static_cast<uint16_t>(w | kCanBuildMask) : static_cast<uint16_t>(w & ~kCanBuildMask);
}

void BuildingInfoMap::setHasBuilt(int x, int y, bool built) {
    if (!contains(x, y)) return logIndexError();
    uint16_t& w = m_cells[index(x, y)];
    w = built ? static_cast<uint16_t>(w | kHasBuiltMask) : static_cast<uint16_t>(w & ~kHasBuiltMask);
}

int BuildingInfoMap::getZorder(int x, int y) const {
    if (!contains(x, y)) {
        logIndexError();
        return 0;
    }
    return m_cells[index(x, y)] & kZorderMask;
}

void BuildingInfoMap::setZorder(int x, int y, int z) {
    if (!contains(x, y)) return logIndexError();
    uint16_t& w = m_cells[index(x, y)];
    // Only the low eight bits of z are kept, so 300 is stored as 44 and -1 as 255; masking keeps
    // the excess out of the flag bits.
    w = static_cast<uint16_t>((w & ~kZorderMask) | (static_cast<unsigned>(z) & kZorderMask));
}

bool BuildingInfoMap::createBuildingInfoMapFromTmx(const bw::TmxMap& map) {
    if (!createBuildingInfoMap(map.width, map.height)) return false;
    const bw::TmxObjectGroup* group = map.findObjectGroup("buildingInfo");
    if (!group) {
        BW_LOG_WARN("BuildingInfoMap: map has no object group \"buildingInfo\"");
        // A missing group still counts as success: the grid exists, but no tile is buildable.
        return true;
    }
    for (const bw::TmxObject& object : group->objects) {
        bw::Vec2 p = map.bottomUpPosition(object);
        double qx = std::trunc(static_cast<double>(p.x) / map.tileWidth);
        double qy = std::trunc(static_cast<double>(p.y) / map.tileHeight);
        // A zero tile size gives infinity or NaN here. These are dropped before the casts, because
        // converting a double that int cannot hold is undefined.
        if (!std::isfinite(qx) || !std::isfinite(qy) || std::fabs(qx) > 1e9 || std::fabs(qy) > 1e9) continue;
        int x = static_cast<int>(qx);
        // The position is measured from the bottom while rows count from the top: with 10 rows of
        // 50 pixels, p.y = 120 gives qy = 2 and row 7.
        int y = map.height - static_cast<int>(qy) - 1;
        if (!s_shared->contains(x, y)) {
            BW_LOG_WARN("BuildingInfoMap: object %d of \"buildingInfo\" lies outside the map", object.id);
            continue;
        }
        s_shared->setCanBuild(x, y, true);
        s_shared->setZorder(x, y, object.properties.getInt("zorder", 0));
    }
    return true;
}
