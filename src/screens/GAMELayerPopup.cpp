#include "screens/GAMELayerPopup.h"

#include <algorithm>

#include "app/GAMEUtility.h"
#include "platform/Actions.h"
#include "platform/Log.h"
#include "platform/Stage.h"
#include "platform/TouchOneByOneListener.h"

std::vector<bw::Rc<GAMELayerPopup>> GAMELayerPopup::_layerPopupStack;
int GAMELayerPopup::_openCount = 0;

namespace {
std::function<void(bool)>& openObserver() {
    static std::function<void(bool)> observer;
    return observer;
}
} // namespace

void GAMELayerPopup::setOpenObserver(std::function<void(bool open)> observer) { openObserver() = std::move(observer); }

GAMELayerPopup::GAMELayerPopup() {
    auto dim = bw::ColorLayer::create({0, 0, 0, kDimOpacity}, m_visibleSize);
    dim->setPosition(m_visibleOrigin);
    addChild(dim, 0);
    m_bgLayer = dim.get();
    auto touches = bw::TouchOneByOneListener::create();
    touches->setSwallowTouches(true);
    touches->onBegan = [this](bw::Touch& t, bw::Event& e) { return onTouchBeganBg(t, e); };
    touches->onMoved = [this](bw::Touch& t, bw::Event& e) { onTouchMovedBg(t, e); };
    touches->onEnded = [this](bw::Touch& t, bw::Event& e) { onTouchEndedBg(t, e); };
    // The listener is tied to the dim layer rather than to the popup, and it calls back through a
    // plain this, which holds because the dim layer is the popup's own child.
    bw::Stage::instance().eventDispatcher().addListener(touches, m_bgLayer);
}

// Returning true claims the touch; with swallowing on, that is what keeps it from listeners behind
// the popup. An override that returns false lets the touch through.
bool GAMELayerPopup::onTouchBeganBg(bw::Touch&, bw::Event&) { return true; }
void GAMELayerPopup::onTouchMovedBg(bw::Touch&, bw::Event&) {}
void GAMELayerPopup::onTouchEndedBg(bw::Touch&, bw::Event&) {}

void GAMELayerPopup::attachRootNode(const bw::Rc<bw::Node>& root) {
    GAMELayer::attachRootNode(root);
    if (bw::Node* bg = panel()) m_bgOriginPos = bg->position();
}

bool GAMELayerPopup::initRootNode(GAME_RES_UI_ID id, bool fitToVisible, bool playTimeline, bool loopTimeline) {
    if (!GAMELayer::initRootNode(id, fitToVisible, playTimeline, loopTimeline)) return false;
    // The laid-out position is the resting place for both moves, so it has to be read before a
    // move shifts the panel.
    if (bw::Node* bg = panel()) m_bgOriginPos = bg->position();
    return true;
}

bw::Node* GAMELayerPopup::panel() const { return GAMEUtility::seekNodeByName(m_rootNode, "bg"); }

// Input is held back while the panel moves, and only then: the hold is taken when the move
// starts on the running scene (or when a popup still moving enters it) and let go when the move
// ends, when the popup leaves the running scene and when it is destroyed. So no path (a popup
// closed off-screen, a change of scene mid-move, two pushes in a row) leaves input off.
void GAMELayerPopup::holdInputWhileMoving() {
    auto& dispatcher = bw::Stage::instance().eventDispatcher();
    if (m_panelMoving && isRunning()) dispatcher.holdInput(this);
    else dispatcher.releaseInput(this);
}

void GAMELayerPopup::finishMove(const CallBack& cb) {
    // The flag drops and the input hold is released before the callback runs, so a callback that
    // starts another move takes a fresh hold that is not undone here.
    m_panelMoving = false;
    holdInputWhileMoving();
    if (cb) cb();
}

void GAMELayerPopup::entered() {
    GAMELayer::entered();
    // Counted on entering and leaving the running scene, so every path in (the stack, a popup
    // added by hand, a scene coming back) and out (closed, replaced, the scene left) pairs up.
    // Told before the hold below: a paused stage would never move the panel in.
    if (++_openCount == 1 && openObserver()) openObserver()(true);
    holdInputWhileMoving();
}

