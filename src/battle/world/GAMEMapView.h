// GAMEMapView: where the battle map starts on screen. The map sits at scale 1, centred, unless
// that hides a road cell (spawns and exits are road cells too) off the screen or under the HUD;
// then it takes the largest scale below 1, and the place nearest the centre at that scale, that
// shows every road cell in the clear. Paths and rounds do not change: only the view does.
#pragma once

#include <vector>

#include "platform/Geometry.h"

struct GAMEMapView {
    // Below this the map would be too small to play; a level that needs less is shown at it.
    static constexpr float kSmallestScale = 0.6f;
    static constexpr float kScaleStep = 0.01f;
    static constexpr float kPlaceStep = 4;

    float scale = 1;
    bw::Vec2 position;  // of the map's lower left corner on screen
    bool clear = true;  // false: no view shows the whole road clear; this is the smallest tried

    // `road`: the road cells' rectangles in the map's own space (y up); `hud`: what the HUD covers,
    // in screen space.
    static GAMEMapView choose(bw::Size visible, bw::Size map, const std::vector<bw::Rect>& road,
                              const std::vector<bw::Rect>& hud);
    // True when, with the map at `scale` and `position`, every road cell has its centre on the screen
    // and lies under no part of the HUD.
    static bool showsRoadClear(float scale, bw::Vec2 position, bw::Size visible, const std::vector<bw::Rect>& road,
                               const std::vector<bw::Rect>& hud);
    // The map at `scale` centred on the screen.
    static bw::Vec2 centred(float scale, bw::Size visible, bw::Size map);
};
