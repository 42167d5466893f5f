// TmxCell: one cell of a TMX tile layer: the global tile id with the flip flags split off
// (0 is an empty cell). Pure data.
#pragma once

#include <cstdint>

namespace bw {

struct TmxCell {
    // Bits Tiled stores in the top of a raw gid. Bit 28 (hexagonal 120-degree rotation) is
    // cleared from the id as well but not kept: no map of ours uses hexagonal orientation.
    static constexpr uint32_t kFlippedHorizontally = 0x80000000u;
    static constexpr uint32_t kFlippedVertically = 0x40000000u;
    static constexpr uint32_t kFlippedDiagonally = 0x20000000u;
    static constexpr uint32_t kRotatedHexagonal120 = 0x10000000u;
    static constexpr uint32_t kFlagMask = 0xF0000000u;

    uint32_t gid = 0;
    bool flippedHorizontally = false;
    bool flippedVertically = false;
    bool flippedDiagonally = false;

    static TmxCell fromRaw(uint32_t raw) {
        return {raw & ~kFlagMask, (raw & kFlippedHorizontally) != 0, (raw & kFlippedVertically) != 0,
                (raw & kFlippedDiagonally) != 0};
    }
    bool empty() const { return gid == 0; }
    bool operator==(const TmxCell&) const = default;
};

} // namespace bw
