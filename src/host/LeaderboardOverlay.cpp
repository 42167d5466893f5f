/*
 * Lays a leaderboard panel over the running scene and holds input until the player closes it. The
 * whole node tree is built once in the constructor from the boards passed in, so scores submitted
 * while it is open do not appear. Entering the scene registers the touch and key listeners; a
 * finished touch or a released Back key then leads to close, which leaves the removal to the
 * scheduler.
 */
#include "host/LeaderboardOverlay.h"

#include <algorithm>

#include "data/GAMEResManage.h"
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
constexpr Color3 kTextColour{244, 235, 208};
constexpr Color3 kOwnColour{242, 193, 78};
} // namespace

// Returns null when no scene is running, so callers must test the result.
Rc<LeaderboardOverlay> LeaderboardOverlay::show(const std::vector<DesktopHost::BoardEntry>& boards,
                                                const std::string& only, const std::string& ownMark) {
    Scene* scene = Stage::instance().runningScene();
    if (!scene) return nullptr;
    // Starts at 0, so the overlay's order is at least 1. Children at 0, 5 and 3 put it at 6, above
    // them all.
    int top = 0;
    for (const auto& c : scene->children()) top = std::max(top, c->localZOrder());
    auto overlay = makeRc<LeaderboardOverlay>(boards, only, ownMark);
    scene->addChild(overlay, top + 1);
    return overlay;
}

LeaderboardOverlay::LeaderboardOverlay(const std::vector<DesktopHost::BoardEntry>& boards, const std::string& only,
                                       const std::string& ownMark) {
    setName("leaderboard_overlay");
    build(boards, only, ownMark);
}

// Keeps the wanted boards, sorts them by group and then by falling score, and cuts the list last,
// so what is lost is the end of the ranking. Group 1 with 50, group 0 with 10 and group 1 with 70
// come out as 10, 70, 50. The stable sort leaves ties in the order they arrived.
std::vector<DesktopHost::BoardEntry> LeaderboardOverlay::rowsFor(const std::vector<DesktopHost::BoardEntry>& boards,
                                                                 const std::string& only) {
    std::vector<DesktopHost::BoardEntry> rows;
    for (const auto& b : boards)
        if (only.empty() || b.id == only) rows.push_back(b);
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a.group != b.group ? a.group < b.group : a.best > b.best;
    });
    if (rows.size() > kMaxRows) rows.resize(kMaxRows);
    return rows;
}

