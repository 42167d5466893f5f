// Implementations of the concrete actions.
#include <algorithm>
#include <cmath>

#include "platform/actions/Animate.h"
#include "platform/actions/CallFunc.h"
#include "platform/actions/DelayTime.h"
#include "platform/actions/Ease.h"
#include "platform/actions/FadeTo.h"
#include "platform/actions/JumpTo.h"
#include "platform/actions/MoveTo.h"
#include "platform/actions/Repeat.h"
#include "platform/actions/RotateTo.h"
#include "platform/actions/ScaleTo.h"
#include "platform/actions/Sequence.h"
#include "platform/actions/Spawn.h"
#include "platform/actions/TintTo.h"

namespace bw {

namespace {
constexpr float kPi = 3.14159265358979323846f;

uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    float v = static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t;
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}
} // namespace

// --- moves ---
void MoveBy::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    m_start = target->position();
}
void MoveBy::update(float t) {
    if (m_target) m_target->setPosition(m_start + m_delta * t);
}
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    m_delta = m_end - m_start;
}

void JumpBy::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    m_start = target->position();
}
void JumpBy::update(float t) {
    if (!m_target) return;
    float frac = std::fmod(t * static_cast<float>(m_jumps), 1.0f);
    if (t >= 1.0f) frac = 0.0f;
    float y = m_height * 4.0f * frac * (1.0f - frac) + m_delta.y * t;
    m_target->setPosition(m_start + Vec2(m_delta.x * t, y));
}
void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    m_delta = m_end - m_start;
}

// --- scale, rotation, opacity, colour ---
void ScaleTo::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    m_startX = target->scaleX();
    m_startY = target->scaleY();
    float endX = m_relative ? m_startX * m_endX : m_endX;
    float endY = m_relative ? m_startY * m_endY : m_endY;
    m_factorX = endX - m_startX;
    m_factorY = endY - m_startY;
}
void ScaleTo::update(float t) {
    if (m_target) m_target->setScale(m_startX + m_factorX * t, m_startY + m_factorY * t);
}

void RotateBy::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    m_start = target->rotation();
}
void RotateBy::update(float t) {
    if (m_target) m_target->setRotation(m_start + m_delta * t);
}
void RotateTo::startWithTarget(Node* target) {
    RotateBy::startWithTarget(target);
    float start = std::fmod(m_start, 360.0f);
    m_start = start;
    float diff = std::fmod(m_end - start, 360.0f);
    if (diff > 180.0f) diff -= 360.0f;
    if (diff < -180.0f) diff += 360.0f;
    m_delta = diff;
}

void FadeTo::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    m_start = target->opacity();
}
void FadeTo::update(float t) {
    if (m_target) m_target->setOpacity(lerpByte(m_start, m_end, t));
}

void TintTo::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    m_start = target->color();
}
void TintTo::update(float t) {
    if (m_target)
        m_target->setColor({lerpByte(m_start.r, m_end.r, t), lerpByte(m_start.g, m_end.g, t),
                            lerpByte(m_start.b, m_end.b, t)});
}

