/*
 * Builds a range ring from two disc pictures whose middle pixels are made transparent for the
 * blind zone. init prepares both discs through loadDisc and shows the green one in a single sprite
 * scaled to the range; setDisable then only swaps that sprite's texture. The node holds both
 * textures, so a swap loads nothing, and create returns null if either disc fails.
 */
#include "battle/turrets/GAMETurretRangeNode.h"

#include <cmath>

#include "data/GAMEResManage.h"
#include "data/GAME_RES_IMG_ID.h"
#include "map/GAMETexture2d.h"
#include "platform/Log.h"
#include "platform/Sprite.h"

namespace {
constexpr float kEpsilon = 1.1920929e-7f;
}

bw::Rc<GAMETurretRangeNode> GAMETurretRangeNode::create(float range, float minRange) {
    bw::Rc<GAMETurretRangeNode> node = bw::makeRc<GAMETurretRangeNode>();
    if (!node->init(range, minRange)) return nullptr;
    return node;
}

GAMETurretRangeNode::GAMETurretRangeNode() = default;
GAMETurretRangeNode::~GAMETurretRangeNode() = default;

unsigned GAMETurretRangeNode::holeRadius(int width, float range, float minRange) {
    // Zero means no hole; the range test also keeps the division below away from zero.
    if (std::fabs(minRange) < kEpsilon || range <= 0) return 0;
    // On a disc 200 pixels wide, range 100 and blind zone 40 give 100 * 0.4 = 40 pixels. The cast
    // drops any fraction.
    return static_cast<unsigned>(static_cast<float>(width / 2) * (minRange / range));
}

bw::Rc<GAMETexture2d> GAMETurretRangeNode::loadDisc(int imageId, float range, float minRange) {
    const std::string file = GAMEResManage::getInstance()->getResImgPath(static_cast<GAME_RES_IMG_ID>(imageId));
    bw::Rc<GAMETexture2d> disc = GAMETexture2d::createGAMETexture2d(file.c_str());
    if (!disc) return nullptr;
    if (std::fabs(minRange) < kEpsilon) return disc;
    const int w = disc->pixelWidth(), h = disc->pixelHeight();
    const unsigned r = holeRadius(w, range, minRange);
    const float cx = static_cast<float>(w / 2), cy = static_cast<float>(h / 2);
    for (int i = 0; i < w; ++i) {
        for (int j = 0; j < h; ++j) {
            const float d = std::hypot(static_cast<float>(i) - cx, static_cast<float>(j) - cy);
            // Pixels exactly r away stay, so a radius rounded down to 0 clears nothing.
            if (d >= static_cast<float>(r)) continue;
            if (!disc->setPixelAt(bw::Vec2(static_cast<float>(i), static_cast<float>(j)), bw::Color4{0, 0, 0, 0})) {
                BW_LOG_WARN("range ring: cannot clear the blind zone of %s", file.c_str());
                return nullptr;
            }
        }
    }
    disc->update();
    return disc;
}

bool GAMETurretRangeNode::init(float range, float minRange) {
    m_greenTexture = loadDisc(IMG_PLAY_YUAN_GREEN_PNG, range, minRange);
    if (!m_greenTexture) return false;
    m_redTexture = loadDisc(IMG_PLAY_YUAN_RED_PNG, range, minRange);
    if (!m_redTexture) return false;
    bw::Rc<bw::Sprite> ring = bw::Sprite::createWithTexture(bw::TexturePtr(m_greenTexture.get()));
    const float half = static_cast<float>(m_greenTexture->pixelWidth()) * 0.5f;
    // The scale maps half the picture's width to the range: 200 pixels and range 150 give 150 /
    // 100 = 1.5. The red disc is shown at this same scale.
    if (half > 0) ring->setScale(range / half);
    addChild(ring);
    // A plain pointer is enough because the child list owns the sprite.
    m_ringSprite = ring.get();
    return true;
}

void GAMETurretRangeNode::setDisable(bool green) {
    m_isGreen = green;
    if (!m_ringSprite) return;
    GAMETexture2d* tex = green ? m_greenTexture.get() : m_redTexture.get();
    m_ringSprite->setTexture(bw::TexturePtr(tex));
}
