// The game's generated sheets, emitters and bitmap fonts load cleanly through the engine:
// no error line, every frame inside its page, every emitter with its texture and emitting.
#include "platform/BitmapFont.h"
#include "platform/Files.h"
#include "platform/NullRenderer.h"
#include "platform/ParticleSystem.h"
#include "platform/PlistFields.h"
#include "platform/SpriteSheetListing.h"
#include "support/RenderTestSupport.h"

#include <gtest/gtest.h>

namespace bw {
namespace {

// Each test gets its own fixture object, and so a fresh context over a NullRenderer: frames, fonts
// or textures loaded by one test cannot hide a failure in another.
class GeneratedAssets : public ::testing::Test {
protected:
    const std::filesystem::path generated = BULWARK_GENERATED_DIR;
    std::unique_ptr<GraphicsContext> gfx;

    // The skip returns from SetUp before gfx is made, and googletest then leaves out the test
    // body, so no test runs with a null context.
    void SetUp() override {
        if (!std::filesystem::is_directory(generated / "images")) GTEST_SKIP() << "assets not generated";
        const std::filesystem::path source = BULWARK_SOURCE_ASSETS_DIR;
        auto inGenerated = test::folderResolver(generated), inSource = test::folderResolver(source);
        // A name is looked up in the generated folder first and in the source assets only when
        // that gives an empty path. The lambda copies both resolvers because it is kept after
        // SetUp returns.
        gfx = std::make_unique<GraphicsContext>(std::make_unique<NullRenderer>(), [=](const std::string& name) {
            std::string p = inGenerated(name);
            return p.empty() ? inSource(name) : p;
        });
        gfx->install();
    }

    // Names come back relative to the generated folder with forward slashes, the form the resolver
    // is given. Directory order is unspecified, so they are sorted to keep runs comparable. The
    // error code makes a missing folder give an empty list instead of an exception.
    std::vector<std::string> filesUnder(const std::string& folder, const std::string& ext) {
        std::vector<std::string> names;
        std::error_code ec;
        for (auto& e : std::filesystem::recursive_directory_iterator(generated / folder, ec))
            if (e.path().extension() == ext)
                names.push_back(std::filesystem::relative(e.path(), generated).generic_string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(GeneratedAssets, EverySpriteSheetLoadsWithoutComplaint) {
    auto sheets = filesUnder("images", ".plist");
    ASSERT_FALSE(sheets.empty());
    for (const auto& name : sheets) {
        SCOPED_TRACE(name);
        // A new capture for each sheet ties any logged line to the sheet named in the trace.
        // front() is evaluated only when the expectation fails, which is when a line exists.
        test::LogCapture log;
        EXPECT_TRUE(gfx->frames().addSheet(name));
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    }
    EXPECT_GT(gfx->frames().size(), sheets.size());
}

// The generator writes the plain form: the direct scan reads every sheet, and reads it as the
// general property-list reader does.
TEST_F(GeneratedAssets, EverySpriteSheetIsReadByTheDirectScanAsByThePlistReader) {
    auto sheets = filesUnder("images", ".plist");
    ASSERT_FALSE(sheets.empty());
    for (const auto& name : sheets) {
        SCOPED_TRACE(name);
        std::optional<std::string> text = Files::readRegularFile((generated / name).string());
        ASSERT_TRUE(text);
        std::optional<SpriteSheetListing> scanned = SpriteSheetListing::scanPlain(*text);
        ASSERT_TRUE(scanned);
        EXPECT_FALSE(scanned->frames.empty());
        EXPECT_EQ(*scanned, SpriteSheetListing::fromDict(plistfields::parseDict(*text)));
    }
}

TEST_F(GeneratedAssets, EveryEmitterFindsItsTextureAndEmits) {
    auto emitters = filesUnder("particles", ".plist");
    ASSERT_FALSE(emitters.empty());
    for (const auto& name : emitters) {
        SCOPED_TRACE(name);
        test::LogCapture log;
        Rc<ParticleSystem> p = ParticleSystem::createWithFile(name);
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->texture());
        p->setSeed(1);
        // Thirty steps of 1/60 s are half a second of emission, and the fixed seed keeps the
        // outcome repeatable.
        for (int i = 0; i < 30; ++i) p->advance(1.0f / 60);
        EXPECT_GT(p->particleCount(), 0u);
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    }
}

TEST_F(GeneratedAssets, EveryBitmapFontHasItsDigits) {
    // Unlike the sheets and emitters, an empty font list is accepted: the loop then checks nothing
    // and the test passes.
    auto fonts = filesUnder("fonts", ".fnt");
    for (const auto& name : fonts) {
        SCOPED_TRACE(name);
        Rc<BitmapFont> f = gfx->bitmapFont(name);
        ASSERT_TRUE(f);
        for (char c = '0'; c <= '9'; ++c) EXPECT_TRUE(f->glyph(uint32_t(c))) << c;
    }
}

} // namespace
} // namespace bw
