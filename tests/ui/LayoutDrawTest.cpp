#include "UiTestSupport.h"

#include "app/GAMEUtility.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiPageView.h"

using namespace bw;
using bw::test::UiFixture;

TEST_F(UiFixture, DrawsOnePictureForEachShownElementAndBalancesItsClips) {
    Rc<UiLayout> root = show("screen.json");
    ASSERT_TRUE(root);
    Renderer& renderer = gfx->renderer();
    auto draw = [&] {
        gfx->drawFrame(scene.get(), DesignView::identity(1120, 720));
        EXPECT_EQ(renderer.clipDepth(), 0u);
        return renderer.lastFrameStats().quads;
    };
    // icon, btn_ok, cell, btn_disabled, level1, level2 and bar: one quad each. A button draws the
    // picture of its state only; the hidden branch and the hidden star draw nothing.
    EXPECT_EQ(draw(), 7);
    GAMEUtility::seekNodeByName(root.get(), "hidden_parent")->setVisible(true);
    EXPECT_EQ(draw(), 8);
    auto* pages = dynamic_cast<UiPageView*>(GAMEUtility::seekNodeByName(root.get(), "page_view"));
    pages->setVisible(false);
    EXPECT_EQ(draw(), 6);
    root->removeFromParent();
}
