// SkylinePacker: bottom-left skyline packing (see SkylinePacker.h). Here "bottom" is the page's
// top edge, as sheet rectangles are counted with y down.
#include "artkit/SkylinePacker.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace bw::art {

// Tracks the used part of a page as a skyline: segments from left to right that cover the full
// width without gaps, each holding the y where free space begins. An insertion tests the left end
// of each segment, takes the best place, then raises the skyline there. Space below a raised
// segment is not reused, so the order of insertions affects what fits.
SkylinePacker::SkylinePacker(int width, int height) : m_width(width), m_height(height) {
    m_skyline.push_back(Segment{0, 0, width});
}

bool SkylinePacker::fits(size_t index, int w, int h, int* y) const {
    int x = m_skyline[index].x;
    if (x + w > m_width) return false;
    int widthLeft = w;
    int top = m_skyline[index].y;
    size_t i = index;
    while (widthLeft > 0) {
        if (i >= m_skyline.size()) return false;
        // The rectangle rests on the deepest segment it spans: over heights 10 and 4 it starts at
        // 10.
        top = std::max(top, m_skyline[i].y);
        if (top + h > m_height) return false;
        widthLeft -= m_skyline[i].width;
        ++i;
    }
    *y = top;
    return true;
}

std::optional<SkylinePacker::Spot> SkylinePacker::insert(int w, int h) {
    if (w <= 0 || h <= 0 || w > m_width || h > m_height) return std::nullopt;
    int bestY = INT_MAX, bestWidth = INT_MAX;
    size_t bestIndex = SIZE_MAX;
    for (size_t i = 0; i < m_skyline.size(); ++i) {
        int y = 0;
        if (fits(i, w, h, &y)) {
            // The smallest lower edge wins; on a tie, the narrower segment, which saves wide ones
            // for wide rectangles.
            if (y + h < bestY || (y + h == bestY && m_skyline[i].width < bestWidth)) {
                bestY = y + h;
                bestWidth = m_skyline[i].width;
                bestIndex = i;
            }
        }
    }
    if (bestIndex == SIZE_MAX) return std::nullopt;
    const int x = m_skyline[bestIndex].x;
    const int y = bestY - h;

    // Raise the skyline under the new rectangle and trim the segments it covers.
    Segment added{x, y + h, w};
    m_skyline.insert(m_skyline.begin() + static_cast<long>(bestIndex), added);
    // With 0..30 added over 0..20 and 20..50, the first is erased and the second becomes 30..50.
    // The first segment left with some width ends the loop, as those after it are untouched.
    for (size_t i = bestIndex + 1; i < m_skyline.size();) {
        const Segment& prev = m_skyline[i - 1];
        Segment& cur = m_skyline[i];
        if (cur.x < prev.x + prev.width) {
            const int shrink = prev.x + prev.width - cur.x;
            cur.x += shrink;
            cur.width -= shrink;
            if (cur.width <= 0) {
                m_skyline.erase(m_skyline.begin() + static_cast<long>(i));
                continue;
            }
        }
        break;
    }
    // Joins neighbours of equal height. The index stays put after a merge, so longer runs collapse
    // too.
    for (size_t i = 0; i + 1 < m_skyline.size();) {
        if (m_skyline[i].y == m_skyline[i + 1].y) {
            m_skyline[i].width += m_skyline[i + 1].width;
            m_skyline.erase(m_skyline.begin() + static_cast<long>(i) + 1);
        } else {
            ++i;
        }
    }
    return Spot{x, y};
}

} // namespace bw::art
