/*
 * Stacks a progress indicator over a background sprite and takes its size from that background;
 * create runs init, which must come before updateBar or percent because both go through m_bar.
 */
#include "battle/units/GAMEEnemyHealthBar.h"

#include "data/GAMEResManage.h"
#include "platform/ProgressIndicator.h"
#include "platform/Sprite.h"

bw::Rc<GAMEEnemyHealthBar> GAMEEnemyHealthBar::create() {
    auto bar = bw::makeRc<GAMEEnemyHealthBar>();
    bar->init();
    return bar;
}

bool GAMEEnemyHealthBar::init() {
    GAMEResManage* res = GAMEResManage::getInstance();
    bw::Rc<bw::Sprite> background = res->getSpriteBySpriteFrameName(kBackgroundFrame);
    setContentSize(background->contentSize());
    addChild(background);
    bw::Rc<bw::ProgressIndicator> bar = bw::ProgressIndicator::create(res->getSpriteBySpriteFrameName(kBarFrame));
    bar->setPercentage(100);
    // The child list holds the owning reference; this raw pointer is good while the bar stays a
    // child.
    m_bar = bar.get();
    addChild(bar);
    return true;
}

void GAMEEnemyHealthBar::updateBar(float fraction) {
    // The negated test also rejects NaN; 0.25 passes and becomes 25 percent.
    if (!(fraction >= 0 && fraction <= 1)) return;
    m_bar->setPercentage(fraction * 100);
}

float GAMEEnemyHealthBar::percent() const { return m_bar->percentage(); }
