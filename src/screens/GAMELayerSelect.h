// GAMELayerSelect: the level select (layout "select_csb"): two pages of twelve level slots with
// the stars earned on each and a waving flag on the newest level, the common top bar, the shop,
// the back button and the daily video that pays 150 gold. A level opens the difficulty popup.
// When the fade into it has ended it may offer the Facebook connect prompt (once a run, only on
// hosts with Facebook) or else the rate prompt.
#pragma once

#include "screens/GAMELayer.h"

namespace bw {
class UiButton;
class UiPageView;
}

class GAMELayerSelect : public GAMELayer {
public:
    static constexpr int kLevelsPerPage = 12;
    static constexpr int kVideoRewardGold = 150;
    static constexpr const char* kStarFrame = "images/currency_xing.png";
    static constexpr const char* kLockedFrame = "images/select_lubiao_disable.png";
    // Stars are drawn at this scale, their offsets from the button's centre growing with it.
    static constexpr float kStarScale = 0.8f;
    // The map's room: below the top bar, above the bottom buttons, beside the page arrows; or, on a
    // wide screen, down to the bottom edge between the bottom corners' buttons.
    static constexpr float kTopBarHeight = 80, kBottomBarHeight = 96, kSideMargin = 40;
    static constexpr float kBottomEdge = 12, kCornerWidth = 240;

    static bw::Rc<GAMELayerSelect> create();
    bool init() override;
    void keyProcess(bw::KeyCode key, bw::Event& event) override;
    void entranceFinished() override;

    void btnLevelTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void btnShopTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void btnBackTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void btnLeftTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void btnRightTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void btnVideoTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void pageEventListener(bw::UiPageView* sender);
    void judgeLeftRightBtn();
    // Adds `count` (1 to 3) star sprites below a level button; other counts draw nothing.
    static void drawLevelStar(int count, bw::Node* button);
    // Where a page of `page` fills the most of the room a screen of `visible` leaves it: its scale
    // and its lower left corner.
    struct PagePlace {
        float scale;
        bw::Vec2 origin;
    };
    static PagePlace pageViewPlace(bw::Size visible, bw::Size page);

    bw::UiButton* m_btnLeft = nullptr;
    bw::UiButton* m_btnRight = nullptr;
    bw::UiPageView* m_pageView = nullptr;

private:
    void wire(const char* name, void (GAMELayerSelect::*handler)(bw::UiWidget*, bw::TouchPhase));
    void initLevelButtons();
    void offerPrompts();
    bw::UiButton* m_btnVideo = nullptr;
};
