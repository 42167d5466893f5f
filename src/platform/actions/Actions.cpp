// Implementations of the concrete actions.
#include <algorithm>
#include <cmath>

#include "platform/actions/FramePlayer.h"
#include "platform/actions/Invoke.h"
#include "platform/actions/Wait.h"
#include "platform/actions/Curves.h"
#include "platform/actions/OpacityTo.h"
#include "platform/actions/Hop.h"
#include "platform/actions/Glide.h"
#include "platform/actions/Repeats.h"
#include "platform/actions/Turn.h"
#include "platform/actions/Grow.h"
#include "platform/actions/Chain.h"
#include "platform/actions/Together.h"
#include "platform/actions/ColorTo.h"

namespace bw {

namespace {
constexpr float kPi = 3.14159265358979323846f;

// The arithmetic is in float so that a falling value does not wrap: 200 to 100 at t = 0.25 gives
// 175. The clamp matters when an easing curve passes t above 1, where 0 to 255 at 1.1 would reach
// about 280.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    float v = static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t;
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}
} // namespace

// --- moves ---
void GlideBy::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    m_start = target->position();
}
void GlideBy::update(float t) {
    if (m_target) m_target->setPosition(m_start + m_delta * t);
}
void GlideTo::startWithTarget(Node* target) {
    GlideBy::startWithTarget(target);
    // Worked out at every start from the node's current position, so a restarted glide still ends
    // at m_end.
    m_delta = m_end - m_start;
}

void HopBy::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    m_start = target->position();
}
void HopBy::update(float t) {
    if (!m_target) return;
    // frac is the progress within the current jump. The parabola 4 * frac * (1 - frac) peaks at 1
    // halfway: with two jumps, t = 0.25 gives frac 0.5 and the full m_height, on top of a quarter
    // of m_delta.y.
    float frac = std::fmod(t * static_cast<float>(m_jumps), 1.0f);
    // Keeps the arc flat at the end and beyond it, where an overshooting curve would otherwise
    // begin another jump.
    if (t >= 1.0f) frac = 0.0f;
    float y = m_height * 4.0f * frac * (1.0f - frac) + m_delta.y * t;
    m_target->setPosition(m_start + Vec2(m_delta.x * t, y));
}
void HopTo::startWithTarget(Node* target) {
    HopBy::startWithTarget(target);
    m_delta = m_end - m_start;
}

// --- scale, rotation, opacity, colour ---
void GrowTo::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    m_startX = target->scaleX();
    m_startY = target->scaleY();
    // In relative mode the end values are multipliers: a start scale of 2 with m_endX 1.5 ends at
    // 3, so m_factorX is 1.
    float endX = m_relative ? m_startX * m_endX : m_endX;
    float endY = m_relative ? m_startY * m_endY : m_endY;
    m_factorX = endX - m_startX;
    m_factorY = endY - m_startY;
}
void GrowTo::update(float t) {
    if (m_target) m_target->setScale(m_startX + m_factorX * t, m_startY + m_factorY * t);
}

void TurnBy::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    m_start = target->rotation();
}
void TurnBy::update(float t) {
    if (m_target) m_target->setRotation(m_start + m_delta * t);
}
void TurnTo::startWithTarget(Node* target) {
    TurnBy::startWithTarget(target);
    // Turns the short way round. From 350 to 10 the raw difference is -340, which becomes +20.
    // fmod keeps the sign, so both corrections are needed. The start is reduced too, so 725
    // continues as the equal angle 5.
    float start = std::fmod(m_start, 360.0f);
    m_start = start;
    float diff = std::fmod(m_end - start, 360.0f);
    if (diff > 180.0f) diff -= 360.0f;
    if (diff < -180.0f) diff += 360.0f;
    m_delta = diff;
}

void OpacityTo::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    m_start = target->opacity();
}
void OpacityTo::update(float t) {
    if (m_target) m_target->setOpacity(lerpByte(m_start, m_end, t));
}

void ColorTo::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    m_start = target->color();
}
void ColorTo::update(float t) {
    if (m_target)
        m_target->setColor({lerpByte(m_start.r, m_end.r, t), lerpByte(m_start.g, m_end.g, t),
                            lerpByte(m_start.b, m_end.b, t)});
}

