// Node: the scene-graph element. Holds a transform (position, anchor, size, scale, clockwise
// rotation), visibility, cascading opacity and colour, children ordered by z-order then arrival,
// and a scheduler and action runner of its own choosing (battle nodes use the game clock).
// Life-cycle call-ins: entered, entranceFinished, exitStarted, exited (see docs/scene-lifecycle.md).
// While a node is off the running scene its timers, actions and listeners are paused.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/RefCounted.h"
#include "platform/Scheduler.h"

namespace bw {

class Action;
class ActionRunner;
class Renderer;

class Node : public RefCounted {
public:
    static constexpr int kInvalidTag = -1;

    static Rc<Node> create();
    Node();

    // --- hierarchy ---
    void addChild(const Rc<Node>& child);
    void addChild(const Rc<Node>& child, int localZOrder);
    void addChild(const Rc<Node>& child, int localZOrder, int tag);
    void addChild(const Rc<Node>& child, int localZOrder, const std::string& name);
    void removeChild(Node* child, bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    Node* parent() const { return m_parent; }
    const std::vector<Rc<Node>>& children() const { return m_children; }
    size_t childCount() const { return m_children.size(); }
    Node* childByName(const std::string& name) const;
    Node* childByTag(int tag) const;
    // Children in drawing order (sorted on demand).
    const std::vector<Rc<Node>>& sortedChildren();
    // Stable order by local z-order, then arrival. Subclasses may order their children differently.
    virtual void sortAllChildren();

protected:
    // Whatever reorders the child list calls this afterwards.
    void renumberChildren();

public:

    // --- identity ---
    const std::string& name() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    int localZOrder() const { return m_localZ; }
    void setLocalZOrder(int z);
    uint64_t orderOfArrival() const { return m_arrival; }

    // --- geometry ---
    Vec2 position() const { return m_position; }
    void setPosition(Vec2 p) { m_position = p; m_transformDirty = true; }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 anchorPoint() const { return m_anchor; }
    void setAnchorPoint(Vec2 a) { m_anchor = a; m_transformDirty = true; }
    Size contentSize() const { return m_contentSize; }
    virtual void setContentSize(Size s) { m_contentSize = s; m_transformDirty = true; }
    float scaleX() const { return m_scaleX; }
    float scaleY() const { return m_scaleY; }
    float scale() const { return m_scaleX; }
    void setScale(float s) { m_scaleX = m_scaleY = s; m_transformDirty = true; }
    void setScale(float sx, float sy) { m_scaleX = sx; m_scaleY = sy; m_transformDirty = true; }
    void setScaleX(float s) { m_scaleX = s; m_transformDirty = true; }
    void setScaleY(float s) { m_scaleY = s; m_transformDirty = true; }
    // Degrees, clockwise on screen.
    float rotation() const { return m_rotation; }
    void setRotation(float degrees) { m_rotation = degrees; m_transformDirty = true; }

    Affine nodeToParentTransform() const;
    Affine parentToNodeTransform() const { return nodeToParentTransform().inverse(); }
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }
    // The node's rectangle (0,0)-(content size) in its parent's space (axis-aligned bounds).
    Rect boundingBox() const;
    // The same rectangle carried to world space.
    Rect worldBoundingBox() const;
    // True when the world point falls inside the node's own rectangle.
    bool hitTest(Vec2 world) const;
    // Asks the cache for the position and transform fields, for a caller about to move many nodes.
    void prefetchGeometry() const {
        __builtin_prefetch(&m_position);
        __builtin_prefetch(&m_transformDirty);
    }

    // --- appearance ---
    bool isVisible() const { return m_visible; }
    virtual void setVisible(bool v) { m_visible = v; }
    // True when this node and every ancestor is visible.
    bool isVisibleInTree() const;
    uint8_t opacity() const { return m_opacity; }
    virtual void setOpacity(uint8_t o);
    Color3 color() const { return m_color; }
    virtual void setColor(Color3 c);
    uint8_t displayedOpacity() const { return m_displayedOpacity; }
    Color3 displayedColor() const { return m_displayedColor; }
    bool cascadesOpacity() const { return m_cascadeOpacity; }
    void setCascadesOpacity(bool on) { m_cascadeOpacity = on; updateDisplayedOpacity(parentDisplayedOpacity()); }
    bool cascadesColor() const { return m_cascadeColor; }
    void setCascadesColor(bool on) { m_cascadeColor = on; updateDisplayedColor(parentDisplayedColor()); }

