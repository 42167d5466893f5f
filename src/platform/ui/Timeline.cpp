/*
 * Turns elapsed seconds into whole frames, and each frame into property writes on nodes followed
 * by call-backs. create() resolves the tracks to nodes once; step() then saves up dt and, for each
 * frame it enters, runs apply() on the bindings before enterFrame(). Starting, pausing, resuming
 * and stopping bump a shared generation counter, by which enterFrame() notices that a call-back
 * changed what plays, so step() does not go on with the old range. After stop() nothing advances
 * until startWithTarget() runs again.
 */
#include "platform/ui/Timeline.h"

#include <algorithm>
#include <cmath>

#include "platform/GraphicsContext.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Sprite.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiPicture.h"
#include "platform/ui/UiWidget.h"

namespace bw {

namespace {

// At most this many frames are entered in one step (a huge dt after a stall must not spin).
constexpr int kMaxFramesPerStep = 2000;

// Rounds before clamping, so an interpolated 127.5 becomes 128, and -3 or 300 end at 0 or 255
// instead of wrapping.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// `widget` and `sprite`: the node as what shows a frame track's pictures, if it is one.
void applyKey(Node& node, UiWidget* widget, Sprite* sprite, TimelineDef::Property p, float a, float b, float c,
              const TimelineDef::Key& key) {
    using P = TimelineDef::Property;
    switch (p) {
    case P::Position:
        node.setPosition(a, b);
        break;
    case P::Scale:
        node.setScale(a, b);
        break;
    case P::Rotation:
        node.setRotation(a);
        break;
    case P::Opacity:
        node.setOpacity(toByte(a));
        break;
    case P::Color:
        node.setColor({toByte(a), toByte(b), toByte(c)});
        break;
    case P::Visible:
        // A linear track from 0 to 1 therefore switches the node on halfway between its keys.
        node.setVisible(a >= 0.5f);
        break;
    case P::Frame:
        if (UiWidget* w = widget) {
            w->showPicture(key.text, key.textIsFile);
        } else if (Sprite* s = sprite) {
            // Walking enemies change frames all the time: look each key's frame up once.
            GraphicsContext* g = key.textIsFile || key.text.empty() ? nullptr : GraphicsContext::current();
            if (g) {
                SpriteFrameStore& frames = g->frames();
                // The cached pointer owns nothing, so it may be followed only while the store's
                // generation matches. A failed lookup is remembered too: null stays cached for
                // that generation and the key goes on to UiPicture::show.
                if (key.shownGeneration != frames.generation()) {
                    key.shownFrame = frames.find(key.text).get();
                    key.shownGeneration = frames.generation();
                }
                if (key.shownFrame) {
                    s->setSpriteFrame(SpriteFramePtr(key.shownFrame));
                    break;
                }
            }
            UiPicture::show(*s, key.text, key.textIsFile);
        }
        break;
    }
}

} // namespace

Rc<Timeline> Timeline::create(std::shared_ptr<const TimelineDef> def, Node* root, const std::string& fileName) {
    if (!def || !root) return nullptr;
    Rc<Timeline> t(new Timeline());
    t->m_def = std::move(def);
    auto* layout = dynamic_cast<UiLayout*>(root);
    for (const auto& track : t->m_def->tracks) {
        Node* node = root;
        // An empty target binds the root itself, whatever its type.
        if (!track.target.empty()) node = layout ? layout->findElement(track.target) : nullptr;
        if (!node && !layout) {
            // A plain node tree: search all of it.
            std::vector<Node*> stack{root};
            // Depth first, starting with the root. Children are pushed in reverse so the first
            // child is popped first, and among equal names the earliest in tree order wins.
            while (!stack.empty() && !node) {
                Node* n = stack.back();
                stack.pop_back();
                if (n->name() == track.target) node = n;
                for (auto it = n->children().rbegin(); it != n->children().rend(); ++it) stack.push_back(it->get());
            }
        }
        if (!node) {
            BW_LOG_WARN("layout \"%s\": timeline track (%s) names no element \"%s\"; left out", fileName.c_str(),
                        TimelineDef::propertyName(track.property), track.target.c_str());
            continue;
        }
        // The binding points into the definition's track vector; m_def shares ownership of it,
        // which keeps the pointer valid as long as the timeline lives.
        t->m_bindings.push_back({&track, node});
        if (track.property == TimelineDef::Property::Frame) {
            using Shows = Binding::Shows;
            // widgetOf() and spriteOf() cast statically on the strength of this answer, so it must
            // come from a checked cast.
            t->m_bindings.back().shows = dynamic_cast<UiWidget*>(node)   ? Shows::WidgetPicture
                                         : dynamic_cast<Sprite*>(node) ? Shows::SpritePicture
                                                                        : Shows::Nothing;
        }
        // The frames a track will show are held here: a cache purge between now and their key
        // would otherwise drop them with no sheet left to bring them back.
        GraphicsContext* g = GraphicsContext::current();
        if (track.property != TimelineDef::Property::Frame || !g) continue;
        for (const auto& key : track.keys)
            if (!key.textIsFile && !key.text.empty())
                if (SpriteFramePtr frame = g->frames().find(key.text)) t->m_heldFrames.push_back(std::move(frame));
    }
    // Lets resume() work before any play(): the range is then the whole timeline, from frame 0.
    t->m_end = t->m_def->duration;
    return t;
}

Timeline* Timeline::of(Node* node) {
    if (!node) return nullptr;
    return dynamic_cast<Timeline*>(node->actionByTag(node->tag()));
}

// Needs a duration of at least 0, because std::clamp requires its low bound not to exceed the high
// one.
int Timeline::clampFrame(int frame) const { return std::clamp(frame, 0, m_def->duration); }

void Timeline::play(int startFrame, bool loop) { play(startFrame, m_def->duration, loop); }

void Timeline::play(int startFrame, int endFrame, bool loop) {
    m_start = clampFrame(startFrame);
    // An end before the start gives a range of one frame: play(50, 20, false) on a 100-frame
    // timeline plays 50..50.
    m_end = std::max(m_start, clampFrame(endFrame));
    m_loop = loop;
    m_frame = m_start;
    m_time = 0;
    m_playing = true;
    // The start frame is shown now, but its events and end call-backs wait for the next step(), so
    // handlers set just after play() still get them.
    m_enterPending = true;
    m_animation.clear();
    ++m_generation;
    applyFrame(m_frame);
}

bool Timeline::playAnimation(const std::string& name, bool loop) {
    const TimelineDef::Animation* a = m_def->animation(name);
    if (!a) {
        BW_LOG_WARN("timeline: no animation named \"%s\"", name.c_str());
        return false;
    }
    play(a->start, a->end, loop);
    // Has to follow play(), which clears the name.
    m_animation = name;
    return true;
}

void Timeline::pauseAt(int frame) {
    m_frame = clampFrame(frame);
    m_playing = false;
    // The frame is only shown: its events do not fire, nor do those of a start frame still waiting
    // to be entered.
    m_enterPending = false;
    m_time = 0;
    ++m_generation;
    applyFrame(m_frame);
}

void Timeline::resume() {
    if (m_playing) return;
    // For example, after playing 10..20 and pauseAt(40) on a 60-frame timeline, this plays 40..60
    // once.
    if (m_frame < m_start || m_frame > m_end) {
        // Paused outside the range last played: go on to the end of the timeline.
        m_start = m_frame;
        m_end = m_def->duration;
        m_loop = false;
        m_animation.clear();
    }
    if (m_frame == m_end && !m_loop) return;  // a finished one-shot stays finished
    m_playing = true;
    ++m_generation;
}

void Timeline::setAnimationEndCallback(const std::string& animation, Callback fn) {
    if (fn) m_animationEnd[animation] = std::move(fn);
    else m_animationEnd.erase(animation);
}

UiWidget* Timeline::widgetOf(const Binding& b) {
    return b.shows == Binding::Shows::WidgetPicture ? static_cast<UiWidget*>(b.node.get()) : nullptr;
}

Sprite* Timeline::spriteOf(const Binding& b) {
    return b.shows == Binding::Shows::SpritePicture ? static_cast<Sprite*>(b.node.get()) : nullptr;
}

void Timeline::apply(int frame, bool force) {
    for (Binding& b : m_bindings) {
        const auto& keys = b.track->keys;
        // The last key at or before the frame.
        auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                     [](int f, const TimelineDef::Key& k) { return f < k.frame; });
        // With keys at 10, 20 and 30, frame 5 gives -1, frame 25 gives 1 and frame 30 gives 2. The
        // track needs at least one key, since -1 falls back to keys.front().
        const int index = static_cast<int>(next - keys.begin()) - 1;
        const TimelineDef::Key& held = index < 0 ? keys.front() : keys[index];
        const bool holds = index < 0 || next == keys.end() || held.interp == TimelineDef::Interp::Step;
        if (holds) {
            // Skips a value already written; play() and pauseAt() force it, so they also undo
            // changes made by other code.
            if (!force && b.heldKey == index) continue;
            b.heldKey = index;
            applyKey(*b.node, widgetOf(b), spriteOf(b), b.track->property, held.a, held.b, held.c, held);
            continue;
        }
        // No index is ever -2, so the next held key is sure to be written after this blend.
        b.heldKey = -2;
        const TimelineDef::Key& k1 = *next;
        // Keys at 10 and 20 give 0.3 at frame 13, so values 100 and 200 blend to 130. The divisor
        // is above zero because the next key lies after the frame and the held one does not.
        float t = static_cast<float>(frame - held.frame) / static_cast<float>(k1.frame - held.frame);
        applyKey(*b.node, widgetOf(b), spriteOf(b), b.track->property, held.a + (k1.a - held.a) * t, held.b + (k1.b - held.b) * t,
                 held.c + (k1.c - held.c) * t, held);
    }
}

void Timeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_stopped = false;
}

void Timeline::stop() {
    m_stopped = true;
    m_playing = false;
    // Makes an enterFrame() that is running a call-back return false, which ends the loop in
    // step().
    ++m_generation;
    Action::stop();
}

bool Timeline::enterFrame(int frame) {
    // Compared after each call-back: a difference means the range, frame or name this call relies
    // on may be out of date. False is also returned when a one-shot reaches its end.
    const unsigned gen = m_generation;
    if (m_eventHandler) {
        for (const auto& e : m_def->events) {
            if (e.frame < frame) continue;
            if (e.frame > frame) break;
            EventHandler fn = m_eventHandler;  // the handler may replace or remove itself
            fn(e.name);
            if (gen != m_generation || m_stopped) return false;
        }
    }
    if (frame != m_end) return true;
    if (!m_animation.empty()) {
        auto it = m_animationEnd.find(m_animation);
        if (it != m_animationEnd.end()) {
            // Copied because the call-back may replace or erase its own map entry while it runs.
            Callback fn = it->second;
            fn();
            if (gen != m_generation || m_stopped) return false;
        }
    }
    if (m_lastFrame) {
        Callback fn = m_lastFrame;
        fn();
        if (gen != m_generation || m_stopped) return false;
    }
    if (!m_loop) {
        // Cleared after the call-backs, so they still see isPlaying() as true; one that starts a
        // new play has already returned above and is not halted here.
        m_playing = false;
        return false;
    }
    return true;
}

