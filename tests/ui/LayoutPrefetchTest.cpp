// Prefetching a layout's pictures on the texture workers, so building it later decodes nothing on
// the frame thread.
#include "UiTestSupport.h"

#include <chrono>
#include <thread>

namespace bw {
namespace {

using test::UiFixture;

TEST_F(UiFixture, PrefetchDecodesEveryPictureOnceSoTheBuildUploadsNothing) {
    // The screen's sheet and the embedded effect's (the same one) make one picture.
    EXPECT_EQ(loader.pictureFiles("screen.json"), std::vector<std::string>{"ui_test.png"});

    auto& renderer = static_cast<NullRenderer&>(gfx->renderer());
    int done = 0, failed = -1;
    loader.prefetch("screen.json", [&](int f) {
        ++done;
        failed = f;
    });
    EXPECT_EQ(done, 0) << "the call-back waits for a pump on the frame thread";
    for (int i = 0; i < 2000 && done == 0; ++i) {
        gfx->pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(done, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(gfx->textures().find("ui_test.png"));

    const int uploads = renderer.uploadCount();
    ASSERT_TRUE(show("screen.json"));
    EXPECT_EQ(renderer.uploadCount(), uploads);
    // Prefetching a layout whose sheets are in already has nothing left to do.
    EXPECT_TRUE(loader.pictureFiles("screen.json").empty());
}

TEST_F(UiFixture, PrefetchIncludesTheBitmapFontPagesOfTheLayoutsTexts) {
    EXPECT_EQ(loader.pictureFiles("counter.json"), std::vector<std::string>{"fonts/digits.png"});
}

TEST_F(UiFixture, PrefetchOfAMissingLayoutReportsOneFailureAtOnce) {
    int failed = -1;
    loader.prefetch("nowhere.json", [&](int f) { failed = f; });
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(logged("nowhere.json"));
}

} // namespace
} // namespace bw
