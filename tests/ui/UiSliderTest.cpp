// The slider as the settings use it: a press jumps to the pointer, a drag follows it and stays
// within 0 to 100 beyond the ends, and the handler hears the final value once on release.
#include "UiTestSupport.h"

#include "app/GAMEUtility.h"
#include "platform/ui/UiSlider.h"

using namespace bw;
using bw::test::UiFixture;

namespace {

struct SliderUi : UiFixture {
    Rc<UiLayout> root;
    UiSlider* slider = nullptr;
    std::vector<std::pair<int, bool>> heard;  // value, finished

    void SetUp() override {
        UiFixture::SetUp();
        root = show("slider.json");
        ASSERT_TRUE(root);
        slider = dynamic_cast<UiSlider*>(GAMEUtility::seekNodeByName(root.get(), "volume"));
        ASSERT_TRUE(slider);
        slider->setValueHandler([this](UiSlider*, int v, bool finished) { heard.emplace_back(v, finished); });
    }
    void TearDown() override {
        root.reset();
        UiFixture::TearDown();
    }
    // The slider runs from x 360 to 760 at y 360.
    static Vec2 at(int percent) { return {360.0f + 4.0f * percent, 360}; }
};

} // namespace

TEST_F(SliderUi, LoadsItsValueAndWarnsOnABadOne) {
    EXPECT_EQ(slider->value(), 30);
    auto* bad = dynamic_cast<UiSlider*>(GAMEUtility::seekNodeByName(root.get(), "bad_value"));
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->value(), 100);
    EXPECT_TRUE(logged("\"percent\" is not a number"));
}

TEST_F(SliderUi, APressJumpsToThePointerAndTheReleaseReportsItOnce) {
    tap(at(75));
    EXPECT_EQ(slider->value(), 75);
    EXPECT_EQ(heard, (std::vector<std::pair<int, bool>>{{75, false}, {75, true}}));
}

TEST_F(SliderUi, ADragFollowsThePointerAndClampsBeyondTheEnds) {
    drag(at(50), at(90), 4);
    EXPECT_EQ(slider->value(), 90);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), std::make_pair(50, false));
    EXPECT_EQ(heard.back(), std::make_pair(90, true));
    for (size_t i = 0; i + 1 < heard.size(); ++i) EXPECT_FALSE(heard[i].second) << "only the release is final";

    // Out past the right end and back past the left one, released off the slider.
    heard.clear();
    touch(TouchPhase::Began, at(10));
    touch(TouchPhase::Moved, {900, 360});
    EXPECT_EQ(slider->value(), 100);
    touch(TouchPhase::Moved, {100, 500});
    EXPECT_EQ(slider->value(), 0);
    touch(TouchPhase::Ended, {100, 500});
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(heard.back(), std::make_pair(0, true));
}

TEST_F(SliderUi, APressBesideItOrOnAHiddenSliderChangesNothing) {
    tap({560, 420});
    slider->setVisible(false);
    tap(at(80));
    EXPECT_EQ(slider->value(), 30);
    EXPECT_TRUE(heard.empty());
}
