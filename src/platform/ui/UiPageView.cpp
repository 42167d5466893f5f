/*
 * Places a row of pages from one scroll offset: page i is at rest when the offset is i times the
 * view's width. Jumps, drags and the scroll animation set that offset and then call layoutPages,
 * while changePage moves the current index, refreshes the dots and arrows and tells the handler. A
 * touch runs through beginDrag, drag and endDrag, whether it landed on the view or was taken over
 * from an element inside a page, and m_dragTouch keeps other fingers out meanwhile. On release
 * endDrag picks the page to settle on and animateTo moves the offset there.
 */
#include "platform/ui/UiPageView.h"

#include <algorithm>
#include <cmath>

#include "platform/KeyboardListener.h"
#include "platform/Renderer.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "platform/ui/UiButton.h"

namespace bw {

Rc<UiPageView> UiPageView::create() { return makeRc<UiPageView>(); }

namespace {
constexpr int kIndicatorDepth = 1000;
constexpr float kDotSpacing = 30.0f;
constexpr float kDotFoot = -16.0f;  // below the view
constexpr float kArrowScale = 0.6f;
constexpr float kArrowInset = 8.0f;
const char* const kDotFrame = "images/ui_page_dot.png";
const char* const kDotLitFrame = "images/ui_page_dot_on.png";
} // namespace

UiPageView::UiPageView() {
    setClippingEnabled(true);
    setTouchEnabled(true);
    // Keys arrive as the layer above would get them: a popup over the view takes them first.
    auto keys = KeyboardListener::create();
    keys->onKeyReleased = [this](InputAction action, Event& event) {
        if (!isVisibleInTree() || pageCount() < 2) return;
        if (action != InputAction::PageLeft && action != InputAction::PageRight) return;
        turnBy(action == InputAction::PageLeft ? -1 : 1);
        // The key is used up even at the first or last page, where turnBy returns false and
        // nothing moves.
        event.stopPropagation();
    };
    Stage::instance().eventDispatcher().addListener(keys, this);
    m_dots = Node::create();
    addChild(m_dots, kIndicatorDepth);
    const char* names[2] = {"page_prev", "page_next"};
    const char* pictures[2] = {"images/btn_round_left.png", "images/btn_round_right.png"};
    for (int i = 0; i < 2; ++i) {
        Rc<UiButton> arrow = UiButton::create();
        arrow->setName(names[i]);
        const std::string normal = pictures[i];
        // Cutting four characters drops ".png", so "images/btn_round_left.png" gives
        // "images/btn_round_left_pressed.png".
        arrow->setImages(normal, normal.substr(0, normal.size() - 4) + "_pressed.png", "");
        arrow->setScale(kArrowScale);
        const int step = i == 0 ? -1 : 1;
        arrow->setTouchHandler([this, step](UiWidget*, TouchPhase phase) {
            if (phase == TouchPhase::Ended) turnBy(step);
        });
        m_arrows[i] = arrow;
        addChild(arrow, kIndicatorDepth);
    }
    updateIndicator();
}

// The dots are children of this node, so the clipped pass would cut them off. They are hidden
// while the base class draws, then visited separately with this node's own transform.
void UiPageView::visit(Renderer& renderer, const Affine& parentTransform, bool parentDirty) {
    const bool dots = m_dots && m_dots->isVisible();
    if (dots) m_dots->setVisible(false);
    UiWidget::visit(renderer, parentTransform, parentDirty);
    if (!dots) return;
    // Shown again before the visibility check, so a hidden view does not leave its dots switched
    // off for good.
    m_dots->setVisible(true);
    if (isVisible()) m_dots->visit(renderer, parentTransform * nodeToParentTransform(), parentDirty);
}

void UiPageView::setArrowsShown(bool shown) {
    m_arrowsShown = shown;
    updateIndicator();
}

bool UiPageView::turnBy(int pages) {
    // The inner max keeps the upper bound at 0 when there are no pages, since clamp needs low <=
    // high. With three pages and page 2 current, +1 asks for 3, is clamped to 2 and returns false.
    const int target = std::clamp(m_current + pages, 0, std::max(0, static_cast<int>(m_pages.size()) - 1));
    if (target == m_current) return false;
    scrollToPage(target);
    return true;
}

bool UiPageView::onWheel(Vec2 worldPoint, int notches) {
    if (pageCount() < 2 || notches == 0 || !hitTestWithClipping(worldPoint)) return false;
    // Up turns back, down turns on; a view at its end still takes the wheel.
    turnBy(notches > 0 ? -1 : 1);
    return true;
}

// Brings the number of dots in line with the pages, then works out every picture, position and
// visibility afresh. Whatever changes the page count, current page, size or arrow setting has to
// call this afterwards.
void UiPageView::updateIndicator() {
    const Size size = contentSize();
    const size_t count = m_pages.size();
    while (m_dotSprites.size() < count) {
        Rc<Sprite> dot = Sprite::createWithFrameName(kDotFrame);
        // An empty sprite stands in when none comes back, so the list keeps one usable entry per
        // page for the loop below.
        if (!dot) dot = Sprite::create();
        m_dots->addChild(dot);
        m_dotSprites.push_back(dot);
    }
    while (m_dotSprites.size() > count) {
        m_dotSprites.back()->removeFromParent(true);
        m_dotSprites.pop_back();
    }
    // Centres the row: with a width of 300 and three pages the first dot is at 150 - 15 * 2 = 120
    // and the others at 150 and 180. The count is unsigned, so 0 - 1 would wrap round without the
    // test.
    const float first = size.width * 0.5f - kDotSpacing * 0.5f * static_cast<float>(count > 0 ? count - 1 : 0);
    for (size_t i = 0; i < count; ++i) {
        auto* dot = static_cast<Sprite*>(m_dotSprites[i].get());
        dot->setSpriteFrame(static_cast<int>(i) == m_current ? kDotLitFrame : kDotFrame);
        dot->setPosition({first + kDotSpacing * static_cast<float>(i), kDotFoot});
    }
    m_dots->setVisible(count > 1);
    for (int i = 0; i < 2; ++i) {
        if (!m_arrows[i]) continue;
        const bool there = i == 0 ? m_current > 0 : m_current + 1 < static_cast<int>(count);
        m_arrows[i]->setVisible(m_arrowsShown && count > 1 && there);
        // contentSize leaves out the node's own scale, so it is applied by hand. An arrow 100 wide
        // counts as 60, which puts the left one at 8 + 30 = 38.
        const Size a{m_arrows[i]->contentSize().width * kArrowScale, m_arrows[i]->contentSize().height * kArrowScale};
        const float x = i == 0 ? kArrowInset + a.width * 0.5f : size.width - kArrowInset - a.width * 0.5f;
        m_arrows[i]->setPosition({x, size.height * 0.5f});
    }
}

void UiPageView::addPage(const Rc<Node>& page) {
    if (!page) return;
    page->setContentSize(contentSize());
    m_pages.push_back(page);
    addChild(page);
    layoutPages();
    updateIndicator();
}

void UiPageView::removeAllPages() {
    for (auto& p : m_pages) removeChild(p.get());
    m_pages.clear();
    // Set directly and not through changePage, so the page-turned handler is not called.
    m_current = 0;
    m_offset = 0;
    updateIndicator();
}

void UiPageView::setContentSize(Size s) {
    UiPanel::setContentSize(s);
    for (auto& p : m_pages) p->setContentSize(s);
    // A running scroll holds its start and end in the old width, so it is stopped and the offset
    // rebuilt from the current page. On page 2, going from 300 to 400 wide moves the offset from
    // 600 to 800.
    if (m_scrolling) {
        unschedule("pageScroll");
        m_scrolling = false;
    }
    m_offset = m_current * pageWidth();
    layoutPages();
    updateIndicator();
}

void UiPageView::setCurrentPage(int index) {
    if (m_pages.empty()) return;
    index = std::clamp(index, 0, static_cast<int>(m_pages.size()) - 1);
    if (m_scrolling) {
        unschedule("pageScroll");
        m_scrolling = false;
    }
    m_offset = index * pageWidth();
    // The pages are put in place before changePage, so the handler already sees the new page at
    // rest.
    layoutPages();
    changePage(index);
}

void UiPageView::scrollToPage(int index) {
    if (m_pages.empty()) return;
    index = std::clamp(index, 0, static_cast<int>(m_pages.size()) - 1);
    // The handler hears of the turn before the scroll towards the new page is started.
    changePage(index);
    animateTo(index * pageWidth());
}

void UiPageView::changePage(int index) {
    if (index == m_current) return;
    m_current = index;
    updateIndicator();
    if (m_turned) {
        // The copy lets the handler install another one while it runs, and the extra reference
        // keeps the view alive until the call returns.
        PageTurnedHandler fn = m_turned;
        Rc<UiPageView> keep(this);
        fn(this);
    }
}

void UiPageView::animateTo(float offset) {
    // Starts from the present offset, so a new target given in mid-scroll carries on from there
    // without a jump.
    m_scrollFrom = m_offset;
    m_scrollTo = offset;
    m_scrollTime = 0;
    if (std::fabs(m_scrollTo - m_scrollFrom) < 0.5f) {
        m_offset = offset;
        layoutPages();
        if (m_scrolling) unschedule("pageScroll");
        m_scrolling = false;
        return;
    }
    m_scrolling = true;
    schedule("pageScroll", [this](float dt) {
        m_scrollTime += dt;
        float t = std::min(1.0f, m_scrollTime / kScrollSeconds);
        // Fast at first, then slowing: halfway through the time t is 0.5 and eased is 0.75, so a
        // scroll from 0 to 300 is already at 225. As t is capped at 1, the last step lands exactly
        // on the target.
        float eased = 1 - (1 - t) * (1 - t);  // quadratic ease-out
        m_offset = m_scrollFrom + (m_scrollTo - m_scrollFrom) * eased;
        layoutPages();
        if (t >= 1.0f) {
            m_scrolling = false;
            unschedule("pageScroll");
        }
    });
}

void UiPageView::layoutPages() {
    const float w = pageWidth();
    for (size_t i = 0; i < m_pages.size(); ++i) {
        Node& p = *m_pages[i];
        Size ps = p.contentSize();
        Vec2 a = p.anchorPoint();
        // A position is that of the anchor point, so the anchor's share of the scaled size is
        // added to bring the page's left edge to i * w - m_offset.
        p.setPosition(static_cast<float>(i) * w - m_offset + a.x * ps.width * p.scaleX(), a.y * ps.height * p.scaleY());
    }
}

void UiPageView::dropStaleDrag() {
    // The element that carried the drag went away mid-touch: that finger is gone or no longer ours.
    if (m_dragTouch >= 0 && !Stage::instance().eventDispatcher().activeTouches().count(m_dragTouch)) m_dragTouch = -1;
}

// Watches touches held by elements inside a page. Returning true takes the touch over, after which
// it arrives through stolenTouchMoved and stolenTouchEnded; false leaves it with the element.
bool UiPageView::descendantTouch(TouchPhase phase, const Touch& touch) {
    if (phase == TouchPhase::Began) dropStaleDrag();
    if (m_dragTouch >= 0 && touch.id != m_dragTouch) return false;
    switch (phase) {
    case TouchPhase::Began:
        beginDrag(touch);
        return false;
    case TouchPhase::Moved: {
        Vec2 d = touch.location - m_dragStart;
        // 12 points across and 5 up is a swipe, but 12 across and 15 up is not. The drag is
        // measured from where the touch began, so the pages catch up with the finger at once.
        if (std::fabs(d.x) > kSwipeThreshold && std::fabs(d.x) > std::fabs(d.y)) {
            drag(touch);
            return true;
        }
        return false;
    }
    default:
        // The element kept its touch: settle wherever a running scroll was heading.
        m_dragTouch = -1;
        // beginDrag may have halted a scroll between two pages, so a mere tap has to send the
        // pages on to their resting place.
        if (!m_scrolling && std::fabs(m_offset - m_current * pageWidth()) > 0.5f) animateTo(m_current * pageWidth());
        return false;
    }
}

void UiPageView::beginDrag(const Touch& touch) {
    dropStaleDrag();
    if (m_dragTouch >= 0) return;
    // The scroll stops but the offset stays, so the finger catches the pages where they are.
    if (m_scrolling) {
        unschedule("pageScroll");
        m_scrolling = false;
    }
    m_dragTouch = touch.id;
    m_dragStart = touch.location;
    m_dragStartOffset = m_offset;
}

void UiPageView::drag(const Touch& touch) {
    if (m_pages.empty() || touch.id != m_dragTouch) return;
    const float w = pageWidth();
    // Moving the finger right lowers the offset, which brings earlier pages into view.
    float offset = m_dragStartOffset - (touch.location.x - m_dragStart.x);
    // Half a page of give past either end.
    offset = std::clamp(offset, -w * 0.5f, (static_cast<float>(m_pages.size()) - 0.5f) * w);
    m_offset = offset;
    layoutPages();
}

void UiPageView::endDrag(const Touch& touch) {
    if (touch.id != m_dragTouch) return;
    m_dragTouch = -1;
    if (m_pages.empty()) return;
    const float w = pageWidth();
    float dx = touch.location.x - m_dragStart.x;
    int target = m_current;
    // Only the finger's travel counts, so one release turns at most one page. At a width of 300 it
    // must pass 45 points; a shorter drag, or one past either end, slides back.
    if (dx < -w * kTurnFraction) target = m_current + 1;
    else if (dx > w * kTurnFraction) target = m_current - 1;
    target = std::clamp(target, 0, static_cast<int>(m_pages.size()) - 1);
    changePage(target);
    animateTo(target * w);
}

} // namespace bw
