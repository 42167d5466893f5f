// Timeline: plays a layout's key-framed timeline on the elements of the layout it was made for.
// It is an Action, run on the layout root's action runner, so it pauses with its node and a
// battle effect freezes with the game clock. Frames advance at the timeline's own rate; each
// frame entered applies the tracks, then fires that frame's events, then (at the end of the
// played range) the animation-ended and last-frame call-backs. It never finishes by itself:
// at the end of a one-shot play it stays on the last frame, ready to play again.
#pragma once

#include <cstdint>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Action.h"
#include "platform/SpriteFrame.h"
#include "platform/ui/TimelineDef.h"

namespace bw {

class Sprite;
class UiWidget;

class Timeline : public Action {
public:
    using EventHandler = std::function<void(const std::string& eventName)>;
    using Callback = std::function<void()>;

    // Binds each track to the element of that name in root's own tree (embedded layouts below it
    // keep their own elements). Tracks whose element is missing are left out with a warning.
    static Rc<Timeline> create(std::shared_ptr<const TimelineDef> def, Node* root, const std::string& fileName = {});
    // The node's action whose tag equals the node's tag, when that is a timeline; else null.
    static Timeline* of(Node* node);

    const TimelineDef& def() const { return *m_def; }
    float fps() const { return m_def->fps; }
    int duration() const { return m_def->duration; }
    int currentFrame() const { return m_frame; }
    bool isPlaying() const { return m_playing; }
    bool isLooping() const { return m_loop; }
    // Name of the animation being played, "" for a plain frame range.
    const std::string& playingAnimation() const { return m_animation; }

    // Shows startFrame at once and plays on to the last frame (then wraps when looping).
    void play(int startFrame, bool loop);
    void play(int startFrame, int endFrame, bool loop);
    // Plays a named animation's range; false (with a warning) when there is no such animation.
    bool playAnimation(const std::string& name, bool loop);
    // Shows the frame and stops there.
    void pauseAt(int frame);
    void pause() { m_playing = false; ++m_generation; }
    // Goes on from the current frame within the range last played (from a frame outside it, on
    // to the last frame, once).
    void resume();

    // Runs each time the end of the played range is reached (every pass when looping).
    void setLastFrameCallback(Callback fn) { m_lastFrame = std::move(fn); }
    // Gets the name of every frame event as its frame is entered; an empty handler removes it.
    void setFrameEventHandler(EventHandler fn) { m_eventHandler = std::move(fn); }
    // Runs when a play of that animation reaches its end frame; an empty call-back removes it.
    void setAnimationEndCallback(const std::string& animation, Callback fn);

    // Applies every track's value at a frame without changing what plays.
    void applyFrame(int frame) { apply(frame, true); }

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

private:
    struct Binding {
        const TimelineDef::Track* track;
        Rc<Node> node;
        int heldKey = -2;  // key whose held value was last applied (-1: before the first key)
        // What a frame track's node shows pictures as, found once: frames change all the time.
        enum class Shows : uint8_t { Nothing, WidgetPicture, SpritePicture } shows = Shows::Nothing;
    };
    static UiWidget* widgetOf(const Binding& b);
    static Sprite* spriteOf(const Binding& b);
    Timeline() = default;

    // While playing, a held value (a step key, or before the first or after the last key) is set
    // once when its key is reached, so code may change that property until the next key.
    void apply(int frame, bool force);
    // Fires the frame's events and end call-backs; false when a call-back changed what plays.
    bool enterFrame(int frame);
    int clampFrame(int frame) const;

    // What every step reads comes first, so a step that enters no frame touches one cache line
    // of a timeline (a battle steps thousands of them a frame).
    int m_start = 0, m_end = 0, m_frame = 0;
    float m_time = 0;
    bool m_playing = false;
    bool m_loop = false;
    bool m_enterPending = false;
    bool m_stopped = false;
    unsigned m_generation = 0;
    std::shared_ptr<const TimelineDef> m_def;
    std::vector<Binding> m_bindings;
    std::string m_animation;
    Callback m_lastFrame;
    EventHandler m_eventHandler;
    std::vector<SpriteFramePtr> m_heldFrames;  // every frame the frame tracks name
    std::map<std::string, Callback> m_animationEnd;
};

} // namespace bw
