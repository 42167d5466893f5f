/*
 * Turns random draws into touch and key events, one step() call a frame. step() is a small state
 * machine on m_kind and m_framesLeft: it counts down a hold or drag, posts the release, waits out
 * a pause, then calls begin() to draw the next gesture and post its press. The choices all come
 * from m_rng, so adding, removing or reordering a draw changes the later gestures of a given seed.
 */
#include "app/MonkeyPlayer.h"

#include "platform/Stage.h"
#include "platform/ui/UiWidget.h"

MonkeyPlayer::MonkeyPlayer(uint64_t seed) : m_rng(seed) {}

void MonkeyPlayer::collectTargets(bw::Node* node, std::vector<bw::Node*>& out) {
    if (!node || !node->isVisible()) return;
    // A disabled widget leaves only itself out; its children are still searched. A hidden node
    // cuts off its whole subtree.
    if (auto* w = dynamic_cast<bw::UiWidget*>(node); w && w->isTouchEnabled() && w->isEnabled()) out.push_back(node);
    for (const auto& c : node->children()) collectTargets(c.get(), out);
}

bw::Vec2 MonkeyPlayer::anywhere(const bw::Stage& stage) {
    // A little past the view on every side: the window may be framed around it.
    const bw::Size s = stage.visibleSize();
    return {real(-0.05f * s.width, 1.05f * s.width), real(-0.05f * s.height, 1.05f * s.height)};
}

void MonkeyPlayer::begin(bw::Stage& stage) {
    ++m_gestures;
    // Of 100 rolls, on average 50 aim at a widget, 25 click anywhere, 15 drag, 7 use two fingers
    // and 3 press back.
    const int roll = range(0, 99);
    m_kind = Kind::Tap;
    if (roll < 50) {
        std::vector<bw::Node*> targets;
        collectTargets(stage.runningScene(), targets);
        if (!targets.empty()) {
            bw::Node* t = targets[static_cast<size_t>(range(0, static_cast<int>(targets.size()) - 1))];
            const bw::Size s = t->contentSize();
            m_at = t->convertToWorldSpace({s.width * real(0.2f, 0.8f), s.height * real(0.2f, 0.8f)});
        } else {
            m_at = anywhere(stage);
        }
        m_framesLeft = range(0, 4);
    } else if (roll < 75) {
        m_at = anywhere(stage);
        m_framesLeft = range(0, 20);
    } else if (roll < 90) {
        m_kind = Kind::Drag;
        m_at = anywhere(stage);
        m_to = anywhere(stage);
        m_framesLeft = range(2, 40);
    } else if (roll < 97) {
        m_kind = Kind::TwoFingers;
        m_at = anywhere(stage);
        m_second = anywhere(stage);
        m_framesLeft = range(1, 20);
        stage.postTouches(bw::TouchPhase::Began, {{0, m_at}, {1, m_second}});
        return;
    } else {
        m_kind = Kind::None;
        stage.postKey(bw::KeyCode::Back, true);
        stage.postKey(bw::KeyCode::Back, false);
        m_framesLeft = range(5, 60);
        return;
    }
    stage.postTouches(bw::TouchPhase::Began, {{0, m_at}});
}

void MonkeyPlayer::step(bw::Stage& stage) {
    if (m_framesLeft > 0) {
        --m_framesLeft;
        // Dividing the remaining way by the remaining frames gives equal steps: with 3 frames, a
        // drag from 0 to 30 moves to 10, then 20, and is released at 30.
        if (m_kind == Kind::Drag && m_framesLeft > 0) {
            // Glide a step towards the end point.
            m_at = m_at + (m_to - m_at) * (1.0f / static_cast<float>(m_framesLeft + 1));
            stage.postTouches(bw::TouchPhase::Moved, {{0, m_at}});
        }
        return;
    }
    switch (m_kind) {
    case Kind::Tap:
        stage.postTouches(bw::TouchPhase::Ended, {{0, m_at}});
        break;
    case Kind::Drag:
        stage.postTouches(bw::TouchPhase::Ended, {{0, m_to}});
        break;
    case Kind::TwoFingers:
        stage.postTouches(range(0, 3) == 0 ? bw::TouchPhase::Cancelled : bw::TouchPhase::Ended,
                          {{0, m_at}, {1, m_second}});
        break;
    case Kind::None: break;
    }
    if (m_kind != Kind::None) {
        m_kind = Kind::None;
        m_framesLeft = range(0, 45);  // a pause before the next gesture
        return;
    }
    begin(stage);
}
