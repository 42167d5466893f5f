// GAMEEnemyHealthBar: the small bar above an enemy once it has been hurt: a background picture
// with a bar picture over it, filled by the health fraction. Lives on the battle map, not on the
// enemy, so it draws above every enemy.
#pragma once

#include "platform/Node.h"

namespace bw {
class ProgressIndicator;
}

class GAMEEnemyHealthBar : public bw::Node {
public:
    static constexpr const char* kBackgroundFrame = "images/enemy_health_bar_filled.png";
    static constexpr const char* kBarFrame = "images/enemy_health_bar_normal.png";

    static bw::Rc<GAMEEnemyHealthBar> create();
    bool init();
    // fraction in [0, 1]; anything else is ignored.
    void updateBar(float fraction);
    float percent() const;

private:
    bw::ProgressIndicator* m_bar = nullptr;
};
