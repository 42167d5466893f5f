// TmxObject: one object of a TMX object group, with its position and size as the file gives
// them (pixels, y down from the top of the map) and its typed custom properties. Pure data.
#pragma once

#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/TmxCell.h"
#include "platform/TmxProperties.h"

namespace bw {

struct TmxObject {
    enum class Shape { Rectangle, Ellipse, Point, Polygon, Polyline, Text };

    int id = 0;
    std::string name;
    std::string type;  // "type" in Tiled 1.8 files, "class" in later ones
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    double rotation = 0.0;
    bool visible = true;
    Shape shape = Shape::Rectangle;
    TmxCell tile;               // a tile object's tile; empty for other objects
    std::vector<Vec2> points;   // polygon or polyline points, relative to (x, y)
    TmxProperties properties;
};

} // namespace bw
