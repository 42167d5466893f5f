// Shared set-up of the path-arrow tests: a headless graphics context whose sprite-frame store
// holds the arrow picture (a small PNG written to a scratch folder), a tiled map to put arrows
// on, and stepping of the interface clock the arrows run on.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "map/GAMEPathArrow.h"
#include "map/NodeMap.h"
#include "platform/GraphicsContext.h"
#include "platform/ImageCodec.h"
#include "platform/NullRenderer.h"
#include "platform/Stage.h"
#include "platform/TileMap.h"
#include "support/ScratchDir.h"

namespace mapvis_test {

// The arrow picture used by the tests: 20 x 10 pixels, pointing right.
constexpr int kArrowWidth = 20;
constexpr int kArrowHeight = 10;

class ArrowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<uint8_t> rgba(size_t(kArrowWidth) * kArrowHeight * 4, 255);
        const std::string png = scratch.file("arrow.png");
        ASSERT_TRUE(bw::ImageCodec::writePng(png, kArrowWidth, kArrowHeight, rgba.data()));
        const std::string dir = scratch.path();
        graphics = std::make_unique<bw::GraphicsContext>(std::make_unique<bw::NullRenderer>(),
                                                         [dir](const std::string& name) { return dir + "/" + name; });
        graphics->install();
        bw::TexturePtr page = graphics->texture("arrow.png");
        ASSERT_TRUE(page);
        graphics->frames().add(GAMEPathArrow::kFrameName, bw::SpriteFrame::fromTexture(page));
    }

    void TearDown() override {
        for (auto& m : maps) {
            m->exited();
            m->cleanup();
        }
        maps.clear();
        NodeMap::deleteMap();
        graphics.reset();
    }

    // An orthogonal map of columns x rows tiles, on the running scene (timers and actions live).
    bw::TileMap* makeMap(int columns, int rows, int tile = 50,
                         bw::TmxMap::Orientation orientation = bw::TmxMap::Orientation::Orthogonal) {
        bw::TmxMap m;
        m.orientation = orientation;
        m.width = columns;
        m.height = rows;
        m.tileWidth = tile;
        m.tileHeight = tile;
        return adopt(bw::TileMap::createFromMap(std::move(m)));
    }

    bw::TileMap* adopt(bw::Rc<bw::TileMap> map) {
        if (!map) return nullptr;
        map->entered();
        maps.push_back(map);
        return map.get();
    }

    // The arrow as the battle HUD places it: on the map, scaled for the tile, in step.
    bw::Rc<GAMEPathArrow> place(bw::TileMap* map, pathNode* previous, pathNode* current, pathNode* next,
                                float passedTime = 0) {
        bw::Rc<GAMEPathArrow> arrow = GAMEPathArrow::createPathArrow(previous, current, next);
        if (!arrow) return nullptr;
        map->addChild(arrow, 0);
        arrow->setScale(map->tileSize().width * 0.6f / 50);
        arrow->setPassedTime(passedTime);
        return arrow;
    }

    // One frame of the interface clock.
    static void frame(float dt) {
        bw::Stage::instance().scheduler().update(dt);
        bw::Stage::instance().actionRunner().update(dt);
    }

    bw::test::ScratchDir scratch;
    std::unique_ptr<bw::GraphicsContext> graphics;
    std::vector<bw::Rc<bw::TileMap>> maps;
};

inline ::testing::AssertionResult near(bw::Vec2 got, bw::Vec2 want, float tolerance = 1e-3f) {
    if (std::abs(got.x - want.x) <= tolerance && std::abs(got.y - want.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ") is not (" << want.x << ", " << want.y
                                         << ")";
}

// Rotation in [0, 360): the arrow stores 360 - angle, so facing right reads 360.
inline float heading(const bw::Node& n) {
    float r = std::fmod(n.rotation(), 360.0f);
    return r < 0 ? r + 360 : r;
}

}  // namespace mapvis_test
