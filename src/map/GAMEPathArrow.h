// GAMEPathArrow: one animated arrow of an enemy route, gliding through its cell from the side the
// route enters to the side it leaves, every 0.4 s, along the lane the cell's sub-positions draw.
// It reads the map's rows, tile size and orientation from the tiled map it is added to, and
// keeps its own drawing depth so that it passes over bridges. Runs on the interface clock (it
// moves while the battle is paused); it does not search routes (the HUD does).
#pragma once

#include <optional>

#include "map/pathNode.h"
#include "platform/Actions.h"
#include "platform/Sprite.h"

namespace bw {
class TileMap;
}

class GAMEPathArrow : public bw::Sprite {
public:
    static constexpr const char* kFrameName = "images/play_map_path_arrow.png";
    static constexpr float kLegSeconds = 0.2f;  // entry to middle, then middle to exit
    static constexpr float kCycleSeconds = 2 * kLegSeconds;
    static constexpr int kDepthOverRoad = 2;    // above the road of its layer

    // Null (with a log line) when the sprite frame is missing or there is no current cell.
    static bw::Rc<GAMEPathArrow> createPathArrow(pathNode* previous, pathNode* current, pathNode* next);

    GAMEPathArrow(pathNode* previous, pathNode* current, pathNode* next);

    // Seconds into the current cycle (0 before the arrow moves, and for a still arrow).
    float getPassedTime() const;
    // Advances the movement by t seconds (a step of 0, then one of t) so a new arrow moves in
    // step with older ones. Before the arrow is on a map the time is kept and applied when the
    // movement starts.
    void setPassedTime(float t);

    // Points of a cell in map space (pixels, y up).
    bw::Vec2 getLeftPoint(const pathNode* node) const;
    bw::Vec2 getRightPoint(const pathNode* node) const;
    bw::Vec2 getUpPoint(const pathNode* node) const;
    bw::Vec2 getDownPoint(const pathNode* node) const;
    bw::Vec2 getMiddlePoint(const pathNode* node) const;
    // Where n lies next to the current cell (layers do not count); false for null.
    bool isAtLeft(const pathNode* n) const;
    bool isAtRight(const pathNode* n) const;
    bool isAtUp(const pathNode* n) const;
    bool isAtDown(const pathNode* n) const;
    // The cell's rectangle on the map, from the map's own tile size.
    bw::Rect getRect(const pathNode* node) const;

    pathNode* getPrevious() const { return m_previous; }
    pathNode* getCurrent() const { return m_current; }
    pathNode* getNext() const { return m_next; }
    // Last direction of travel, degrees counter-clockwise from +x, 0 to 360.
    float getDirection() const { return m_direction; }
    // False for a cell whose neighbours both lie elsewhere: the arrow then rests on the middle.
    bool isMoving() const { return m_route.has_value(); }
    bw::Vec2 getEntryPoint() const { return m_route ? m_route->entry : bw::Vec2{}; }
    bw::Vec2 getExitPoint() const { return m_route ? m_route->exit : bw::Vec2{}; }

    void entered() override;
    void update(float dt) override;

private:
    struct CellGeometry {
        int rows = 0;
        float tileWidth = 50, tileHeight = 50;
        bool orthogonal = false;
    };
    struct Route {
        bw::Vec2 entry, exit;
    };

    // From the tiled-map parent; without one, 50-pixel cells with their corner at the origin.
    CellGeometry geometry() const;
    const bw::TileMap* mapParent() const;
    bw::Vec2 corner(const pathNode* node, const CellGeometry& g) const;
    // The sub-positions as map points; false unless the cell has exactly four.
    bool lanePoints(const pathNode* node, const CellGeometry& g, bw::Vec2 (&p)[4]) const;
    // The lane through the cell: across (left to right) or along (bottom to top); false when
    // the cell does not have exactly four sub-positions.
    bool laneAcross(const pathNode* node, const CellGeometry& g, bw::Vec2& a, bw::Vec2& b) const;
    bool laneAlong(const pathNode* node, const CellGeometry& g, bw::Vec2& a, bw::Vec2& b) const;
    bw::Vec2 edgePoint(const pathNode* node, bool across, bw::Vec2 edgeFrom, bw::Vec2 edgeTo,
                       bw::Vec2 fallback) const;

    // Chooses entry and exit and starts the movement once the arrow knows its map.
    void initAll();
    void turnTowards(bw::Vec2 target);
    void updateDepth();

    pathNode* m_previous;
    pathNode* m_current;
    pathNode* m_next;
    float m_direction = 0;
    std::optional<Route> m_route;
    bw::Rc<bw::LoopForever> m_movement;
    bw::Rc<bw::Chain> m_cycle;
    float m_pendingPassedTime = 0;
};