// --- sequence ---
Sequence::Sequence(std::vector<Rc<FiniteAction>> actions) : FiniteAction(0), m_actions(std::move(actions)) {
    m_actions.erase(std::remove_if(m_actions.begin(), m_actions.end(), [](const auto& a) { return !a; }),
                    m_actions.end());
    float total = 0;
    for (const auto& a : m_actions) {
        m_starts.push_back(total);
        total += a->duration();
    }
    m_duration = total;
}
void Sequence::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    m_current = 0;
    m_currentStarted = false;
}
void Sequence::stop() {
    if (m_current < m_actions.size() && m_currentStarted) m_actions[m_current]->stop();
    m_currentStarted = false;
    FiniteAction::stop();
}
void Sequence::step(float dt) {
    m_elapsed += dt;
    bool final = m_elapsed >= m_duration - kTimeEpsilon;
    Rc<Sequence> keepAlive(this);
    advanceTo(final ? m_duration : m_elapsed);
    if (final) {
        // Keep the time past the end: a repeat carries it into the next round.
        m_elapsed = std::max(m_elapsed, m_duration);
        m_doneOnce = true;
    }
}
void Sequence::update(float t) {
    bool final = t >= 1.0f;
    advanceTo(final ? m_duration : t * m_duration);
}
void Sequence::advanceTo(float time) {
    const bool final = time >= m_duration;
    while (m_current < m_actions.size() && m_target) {
        FiniteAction* a = m_actions[m_current].get();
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
Spawn::Spawn(std::vector<Rc<FiniteAction>> actions) : FiniteAction(0), m_actions(std::move(actions)) {
    m_actions.erase(std::remove_if(m_actions.begin(), m_actions.end(), [](const auto& a) { return !a; }),
                    m_actions.end());
    for (const auto& a : m_actions) m_duration = std::max(m_duration, a->duration());
}
void Spawn::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    m_finished.assign(m_actions.size(), false);
    for (auto& a : m_actions) a->startWithTarget(target);
}
void Spawn::stop() {
    for (size_t i = 0; i < m_actions.size(); ++i)
        if (!m_finished[i]) m_actions[i]->stop();
    FiniteAction::stop();
}
void Spawn::step(float dt) {
    Rc<Spawn> keepAlive(this);
    FiniteAction::step(dt);
}
void Spawn::update(float t) {
    float time = t * m_duration;
    for (size_t i = 0; i < m_actions.size() && m_target; ++i) {
        if (m_finished[i]) continue;
        FiniteAction* a = m_actions[i].get();
        float local = a->duration() > 0 ? std::min(1.0f, time / a->duration()) : 1.0f;
        if (t >= 1.0f) local = 1.0f;
        a->update(local);
        if (local >= 1.0f && m_target) {
            a->stop();
            m_finished[i] = true;
        }
    }
}

// --- repeats ---
Repeat::Repeat(const Rc<FiniteAction>& action, unsigned times)
    : FiniteAction(action ? action->duration() * static_cast<float>(times) : 0), m_inner(action), m_times(times) {}
void Repeat::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    m_done = 0;
    if (m_inner && m_times > 0) m_inner->startWithTarget(target);
}
void Repeat::stop() {
    if (m_inner && m_done < m_times) m_inner->stop();
    FiniteAction::stop();
}
void Repeat::step(float dt) {
    Rc<Repeat> keepAlive(this);
    FiniteAction::step(dt);
}
void Repeat::update(float t) {
    if (!m_inner) return;
    const float inner = m_inner->duration();
    const float time = t * m_duration;
    while (m_done < m_times && m_target && (t >= 1.0f || inner <= 0 || time >= (m_done + 1) * inner)) {
        m_inner->update(1.0f);
        if (!m_target) return;
        m_inner->stop();
        ++m_done;
        if (m_done < m_times) m_inner->startWithTarget(m_target);
        if (inner <= 0 && t < 1.0f) break;
    }
    if (m_done < m_times && m_target && inner > 0) m_inner->update((time - m_done * inner) / inner);
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (m_inner) m_inner->startWithTarget(target);
}
void RepeatForever::stop() {
    if (m_inner) m_inner->stop();
    Action::stop();
}
void RepeatForever::step(float dt) {
    if (!m_inner || !m_target) return;
    Rc<RepeatForever> keepAlive(this);
    m_inner->step(dt);
    if (m_target && m_inner->isDone()) {
        float overflow = m_inner->elapsed() - m_inner->duration();
        m_inner->stop();
        m_inner->startWithTarget(m_target);
        if (overflow > 0 && m_inner->duration() > 0) m_inner->step(std::fmod(overflow, m_inner->duration()));
    }
}

// --- easing ---
void Ease::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    if (m_inner) m_inner->startWithTarget(target);
}
void Ease::stop() {
    if (m_inner) m_inner->stop();
    FiniteAction::stop();
}
void Ease::update(float t) {
    if (m_inner) m_inner->update(curve(t));
}
float EaseQuadOut::curve(float t) const { return -t * (t - 2.0f); }
float EaseElasticOut::curve(float t) const {
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    float s = m_period / 4.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * kPi * 2.0f / m_period) + 1.0f;
}

// --- instants ---
void CallFunc::update(float) {
    if (m_called) return;
    m_called = true;
    if (m_fn) m_fn();
}
void RemoveSelf::update(float) {
    if (m_target) m_target->removeFromParent(m_cleanup);
}

// --- frame animation ---
void Animate::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    m_original = m_animation.restoreOriginalFrame ? target->currentAnimationFrame() : nullptr;
    m_index = -1;
}
void Animate::stop() {
    if (m_target && m_animation.restoreOriginalFrame && m_original) m_target->applyAnimationFrame(m_original);
    FiniteAction::stop();
}
void Animate::update(float t) {
    if (!m_target || m_animation.frames.empty()) return;
    const int n = static_cast<int>(m_animation.frames.size());
    int index = std::min(n - 1, static_cast<int>(t * static_cast<float>(n)));
    if (index != m_index) {
        m_index = index;
        m_target->applyAnimationFrame(m_animation.frames[static_cast<size_t>(index)]);
    }
}

} // namespace bw