void GAMELayerPopup::exited() {
    bw::Stage::instance().eventDispatcher().releaseInput(this);
    GAMELayer::exited();
    if (_openCount > 0 && --_openCount == 0 && openObserver()) openObserver()(false);
}

GAMELayerPopup::~GAMELayerPopup() { bw::Stage::instance().eventDispatcher().releaseInput(this); }

void GAMELayerPopup::runCommonShowLayer(CallBack cb) {
    bw::Node* bg = panel();
    if (!bg) {
        setVisible(true);
        // Without a panel there is no move to wait for, but the callback still goes through an
        // action instead of being called inside this method.
        if (cb) runAction(bw::Invoke::create(cb));
        return;
    }
    bg->stopAllActions();
    m_panelMoving = true;
    holdInputWhileMoving();
    const float H = m_visibleSize.height;
    const float worldY = bg->parent() ? bg->parent()->convertToWorldSpace(m_bgOriginPos).y : m_bgOriginPos.y;
    const float h = bg->contentSize().height;
    // Starts the panel just above the visible area. With H = 960, worldY = 480 and h = 400 the
    // shift is 960 - 480 + 200 = 680, which puts a centred panel's middle at 1160 and its lower
    // edge at 960.
    bg->setPosition(m_bgOriginPos.x, m_bgOriginPos.y + (H - worldY + h * 0.5f));
    // The panel's actions run only while it, and so this popup, is on the running scene.
    bg->runAction(bw::Chain::create(
        {bw::ElasticOut::create(bw::GlideTo::create(kShowSeconds, m_bgOriginPos), kShowElasticPeriod),
         bw::Invoke::create([this, cb] { finishMove(cb); })}));
}

void GAMELayerPopup::runCommonHideLayer(CallBack cb) {
    bw::Node* bg = panel();
    if (!bg) {
        setVisible(false);
        if (cb) runAction(bw::Invoke::create(cb));
        return;
    }
    bg->stopAllActions();
    const float worldY = bg->parent() ? bg->parent()->convertToWorldSpace(m_bgOriginPos).y : m_bgOriginPos.y;
    const float h = bg->contentSize().height;
    // The mirror of the show move: with worldY = 480 and h = 400 the panel goes down by 680, so
    // its middle ends at -200 and its upper edge at 0.
    const bw::Vec2 out{m_bgOriginPos.x, m_bgOriginPos.y - (worldY + h * 0.5f)};
    if (!isRunning()) {
        // Nobody sees it and its actions would never run: it is out at once.
        bg->setPosition(out);
        finishMove(cb);
        return;
    }
    m_panelMoving = true;
    holdInputWhileMoving();
    // A show cut short by stopAllActions() may have left the panel on its way, so the hide starts
    // from the resting place.
    bg->setPosition(m_bgOriginPos);
    bg->runAction(bw::Chain::create(
        {bw::GlideTo::create(kHideSeconds, out), bw::Invoke::create([this, cb] { finishMove(cb); })}));
}

bool GAMELayerPopup::isInStack() const {
    return std::any_of(_layerPopupStack.begin(), _layerPopupStack.end(), [this](const auto& p) { return p.get() == this; });
}

GAMELayerPopup* GAMELayerPopup::topLayerPopup() {
    return _layerPopupStack.empty() ? nullptr : _layerPopupStack.back().get();
}

int GAMELayerPopup::topZOrderOfRunningScene() {
    // Starting from 0 gives 1 for an empty scene, for no scene at all and for children with only
    // negative orders.
    int largest = 0;
    if (bw::Scene* scene = bw::Stage::instance().runningScene())
        for (const auto& c : scene->children()) largest = std::max(largest, c->localZOrder());
    return largest + 1;
}

void GAMELayerPopup::close() {
    if (isInStack()) {
        popLayerPopup();
        return;
    }
    // The callback holds a counted reference, so the popup lives until its hide has finished even
    // if its other owners let go.
    bw::Rc<GAMELayerPopup> self(this);
    runCommonHideLayer([self] {
        if (self->m_closeCallBack) self->m_closeCallBack();
        // The qualified call runs the base close; a plain close() would dispatch back to this
        // class and start the hide again.
        self->GAMELayer::close();
    });
}

void GAMELayerPopup::keyProcess(bw::KeyCode key, bw::Event& event) {
    if (key == bw::KeyCode::Back) close();
    event.stopPropagation();
}