// --- sequence ---
Chain::Chain(std::vector<Rc<TimedAction>> actions) : TimedAction(0), m_actions(std::move(actions)) {
    // Null entries go first, because the loop below reads durations unchecked and m_starts must
    // line up with m_actions.
    m_actions.erase(std::remove_if(m_actions.begin(), m_actions.end(), [](const auto& a) { return !a; }),
                    m_actions.end());
    float total = 0;
    for (const auto& a : m_actions) {
        // Each entry is the sum of the durations before it: 1, 2 and 0.5 seconds give starts 0, 1
        // and 3, and a total of 3.5.
        m_starts.push_back(total);
        total += a->duration();
    }
    m_duration = total;
}
void Chain::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    m_current = 0;
    m_currentStarted = false;
}
void Chain::stop() {
    // Steps before m_current were stopped as they finished, and later ones have not started, so at
    // most one needs stopping.
    if (m_current < m_actions.size() && m_currentStarted) m_actions[m_current]->stop();
    m_currentStarted = false;
    TimedAction::stop();
}
void Chain::step(float dt) {
    m_elapsed += dt;
    bool final = m_elapsed >= m_duration - kTimeEpsilon;
    // A step may run code that drops the last outside reference to this chain, so one is held
    // until the function returns.
    Rc<Chain> keepAlive(this);
    advanceTo(final ? m_duration : m_elapsed);
    if (final) {
        // Keep the time past the end: a repeat carries it into the next round.
        m_elapsed = std::max(m_elapsed, m_duration);
        m_doneOnce = true;
    }
}
void Chain::update(float t) {
    bool final = t >= 1.0f;
    advanceTo(final ? m_duration : t * m_duration);
}
// Carries the chain forward to an absolute time. One call may finish several steps, and each still
// gets its update(1.0f), so a long frame skips no instant action. With steps of 1 and 2 seconds,
// time 1.5 ends the first and puts the second at 0.25. Finished steps are not revisited if time
// falls back.
void Chain::advanceTo(float time) {
    const bool final = time >= m_duration;
    while (m_current < m_actions.size() && m_target) {
        TimedAction* a = m_actions[m_current].get();
        float start = m_starts[m_current];
        float end = start + a->duration();
        if (!m_currentStarted) {
            if (time < start && !final) break;
            a->startWithTarget(m_target);
            m_currentStarted = true;
        }
        if (time >= end || final) {
            a->update(1.0f);
            if (!m_target) return;  // the step removed our node
            a->stop();
            ++m_current;
            m_currentStarted = false;
            continue;
        }
        a->update(a->duration() > 0 ? (time - start) / a->duration() : 1.0f);
        break;
    }
}

// --- spawn ---
Together::Together(std::vector<Rc<TimedAction>> actions) : TimedAction(0), m_actions(std::move(actions)) {
    m_actions.erase(std::remove_if(m_actions.begin(), m_actions.end(), [](const auto& a) { return !a; }),
                    m_actions.end());
    // The group lasts as long as its longest member.
    for (const auto& a : m_actions) m_duration = std::max(m_duration, a->duration());
}
void Together::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    m_finished.assign(m_actions.size(), false);
    for (auto& a : m_actions) a->startWithTarget(target);
}
void Together::stop() {
    for (size_t i = 0; i < m_actions.size(); ++i)
        if (!m_finished[i]) m_actions[i]->stop();
    TimedAction::stop();
}
void Together::step(float dt) {
    Rc<Together> keepAlive(this);
    TimedAction::step(dt);
}
void Together::update(float t) {
    float time = t * m_duration;
    for (size_t i = 0; i < m_actions.size() && m_target; ++i) {
        if (m_finished[i]) continue;
        TimedAction* a = m_actions[i].get();
        // Shared time is rescaled to each member's own length: with durations 1 and 4 at t = 0.5,
        // time is 2, so the first is finished and the second is at 0.5.
        float local = a->duration() > 0 ? std::min(1.0f, time / a->duration()) : 1.0f;
        // Ends the longest member even if rounding left its quotient just under 1.
        if (t >= 1.0f) local = 1.0f;
        a->update(local);
        if (local >= 1.0f && m_target) {
            a->stop();
            m_finished[i] = true;
        }
    }
}

// --- repeats ---
RepeatCount::RepeatCount(const Rc<TimedAction>& action, unsigned times)
    : TimedAction(action ? action->duration() * static_cast<float>(times) : 0), m_inner(action), m_times(times) {}