    // Shader program by name ("" = the renderer's default for the node kind).
    const std::string& programName() const { return m_programName; }
    virtual void setProgramName(const std::string& name) { m_programName = name; }

    // --- drawing ---
    // Draws this node and its children (children with negative z first, then the node, then the rest).
    // Virtual so containers can wrap their children (clipping panels push a clip rectangle).
    virtual void visit(Renderer& renderer, const Affine& parentTransform, bool parentDirty = true);
    virtual void draw(Renderer& renderer, const Affine& worldTransform) {}

    // --- time: scheduler and actions ---
    Scheduler* scheduler() const { return m_scheduler; }
    // Moves this node's timers to another scheduler (battle nodes bind to the game clock).
    void setScheduler(Scheduler* scheduler);
    ActionRunner* actionRunner() const { return m_actionRunner; }
    void setActionRunner(ActionRunner* runner);

    void schedule(const std::string& key, Scheduler::Callback fn, float interval = 0,
                  unsigned repeat = Scheduler::kForever, float delay = 0);
    void scheduleOnce(const std::string& key, Scheduler::Callback fn, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Calls update(dt) every frame at the given priority.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    void unscheduleAll();
    virtual void update(float dt) {}
    // Mouse wheel notches over a world point (up positive); true when this node took them.
    virtual bool onWheel(Vec2 worldPoint, int notches) { return false; }

    Action* runAction(const Rc<Action>& action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* actionByTag(int tag) const;
    size_t runningActionCount() const;

    // Pauses or resumes this node's timers and actions (done automatically on enter and exit).
    void pauseTimersAndActions();
    void resumeTimersAndActions();

    // Stops actions, timers and event listeners of this node and its children.
    virtual void cleanup();

    // --- life cycle ---
    bool isRunning() const { return m_running; }
    virtual void entered();
    virtual void entranceFinished();
    virtual void exitStarted();
    virtual void exited();

    // Frame-animation hooks used by the FramePlayer action; sprites override them.
    virtual void applyAnimationFrame(const Rc<RefCounted>& frame) {}
    virtual Rc<RefCounted> currentAnimationFrame() const { return nullptr; }

    // Touch-swallowing flag checked by popups' dim layers and the like.
    void* userData() const { return m_userData; }
    void setUserData(void* data) { m_userData = data; }

protected:
    ~Node() override;

    uint8_t parentDisplayedOpacity() const;
    Color3 parentDisplayedColor() const;
    void updateDisplayedOpacity(uint8_t parentOpacity);
    void updateDisplayedColor(Color3 parentColor);

    // A crowded parent (a battle map) loses children every frame. Each child keeps its slot: its
    // place in the parent's list when it was added or the list was last reordered. Its place now
    // is its slot less the slots removed before it, so a removal finds it without a search.
    size_t m_slot = 0;
    // Sorted slots removed since the slots were last renumbered (made at the first removal: most
    // nodes never lose a child). The next child's slot is the list's size plus their count.
    std::unique_ptr<std::vector<size_t>> m_removedSlots;
    std::vector<Rc<Node>>::iterator findChild(Node* child);
    // The child's place by its slot, or npos when the list is not in slot order there.
    size_t placeBySlot(const Node* child) const;

    Node* m_parent = nullptr;
    std::vector<Rc<Node>> m_children;
    bool m_childrenDirty = false;

    std::string m_name;
    int m_tag = kInvalidTag;
    int m_localZ = 0;
    uint64_t m_arrival = 0;

    Vec2 m_position;
    Vec2 m_anchor;
    Size m_contentSize;
    float m_scaleX = 1, m_scaleY = 1;
    float m_rotation = 0;
    mutable bool m_transformDirty = true;
    mutable Affine m_transform;
    Affine m_worldTransform;

    bool m_visible = true;
    uint8_t m_opacity = 255, m_displayedOpacity = 255;
    Color3 m_color, m_displayedColor;
    bool m_cascadeOpacity = true, m_cascadeColor = true;
    std::string m_programName;

    Scheduler* m_scheduler;
    ActionRunner* m_actionRunner;
    bool m_running = false;
    bool m_hasUpdate = false;
    int m_updatePriority = 0;
    void* m_userData = nullptr;
};

} // namespace bw
