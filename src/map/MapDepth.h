// MapDepth: the drawing depths of the battle map. Each path layer owns a band of 50 depths so
// that what stands on a layer (roads, hint tiles, turrets, arrows) sorts over the layers below
// it; objects add small offsets within their band. Pure arithmetic, no map access.
#pragma once

class MapDepth {
public:
    static constexpr int kLayerBand = 50;
    static constexpr int kTopLayer = 3;

    // Base depth of a path layer: 1, 51, 101, 151 for layers 0 to 3; anything else (a negative
    // layer or one above 3) is drawn with the top layer.
    static constexpr int getObjectZorderOnMap(int layer) {
        if (layer < 0 || layer > kTopLayer) layer = kTopLayer;
        return 1 + kLayerBand * layer;
    }
};