void RepeatCount::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    m_done = 0;
    if (m_inner && m_times > 0) m_inner->startWithTarget(target);
}
void RepeatCount::stop() {
    // Once all rounds are done the inner action has been stopped, so it is not stopped twice.
    if (m_inner && m_done < m_times) m_inner->stop();
    TimedAction::stop();
}
void RepeatCount::step(float dt) {
    Rc<RepeatCount> keepAlive(this);
    TimedAction::step(dt);
}
void RepeatCount::update(float t) {
    if (!m_inner) return;
    const float inner = m_inner->duration();
    const float time = t * m_duration;
    // Closes every round that time has passed. With a 2-second inner action repeated three times,
    // t = 0.75 is time 4.5: two rounds end here, and the line after the loop puts the third at
    // 0.25.
    while (m_done < m_times && m_target && (t >= 1.0f || inner <= 0 || time >= (m_done + 1) * inner)) {
        m_inner->update(1.0f);
        if (!m_target) return;
        m_inner->stop();
        ++m_done;
        if (m_done < m_times) m_inner->startWithTarget(m_target);
        // An inner action without length runs one round per update until t reaches 1, which
        // finishes the rest.
        if (inner <= 0 && t < 1.0f) break;
    }
    if (m_done < m_times && m_target && inner > 0) m_inner->update((time - m_done * inner) / inner);
}

void LoopForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (m_inner) m_inner->startWithTarget(target);
}
void LoopForever::stop() {
    if (m_inner) m_inner->stop();
    Action::stop();
}
void LoopForever::step(float dt) {
    if (!m_inner || !m_target) return;
    Rc<LoopForever> keepAlive(this);
    m_inner->step(dt);
    if (m_target && m_inner->isDone()) {
        // Time past the end goes into the next round so the loop does not drift: 1.3 seconds into
        // a 1-second action leaves 0.3. It is read before the restart below, and fmod drops whole
        // rounds missed in a long frame.
        float overflow = m_inner->elapsed() - m_inner->duration();
        m_inner->stop();
        m_inner->startWithTarget(m_target);
        if (overflow > 0 && m_inner->duration() > 0) m_inner->step(std::fmod(overflow, m_inner->duration()));
    }
}

// --- easing ---
void Curve::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    if (m_inner) m_inner->startWithTarget(target);
}
void Curve::stop() {
    if (m_inner) m_inner->stop();
    TimedAction::stop();
}
void Curve::update(float t) {
    // Only the inner update() is driven, with eased progress that ElasticOut can push above 1.
    if (m_inner) m_inner->update(curve(t));
}
// Starts fast and slows down: t = 0.5 gives 0.75.
float QuadOut::curve(float t) const { return -t * (t - 2.0f); }
float ElasticOut::curve(float t) const {
    // The ends are pinned because at t = 1 the decaying wave may still be off by up to about
    // 0.001.
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    // A quarter-period shift puts the sine at -1 when t is 0, so the curve starts from 0.
    float s = m_period / 4.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * kPi * 2.0f / m_period) + 1.0f;
}

// --- instants ---
void Invoke::update(float) {
    if (m_called) return;
    // Set before the call, so a callback that leads back here does not fire again.
    m_called = true;
    if (m_fn) m_fn();
}
void Detach::update(float) {
    if (m_target) m_target->removeFromParent(m_cleanup);
}

// --- frame animation ---
void FramePlayer::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    m_original = m_animation.restoreOriginalFrame ? target->currentAnimationFrame() : nullptr;
    // No frame has this index, so the first update applies one even if it is frame 0.
    m_index = -1;
}
void FramePlayer::stop() {
    // The original frame is put back before the base class ends the action, while m_target is
    // still at hand.
    if (m_target && m_animation.restoreOriginalFrame && m_original) m_target->applyAnimationFrame(m_original);
    TimedAction::stop();
}
void FramePlayer::update(float t) {
    if (!m_target || m_animation.frames.empty()) return;
    const int n = static_cast<int>(m_animation.frames.size());
    // Gives the frames equal shares of the time: with 4 frames, t = 0.5 picks index 2, and t = 1
    // would give 4 without the cap at 3.
    int index = std::min(n - 1, static_cast<int>(t * static_cast<float>(n)));
    if (index != m_index) {
        m_index = index;
        m_target->applyAnimationFrame(m_animation.frames[static_cast<size_t>(index)]);
    }
}

} // namespace bw
