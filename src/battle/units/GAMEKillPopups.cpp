/*
 * Turns a kill's gold into a rising label, or adds it to one already near that spot. The show
 * method drops finished entries, then merges or builds a node, and start lays it out and runs its
 * animation from the beginning. A node without a parent counts as finished: the chain's last
 * action detaches it.
 */
#include "battle/units/GAMEKillPopups.h"

#include <string>

#include "app/GAME.h"
#include "platform/Actions.h"
#include "platform/Node.h"
#include "platform/Sprite.h"
#include "platform/TextLabel.h"

namespace {
constexpr const char* kCoinFrame = "images/icon_coin.png";
constexpr float kCoinSize = 22.0f;
constexpr float kFontSize = 20.0f;
} // namespace

// A pop-up started at `at` would touch this one anywhere on its way up.
bool GAMEKillPopups::overlaps(const Popup& p, bw::Vec2 at) {
    // With a pop-up started at y 100, a kill at the same x merges for y strictly between 46 and
    // 154: 28 of height plus 26 of rise.
    const float dx = at.x - p.origin.x, dy = at.y - p.origin.y;
    return dx > -kMergeWidth && dx < kMergeWidth && dy > -kMergeHeight - kRise && dy < kMergeHeight + kRise;
}

void GAMEKillPopups::dropFinished() {
    std::erase_if(m_popups, [](const Popup& p) { return !p.node->parent(); });
}

size_t GAMEKillPopups::liveCount() const {
    size_t n = 0;
    for (const Popup& p : m_popups) n += p.node->parent() ? 1 : 0;
    return n;
}

int GAMEKillPopups::amountNear(bw::Vec2 at) const {
    for (const Popup& p : m_popups)
        if (p.node->parent() && overlaps(p, at)) return p.gold;
    return 0;
}

void GAMEKillPopups::start(Popup& p) {
    p.label->setString("+" + std::to_string(p.gold));
    // The coin at the left of the number, the pair centred on the point.
    const float w = kCoinSize + 4 + p.label->contentSize().width;
    // With a label 34 wide, w is 60, so the coin goes to -19 and the number to 13.
    if (bw::Node* coin = p.node->childByTag(1)) coin->setPosition(-w * 0.5f + kCoinSize * 0.5f, 0);
    p.label->setPosition(-w * 0.5f + kCoinSize + 4 + p.label->contentSize().width * 0.5f, 0);
    // The old chain must stop first, or it would go on moving the node and detach it before the
    // new one ends.
    p.node->stopAllActions();
    p.node->setPosition(p.origin);
    p.node->setOpacity(255);
    p.node->runAction(bw::Chain::create({bw::GlideBy::create(kRiseSeconds, {0, kRise}), bw::OpacityTo::fadeOut(kFadeSeconds),
                                         bw::Detach::create(true)}));
}

void GAMEKillPopups::show(bw::Vec2 at, int gold, int z) {
    if (gold <= 0) return;
    // The overlap test ignores parents, so without this step gold could be added to a pop-up that
    // has already left the map.
    dropFinished();
    for (Popup& p : m_popups) {
        if (!overlaps(p, at)) continue;
        p.gold += gold;
        start(p);
        return;
    }
    Popup p;
    p.origin = at;
    p.gold = gold;
    p.node = bw::Node::create();
    // Lets the fade run on the node reach the coin and the number.
    p.node->setCascadesOpacity(true);
    GAME* game = GAME::getInstance();
    if (game->m_scheduler) p.node->setScheduler(game->m_scheduler);
    if (game->m_actionManager) p.node->setActionRunner(game->m_actionManager);
    if (bw::Rc<bw::Sprite> coin = bw::Sprite::createWithFrameName(kCoinFrame)) {
        const float cw = coin->contentSize().width;
        if (cw > 0) coin->setScale(kCoinSize / cw);
        p.node->addChild(coin, 0, 1);
    }
    bw::Rc<bw::TextLabel> label = bw::TextLabel::create("", "fonts/my_ttf.ttf", kFontSize);
    label->setTextColor({255, 214, 64});
    label->enableOutline({40, 28, 8, 255}, 2);
    label->setAnchorPoint({0.5f, 0.5f});
    p.label = label.get();
    p.node->addChild(label);
    m_map.addChild(p.node, z);
    m_popups.push_back(p);
    start(m_popups.back());
}
