/*
 * Builds a modal score panel as one node tree and puts it on top of the running scene. The
 * constructor lays out the whole tree, and show() then adds it to the scene. Input is taken over
 * only in entered(), through listeners that outrank the game's. Both ways of closing end in
 * close(), which leaves the removal to the scheduler.
 */
#include "host/LeaderboardOverlay.h"

#include <algorithm>

#include "platform/ColorLayer.h"
#include "platform/KeyboardListener.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "platform/TextLabel.h"
#include "platform/TouchOneByOneListener.h"

namespace bw {

namespace {
// Listener priority below every game listener, so the overlay sees input first.
constexpr int kOverlayPriority = -1000000;
constexpr size_t kMaxRows = 20;
} // namespace

Rc<LeaderboardOverlay> LeaderboardOverlay::show(const std::vector<DesktopHost::BoardEntry>& boards,
                                                const std::string& only) {
    Scene* scene = Stage::instance().runningScene();
    if (!scene) return nullptr;
    int top = 0;
    // The search starts at 0, so the overlay gets order 1 or higher even if all children are
    // negative. With children at -2, 0 and 5 it is added at 6.
    for (const auto& c : scene->children()) top = std::max(top, c->localZOrder());
    auto overlay = makeRc<LeaderboardOverlay>(boards, only);
    scene->addChild(overlay, top + 1);
    return overlay;
}

LeaderboardOverlay::LeaderboardOverlay(const std::vector<DesktopHost::BoardEntry>& boards, const std::string& only) {
    setName("leaderboard_overlay");
    build(boards, only);
}

void LeaderboardOverlay::build(const std::vector<DesktopHost::BoardEntry>& boards, const std::string& only) {
    Size visible = Stage::instance().visibleSize();
    setContentSize(visible);
    addChild(ColorLayer::create({0, 0, 0, 170}, visible));

    const Size panelSize{560, 520};
    auto panel = framedPanel(panelSize);
    // Centres the panel: a visible area of 1120 by 720 puts its corner at (280, 100).
    panel->setPosition((visible.width - panelSize.width) / 2, (visible.height - panelSize.height) / 2);
    addChild(panel);

    // The title on the brass plate every popup has, in the popups' title colour.
    if (auto plate = Sprite::createWithFrameName("images/ui_title_plate.png"); plate->spriteFrame()) {
        plate->setScale(0.85f);
        plate->setPosition(panelSize.width / 2, panelSize.height - 4);
        panel->addChild(plate);
    }
    auto title = TextLabel::create(only.empty() ? "Leaderboards" : "Leaderboard", kFontFile, 30,
                                   {panelSize.width, 60}, HAlign::Center, VAlign::Center);
    title->setTextColor({244, 235, 208});
    title->enableOutline({20, 22, 30, 255}, 2);
    title->setAnchorPoint({0, 0});
    title->setPosition(0, panelSize.height - 34);
    panel->addChild(title);

    std::vector<DesktopHost::BoardEntry> rows;
    for (const auto& b : boards)
        if (only.empty() || b.id == only) rows.push_back(b);
    // Rows past the limit are dropped from the end, so the order of the boards passed in decides
    // which ones show.
    if (rows.size() > kMaxRows) rows.resize(kMaxRows);
    // Ids and scores go into two texts with one line per row. Both labels use the same box, font
    // size and top alignment, which is what keeps a score level with its id, so change them
    // together.
    std::string names, scores;
    for (const auto& r : rows) {
        names += r.id + "\n";
        scores += std::to_string(r.best) + "\n";
    }
    // Only the left text gets the message; the scores stay blank. An unknown board id ends up here
    // too.
    if (rows.empty()) names = only.empty() ? "No scores yet." : "No score yet for " + only + ".";
    // The box is 500 by 400. Placed at (30, 40), it leaves 30 on each side, 40 below for the hint
    // and 80 above for the title.
    const Size listBox{panelSize.width - 60, panelSize.height - 120};
    auto left = TextLabel::create(names, kFontFile, 20, listBox, HAlign::Left, VAlign::Top);
    left->setTextColor({244, 235, 208});
    left->setAnchorPoint({0, 0});
    left->setPosition(30, 40);
    panel->addChild(left);
    auto right = TextLabel::create(scores, kFontFile, 20, listBox, HAlign::Right, VAlign::Top);
    right->setTextColor({244, 235, 208});
    right->setAnchorPoint({0, 0});
    right->setPosition(30, 40);
    panel->addChild(right);

    auto hint = TextLabel::create("Click or press Esc to close", kFontFile, 16, {panelSize.width, 30},
                                  HAlign::Center, VAlign::Center);
    hint->setTextColor({160, 160, 170});
    hint->setAnchorPoint({0, 0});
    hint->setPosition(0, 6);
    panel->addChild(hint);
}

// The popups' rounded slate panel with its brass border, stretched to `size`; plain slate with a
// brass edge where the interface sheet is not loaded.
Rc<Node> LeaderboardOverlay::framedPanel(Size size) {
    auto panel = makeRc<Node>();
    panel->setContentSize(size);
    // The panel must not tint the text on it.
    panel->setCascadesColor(false);
    panel->setCascadesOpacity(false);
    if (auto frame = Sprite::createWithFrameName("images/ui_panel_medium.png"); frame->spriteFrame()) {
        const Size picture = frame->contentSize();
        // Each axis is scaled on its own, so the picture fills the panel exactly whatever its
        // proportions: one 280 wide is scaled by 2 to reach 560.
        frame->setScaleX(size.width / picture.width);
        frame->setScaleY(size.height / picture.height);
        frame->setPosition(size.width / 2, size.height / 2);
        panel->addChild(frame);
        return panel;
    }
    auto edge = ColorLayer::create({201, 164, 92, 255}, {size.width + 6, size.height + 6});
    // The edge is 6 larger than the slate and shifted by -3, so 3 units show on every side. It is
    // added before the slate, which covers the rest.
    edge->setPosition(-3, -3);
    panel->addChild(edge);
    panel->addChild(ColorLayer::create({43, 49, 64, 255}, size));
    return panel;
}

void LeaderboardOverlay::entered() {
    Node::entered();
    auto& dispatcher = Stage::instance().eventDispatcher();
    // A node can enter a scene more than once; the test keeps a second entry from registering the
    // listeners again.
    if (!m_touches) {
        auto touches = TouchOneByOneListener::create();
        touches->setSwallowTouches(true);
        // Claims a touch wherever it lands, the panel included, so that its release arrives at
        // onEnded and closes the overlay.
        touches->onBegan = [](Touch&, Event&) { return true; };
        touches->onEnded = [this](Touch&, Event&) { close(); };
        m_touches = touches;
        dispatcher.addListenerWithFixedPriority(m_touches, kOverlayPriority, this);
        auto keys = KeyboardListener::create();
        keys->onKeyPressed = [](KeyCode, Event& e) { e.stopPropagation(); };
        // The overlay closes on release, not on press: if it were gone after the press, the screen
        // below would receive the matching release.
        keys->onKeyReleased = [this](KeyCode key, Event& e) {
            e.stopPropagation();
            if (key == KeyCode::Back) close();
        };
        m_keys = keys;
        dispatcher.addListenerWithFixedPriority(m_keys, kOverlayPriority, this);
    }
}

void LeaderboardOverlay::exited() { Node::exited(); }

void LeaderboardOverlay::close() {
    // Removal happens after the current dispatch: the listener that calls this is still running.
    Rc<LeaderboardOverlay> self(this);
    // The captured reference keeps the overlay alive while the callback is pending, even if its
    // parent lets go of it first.
    Stage::instance().scheduler().scheduleOnce(this, "closeOverlay", [self](float) { self->removeFromParent(true); }, 0);
}

} // namespace bw
