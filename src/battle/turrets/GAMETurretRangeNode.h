// GAMETurretRangeNode: the disc that shows a turret's reach, green or red, scaled so its radius
// is the range, with the blind zone cut out of its middle as a transparent hole (the hole keeps
// the blind zone's ratio to the range). Each ring edits its own copies of the two disc pictures.
#pragma once

#include "platform/Node.h"

class GAMETexture2d;

namespace bw {
class Sprite;
}

class GAMETurretRangeNode : public bw::Node {
public:
    static bw::Rc<GAMETurretRangeNode> create(float range, float minRange);
    // Radius in texture pixels of the hole for a blind zone, on a disc picture `width` pixels wide.
    static unsigned holeRadius(int width, float range, float minRange);

    GAMETurretRangeNode();
    ~GAMETurretRangeNode() override;
    bool init(float range, float minRange);
    // True shows the green disc (a free tile), false the red one.
    void setDisable(bool green);
    bool isGreen() const { return m_isGreen; }

    bw::Rc<GAMETexture2d> m_greenTexture;
    bw::Rc<GAMETexture2d> m_redTexture;
    bw::Sprite* m_ringSprite = nullptr;

private:
    // Loads one disc picture and clears its hole; null when it cannot.
    static bw::Rc<GAMETexture2d> loadDisc(int imageId, float range, float minRange);
    bool m_isGreen = true;
};
