// GAMELayerPlay: the screen layer of the play scene. Holds the battle world (which brings the map
// and the display) and the layers the battle puts over itself; announces the battle's start once
// the fade into it has finished, and frees the caches when the battle scene goes.
#pragma once

#include "screens/GAMELayer.h"

class GAMEWorld;

class GAMELayerPlay : public GAMELayer {
public:
    static constexpr const char* kLayerName = "__LAYERPLAY__";
    static constexpr const char* kWorldName = "__GAMEWORLD__";

    // Null when the battle cannot start (its map did not load); the world is gone with it.
    static bw::Rc<GAMELayerPlay> create();
    bool init() override;
    void entranceFinished() override;
    void exited() override;

    GAMEWorld* world() const;
};