void LeaderboardOverlay::build(const std::vector<DesktopHost::BoardEntry>& boards, const std::string& only,
                               const std::string& ownMark) {
    Size visible = Stage::instance().visibleSize();
    setContentSize(visible);
    addChild(ColorLayer::create({0, 0, 0, 170}, visible));

    const Size panelSize{560, 540};
    auto panel = framedPanel(panelSize);
    // In a 960 by 640 view the panel lands at 200, 50.
    panel->setPosition((visible.width - panelSize.width) / 2, (visible.height - panelSize.height) / 2);
    addChild(panel);

    const std::vector<DesktopHost::BoardEntry> rows = rowsFor(boards, only);
    auto titleOf = [](const DesktopHost::BoardEntry& b) { return b.title.empty() ? b.id : b.title; };
    const GAMEResManage* res = GAMEResManage::getInstance();
    std::string heading = only.empty() ? res->getLabel("Leaderboards") : only;
    for (const auto& b : boards)
        if (!only.empty() && b.id == only) heading = titleOf(b);

    // The title on the brass plate every popup has, in the popups' title colour.
    if (auto plate = Sprite::createWithFrameName("images/ui_title_plate.png"); plate->spriteFrame()) {
        // Reached only when the plate's frame was found; otherwise the title stands on the panel
        // alone.
        plate->setScale(0.85f);
        plate->setPosition(panelSize.width / 2, panelSize.height - 4);
        panel->addChild(plate);
    }
    auto title = TextLabel::create(heading, kFontFile, 30, {panelSize.width, 60}, HAlign::Center, VAlign::Center);
    title->setTextColor(kTextColour);
    title->enableOutline({20, 22, 30, 255}, 2);
    title->setAnchorPoint({0, 0});
    // The box is 60 high and starts at 506, so its middle is at 536, the same height as the
    // plate's centre. Move both together.
    title->setPosition(0, panelSize.height - 34);
    panel->addChild(title);

    const float rowHeight = 21, left = 30, right = panelSize.width - 30;
    // The first row sits at 470 and each next one 21 lower. Row index 20 is at 50, still above the
    // hint, whose box ends at 36; index 21 would be at 29 and run into it. Check this before
    // raising kMaxRows or rowHeight.
    float y = panelSize.height - 70;
    for (const auto& r : rows) {
        const Color3 colour = r.own ? kOwnColour : kTextColour;
        // An own row titled "Total stars" with the mark "you" reads "Total stars  (you)"; an empty
        // mark adds nothing.
        const std::string name = r.own && !ownMark.empty() ? titleOf(r) + "  (" + ownMark + ")" : titleOf(r);
        auto label = TextLabel::create(name, kFontFile, 19, {right - left, rowHeight}, HAlign::Left, VAlign::Center);
        label->setTextColor(colour);
        label->setAnchorPoint({0, 0});
        label->setPosition(left, y);
        panel->addChild(label);
        // Uses the same box as the name, aligned to the other side, so both stay on one line
        // without measuring the text.
        auto score = TextLabel::create(std::to_string(r.best), kFontFile, 19, {right - left, rowHeight}, HAlign::Right,
                                       VAlign::Center);
        score->setTextColor(colour);
        score->setAnchorPoint({0, 0});
        score->setPosition(left, y);
        panel->addChild(score);
        y -= rowHeight;
    }
    if (rows.empty()) {
        std::string words = res->getLabel(only.empty() ? "No scores yet." : "No score yet for %s.");
        // Only the single-board sentence is expected to hold a mark; a text without one is shown
        // unchanged.
        if (const size_t at = words.find("%s"); at != std::string::npos) words.replace(at, 2, heading);
        auto none = TextLabel::create(words, kFontFile,
                                      20, {right - left, rowHeight * 2}, HAlign::Left, VAlign::Top);
        none->setTextColor(kTextColour);
        none->setAnchorPoint({0, 0});
        // The box is two rows high, so starting one row lower puts its top at 491, level with the
        // top of a first score row.
        none->setPosition(left, y - rowHeight);
        panel->addChild(none);
    }

    auto hint = TextLabel::create(res->getLabel("Click or press Esc to close"), kFontFile, 16, {panelSize.width, 30},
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
        // Each axis is scaled by itself to fill the size exactly: a 280 by 270 picture is doubled
        // both ways for 560 by 540.
        frame->setScaleX(size.width / picture.width);
        frame->setScaleY(size.height / picture.height);
        frame->setPosition(size.width / 2, size.height / 2);
        panel->addChild(frame);
        return panel;
    }
    // Six units larger and moved by -3, so a 3-unit rim shows around the slate, which is added
    // after it to cover the middle.
    auto edge = ColorLayer::create({201, 164, 92, 255}, {size.width + 6, size.height + 6});
    edge->setPosition(-3, -3);
    panel->addChild(edge);
    panel->addChild(ColorLayer::create({43, 49, 64, 255}, size));
    return panel;
}

void LeaderboardOverlay::entered() {
    Node::entered();
    auto& dispatcher = Stage::instance().eventDispatcher();
    // Entering the scene again must not register a second pair of listeners; m_touches stands for
    // both, as they are created together.
    if (!m_touches) {
        auto touches = TouchOneByOneListener::create();
        touches->setSwallowTouches(true);
        // Returning true claims the touch: without that onEnded would not be called, and with
        // swallowing on, the game below does not receive it.
        touches->onBegan = [](Touch&, Event&) { return true; };
        touches->onEnded = [this](Touch&, Event&) { close(); };
        m_touches = touches;
        dispatcher.addListenerWithFixedPriority(m_touches, kOverlayPriority, this);
        auto keys = KeyboardListener::create();
        // Every key press stops here, not just Back, so the game does not react to keys while the
        // panel is open.
        keys->onKeyPressed = [](KeyCode, Event& e) { e.stopPropagation(); };
        keys->onKeyReleased = [this](KeyCode key, Event& e) {
            // Stopped before the test, so the release that closes the panel does not also act on
            // the scene beneath.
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
    // The captured reference keeps the overlay alive until this has run, even as removal ends the
    // scene's hold on it.
    Stage::instance().scheduler().scheduleOnce(this, "closeOverlay", [self](float) { self->removeFromParent(true); }, 0);
}

} // namespace bw
