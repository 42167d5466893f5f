// UiPageView: pages side by side, one page wide, scrolled horizontally by a swipe or by code.
// Pages are its children, always the view's size; it clips them to its rectangle. A horizontal
// drag that starts on a button or touchable cell inside a page is taken over here (that
// element's touch is cancelled). Releasing past a fraction of the width turns one page; any
// change of the current page tells the page-turned handler at once. On the desktop the mouse
// wheel over the view and the pageLeft / pageRight keys turn a page too, and the view shows where
// one is: a dot a page just under its foot (the current one lit) and an arrow at either side while
// there is a page that way ("page_prev", "page_next"; a screen with arrows of its own turns them
// off).
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/UiPanel.h"

namespace bw {

class UiPageView : public UiPanel {
public:
    using PageTurnedHandler = std::function<void(UiPageView* sender)>;
    // A drag this far (points) and more sideways than up or down is a swipe.
    static constexpr float kSwipeThreshold = 10.0f;
    // A release this far (fraction of the width) from where the drag began turns the page.
    static constexpr float kTurnFraction = 0.15f;
    static constexpr float kScrollSeconds = 0.3f;

    static Rc<UiPageView> create();
    UiPageView();

    void addPage(const Rc<Node>& page);
    void removeAllPages();
    size_t pageCount() const { return m_pages.size(); }
    Node* page(size_t index) const { return index < m_pages.size() ? m_pages[index].get() : nullptr; }

    int currentPage() const { return m_current; }
    // Jumps to a page (clamped to the pages there are).
    void setCurrentPage(int index);
    // Scrolls to a page over kScrollSeconds (clamped); the current page changes at once.
    void scrollToPage(int index);
    bool isScrolling() const { return m_scrolling; }
    float scrollOffset() const { return m_offset; }

    void setPageTurnedHandler(PageTurnedHandler fn) { m_turned = std::move(fn); }

    // The side arrows (on by default); the dots show whenever there are two pages or more.
    void setArrowsShown(bool shown);
    // One page on (+1) or back (-1), as the arrows, the wheel and the keys do; false at an end.
    bool turnBy(int pages);
    bool onWheel(Vec2 worldPoint, int notches) override;
    // Pages and arrows are clipped to the view; the dots sit just under it, outside the clip,
    // so they never cover a page's content.
    void visit(Renderer& renderer, const Affine& parentTransform, bool parentDirty = true) override;

    void setContentSize(Size s) override;

protected:
    bool interceptsDescendantTouches() const override { return true; }
    bool descendantTouch(TouchPhase phase, const Touch& touch) override;
    void stolenTouchMoved(const Touch& touch) override { drag(touch); }
    void stolenTouchEnded(const Touch& touch) override { endDrag(touch); }
    void onTouchBegan(const Touch& touch) override { beginDrag(touch); }
    void onTouchMoved(const Touch& touch) override { drag(touch); }
    void onTouchEnded(const Touch& touch, bool) override { endDrag(touch); }

private:
    // One finger drives the pages at a time; others are ignored until it lifts.
    void beginDrag(const Touch& touch);
    void drag(const Touch& touch);
    void endDrag(const Touch& touch);
    void dropStaleDrag();
    void changePage(int index);
    void animateTo(float offset);
    void layoutPages();
    // Dots and arrows for the pages there are and the current one.
    void updateIndicator();
    float pageWidth() const { return contentSize().width; }

    std::vector<Rc<Node>> m_pages;
    int m_current = 0;
    float m_offset = 0;
    int m_dragTouch = -1;  // id of the finger that drives the pages, -1 when none
    Vec2 m_dragStart;
    float m_dragStartOffset = 0;
    bool m_scrolling = false;
    float m_scrollFrom = 0, m_scrollTo = 0, m_scrollTime = 0;
    PageTurnedHandler m_turned;
    Rc<Node> m_dots;
    std::vector<Rc<Node>> m_dotSprites;
    Rc<Node> m_arrows[2];
    bool m_arrowsShown = true;
};

} // namespace bw