void GAMELayerPopup::pushLayerPopup(GAMELayerPopup* popup) {
    if (!popup) return;
    bw::Rc<GAMELayerPopup> incoming(popup);
    if (_layerPopupStack.empty()) {
        _layerPopupStack.push_back(incoming);
        // Without a running scene the popup is only stacked, and showTopLayerPopup() can attach it
        // later.
        if (bw::Scene* scene = bw::Stage::instance().runningScene()) scene->addChild(incoming, topZOrderOfRunningScene());
        return;
    }
    bw::Rc<GAMELayerPopup> old = _layerPopupStack.back();
    // The new popup is stacked now but gets its parent only after the old one is out. If A is on
    // screen and B and then C are pushed during its hide, B has no parent and finishes at once
    // without touching the scene; when A is out, C is attached, and B waits in the stack.
    _layerPopupStack.push_back(incoming);
    old->runCommonHideLayer([old] {
        // The top as it is now: more popups may have been pushed while this one dropped out.
        if (bw::Node* parent = old->parent()) {
            bw::Rc<GAMELayerPopup> top = _layerPopupStack.empty() ? nullptr : _layerPopupStack.back();
            if (top && top != old && !top->parent()) parent->addChild(top, old->localZOrder());
            old->removeFromParent(false);  // stays in the stack with its actions and listeners
        }
    });
}

// Unlike a push, the old popup leaves the stack for good, so it is removed with cleanup once it is
// out. Its m_closeCallBack is not called on this path.
void GAMELayerPopup::replaceLayerPopup(GAMELayerPopup* popup) {
    if (!popup) return;
    bw::Rc<GAMELayerPopup> incoming(popup);
    if (_layerPopupStack.empty()) {
        pushLayerPopup(popup);
        return;
    }
    bw::Rc<GAMELayerPopup> old = _layerPopupStack.back();
    _layerPopupStack.pop_back();
    _layerPopupStack.push_back(incoming);
    old->runCommonHideLayer([old] {
        if (bw::Node* parent = old->parent()) {
            bw::Rc<GAMELayerPopup> top = _layerPopupStack.empty() ? nullptr : _layerPopupStack.back();
            if (top && top != old && !top->parent()) parent->addChild(top, old->localZOrder());
            old->removeFromParent(true);
        }
    });
}

void GAMELayerPopup::popLayerPopup() {
    if (_layerPopupStack.empty()) return;
    if (_layerPopupStack.back().get() != this) {
        BW_LOG_WARN("current popup layer is not the top layer!");
        return;
    }
    bw::Rc<GAMELayerPopup> self(this);
    const size_t before = _layerPopupStack.size();
    _layerPopupStack.pop_back();
    if (before >= 2) {
        runCommonHideLayer([self] {
            if (self->m_closeCallBack) self->m_closeCallBack();
            if (bw::Node* parent = self->parent()) {
                if (!_layerPopupStack.empty()) {
                    bw::Rc<GAMELayerPopup> below = _layerPopupStack.back();
                    parent->addChild(below, self->localZOrder());
                    below->runCommonShowLayer({});
                }
            }
            self->removeFromParent(true);
        });
        return;
    }
    // Out of the stack now, so this is the drop-out; not the virtual close, which a popup may
    // guard against a second call (the one that brought us here).
    GAMELayerPopup::close();
}

// Stacks a popup without showing it or hiding the current top; showTopLayerPopup() puts the top
// one on the scene.
void GAMELayerPopup::addLayerPopup(GAMELayerPopup* popup) {
    if (popup) _layerPopupStack.push_back(bw::Rc<GAMELayerPopup>(popup));
}

void GAMELayerPopup::showTopLayerPopup() {
    if (_layerPopupStack.empty()) return;
    if (bw::Scene* scene = bw::Stage::instance().runningScene()) {
        bw::Rc<GAMELayerPopup> top = _layerPopupStack.back();
        if (!top->parent()) scene->addChild(top, topZOrderOfRunningScene());
    }
}

// Only drops the stack's references: no popup is animated, taken off its parent or told through
// m_closeCallBack.
void GAMELayerPopup::clearAllLayerPopup() { _layerPopupStack.clear(); }
