// The generated pictures the map visuals ask for: the arrow frame in the battle sheet, and the
// range-ring pictures loaded as editable textures.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "map/GAMEPathArrow.h"
#include "map/GAMETexture2d.h"
#include "platform/GraphicsContext.h"
#include "platform/NullRenderer.h"

namespace {

// Runs the code under test against a real graphics context with a null renderer, so no window or
// GL is needed. The calls under test are not handed this context, which is why SetUp() installs it
// first.
class ShippedArt : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string generated = BULWARK_GENERATED_DIR;
        // Skipping here keeps the test body from running, so the bodies can use graphics without a
        // null check.
        if (!std::filesystem::exists(generated + "/images/pictures2.plist"))
            GTEST_SKIP() << "generated pictures are not built";
        graphics = std::make_unique<bw::GraphicsContext>(std::make_unique<bw::NullRenderer>(),
                                                         [generated](const std::string& name) {
                                                             // The resolver maps a relative name to a path under
                                                             // the generated folder, and answers an empty string
                                                             // for a name with no file there.
                                                             std::string full = generated + "/" + name;
                                                             return std::filesystem::exists(full) ? full : std::string();
                                                         });
        graphics->install();
    }
    std::unique_ptr<bw::GraphicsContext> graphics;
};

}  // namespace

TEST_F(ShippedArt, ArrowFrameComesFromTheBattleSheet) {
    ASSERT_TRUE(graphics->frames().addSheet("images/pictures2.plist"));
    auto arrow = GAMEPathArrow::createPathArrow(nullptr, nullptr, nullptr);
    EXPECT_FALSE(arrow);  // no cell
    pathNode cell(0, 0, 0);
    arrow = GAMEPathArrow::createPathArrow(nullptr, &cell, nullptr);
    ASSERT_TRUE(arrow);
    EXPECT_TRUE(arrow->hasPicture());
    EXPECT_GT(arrow->contentSize().width, arrow->contentSize().height);  // drawn pointing right
}

TEST_F(ShippedArt, RangeRingsLoadAsEditableTextures) {
    for (const char* name : {"images/play_yuan_green.png", "images/play_yuan_red.png"}) {
        SCOPED_TRACE(name);
        auto ring = GAMETexture2d::createGAMETexture2d(name);
        ASSERT_TRUE(ring);
        // With eight bits for each channel, the colour written below must read back exactly.
        EXPECT_EQ(ring->format(), bw::PixelFormat::RGBA8888);
        const bw::Vec2 centre{ring->pixelWidth() / 2.0f, ring->pixelHeight() / 2.0f};
        ASSERT_TRUE(ring->setPixelAt(centre, {0, 0, 0, 0}));
        EXPECT_EQ(ring->getPixelAt(centre), bw::Color4(0, 0, 0, 0));
        // Restoring must work after the edit above, so the original pixels have to be kept apart
        // from the edited ones. No update() is needed for getPixelAt() to see either change.
        ASSERT_TRUE(ring->setOriginalPixelAt(centre));
        EXPECT_EQ(ring->getPixelAt(centre), ring->getOriginalPixelAt(centre));
    }
}