void Timeline::step(float dt) {
    if (!m_playing || m_stopped) return;
    // Call-backs may stop this action (and drop the runner's reference) or remove its node.
    Rc<Timeline> keep(this);
    if (m_enterPending) {
        m_enterPending = false;
        if (!enterFrame(m_frame)) return;
    }
    const float frameTime = 1.0f / m_def->fps;
    m_time += dt;
    int entered = 0;
    // At 25 fps a frame lasts 0.04 s, so a dt of 0.1 enters two frames and carries 0.02 over. The
    // epsilon lets in a frame that rounding left just short.
    while (m_playing && !m_stopped && m_time + kTimeEpsilon >= frameTime) {
        m_time -= frameTime;
        if (++entered > kMaxFramesPerStep) {
            // Drops the rest of the backlog, so later steps do not have to catch up.
            m_time = 0;
            break;
        }
        int next = m_frame + 1;
        if (next > m_end) {
            if (!m_loop) {
                m_playing = false;
                break;
            }
            next = m_start;
        }
        m_frame = next;
        // Applied before the call-backs, so they find the nodes as this frame shows them.
        apply(m_frame, false);
        if (!enterFrame(m_frame)) break;
    }
    // The epsilon can let the subtraction end slightly below zero.
    if (m_time < 0) m_time = 0;
}

} // namespace bw
