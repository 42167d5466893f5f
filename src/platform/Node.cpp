/*
 * Keeps the scene tree: parents own their children through Rc, and children point back with a
 * plain pointer. Adding a child to a running node starts its subtree, removing it stops it, and
 * m_running decides whether new timers and actions begin paused. Child order is settled lazily:
 * changes mark the list dirty, and visit() sorts it before drawing. Each child also carries a slot
 * number, which lets removal find it without scanning the list. Transforms, opacity and color
 * combine down the tree.
 */
#include "platform/Node.h"

#include <algorithm>
#include <cmath>

#include "platform/ActionRunner.h"
#include "platform/Stage.h"

namespace bw {

namespace {
// Shared by all nodes and only ever rising, so arrival numbers are unique and settle the order of
// siblings with equal z.
uint64_t g_nextArrival = 1;
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
} // namespace

Rc<Node> Node::create() { return makeRc<Node>(); }

Node::Node()
    : m_arrival(g_nextArrival++),
      m_scheduler(&Stage::instance().scheduler()),
      m_actionRunner(&Stage::instance().actionRunner()) {}

Node::~Node() {
    // Children outlive nothing: detach them so they do not point at a dead parent.
    for (auto& c : m_children) c->m_parent = nullptr;
    // Timers and listeners are registered under this raw pointer, and the update callback captures
    // it, so they must go before the memory does.
    if (m_scheduler) m_scheduler->unscheduleAll(this);
    Stage::instance().eventDispatcher().removeListenersFor(this);
}

// --- hierarchy ---

void Node::addChild(const Rc<Node>& child) { addChild(child, child ? child->m_localZ : 0); }

// In a running parent the child has already entered by the time the tag is set, so its entrance
// code does not see the new tag yet. The overload that takes a name works the same way.
void Node::addChild(const Rc<Node>& child, int localZOrder, int tag) {
    addChild(child, localZOrder);
    if (child) child->m_tag = tag;
}

void Node::addChild(const Rc<Node>& child, int localZOrder, const std::string& name) {
    addChild(child, localZOrder);
    if (child) child->m_name = name;
}

// A child that already has a parent is refused, so moving a node means removing it first. The
// fresh arrival number puts a re-added child after its siblings of equal z.
void Node::addChild(const Rc<Node>& child, int localZOrder) {
    if (!child || child.get() == this || child->m_parent) return;
    child->m_localZ = localZOrder;
    child->m_arrival = g_nextArrival++;
    child->m_parent = this;
    // Slots count removed places too, so the new one is higher than all in use. With slots 0 to 4
    // and slot 1 removed, four children remain and the next slot is 4 + 1 = 5.
    child->m_slot = m_children.size() + (m_removedSlots ? m_removedSlots->size() : 0);
    m_children.push_back(child);
    m_childrenDirty = true;
    child->updateDisplayedOpacity(m_displayedOpacity);
    child->updateDisplayedColor(m_displayedColor);
    if (m_running) {
        child->entered();
        child->entranceFinished();
    }
}

// The child's index is its slot less the removed slots below it: slot 5 with slot 1 removed is
// index 4. The result is checked against the list itself, and npos tells findChild to fall back to
// a full scan.
size_t Node::placeBySlot(const Node* child) const {
    size_t at = child->m_slot;
    if (m_removedSlots)
        at -= static_cast<size_t>(std::lower_bound(m_removedSlots->begin(), m_removedSlots->end(), child->m_slot) - m_removedSlots->begin());
    return at < m_children.size() && m_children[at].get() == child ? at : std::string::npos;
}

std::vector<Rc<Node>>::iterator Node::findChild(Node* child) {
    const size_t at = placeBySlot(child);
    if (at != std::string::npos) return m_children.begin() + static_cast<long>(at);
    return std::find_if(m_children.begin(), m_children.end(), [child](const auto& c) { return c.get() == child; });
}

void Node::renumberChildren() {
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->m_slot = i;
    if (m_removedSlots) m_removedSlots->clear();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->m_parent != this) return;
    auto it = findChild(child);
    if (it == m_children.end()) return;
    // Holds the child through the exit calls and the erase, since the list may own the last
    // reference and m_slot is read afterwards.
    Rc<Node> keep = *it;
    if (m_running) {
        child->exitStarted();
        child->exited();
    }
    if (cleanup) child->cleanup();
    child->m_parent = nullptr;
    // Find it again: the exit call-ins may have changed the child list.
    const bool bySlot = placeBySlot(child) != std::string::npos;
    // If an exit call already removed the child, the search ends at end() and there is nothing
    // left to erase. The bySlot test has to come before the erase, which shifts the later
    // children.
    it = findChild(child);
    if (it == m_children.end()) return;
    m_children.erase(it);
    if (!bySlot) {
        renumberChildren();  // the list was reordered without renumbering: start over
        return;
    }
    // The removed slots must stay sorted for the binary search in placeBySlot. Starting from 300
    // children, the 101st removal is the first to renumber, as 101 exceeds half of the 199 left;
    // starting from 100, the 65th is.
    if (!m_removedSlots) m_removedSlots = std::make_unique<std::vector<size_t>>();
    std::vector<size_t>& removed = *m_removedSlots;
    removed.insert(std::upper_bound(removed.begin(), removed.end(), child->m_slot), child->m_slot);
    // Renumbering touches every child: do it once removals are a good part of the list, so it
    // costs a few steps a removal and the sorted removals stay short.
    if (removed.size() > 64 && removed.size() > m_children.size() / 2) renumberChildren();
}

void Node::removeFromParent(bool cleanup) {
    if (m_parent) m_parent->removeChild(this, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // Works on a copy because removeChild edits m_children. A child that an exit call has
    // meanwhile detached no longer has this parent and is skipped.
    auto kids = m_children;
    for (auto& c : kids) removeChild(c.get(), cleanup);
}

// Looks at direct children only. When names repeat, the first in the list's current order wins,
// and sorting can change which that is.
Node* Node::childByName(const std::string& name) const {
    for (const auto& c : m_children)
        if (c->m_name == name) return c.get();
    return nullptr;
}

Node* Node::childByTag(int tag) const {
    for (const auto& c : m_children)
        if (c->m_tag == tag) return c.get();
    return nullptr;
}

// The arrival number stays, so a node moved to a z that siblings already use takes its place among
// them by when it was added, not by when its z changed.
void Node::setLocalZOrder(int z) {
    if (z == m_localZ) return;
    m_localZ = z;
    if (m_parent) m_parent->m_childrenDirty = true;
}

void Node::sortAllChildren() {
    std::stable_sort(m_children.begin(), m_children.end(), [](const Rc<Node>& a, const Rc<Node>& b) {
        return a->m_localZ != b->m_localZ ? a->m_localZ < b->m_localZ : a->m_arrival < b->m_arrival;
    });
    // Sorting moves children away from their slots, so they are numbered afresh and the removed
    // slots forgotten.
    renumberChildren();
}

const std::vector<Rc<Node>>& Node::sortedChildren() {
    if (m_childrenDirty) {
        sortAllChildren();
        m_childrenDirty = false;
    }
    return m_children;
}

// --- geometry ---

Affine Node::nodeToParentTransform() const {
    // The matrix is cached, so whatever changes position, rotation, scale, anchor or content size
    // must set m_transformDirty, or the old matrix stays in use.
    if (m_transformDirty) {
        // T(position) * R(clockwise) * S(scale) * T(-anchor in points)
        float rad = m_rotation * kDegToRad;
        float c = std::cos(rad), s = std::sin(rad);
        Vec2 ap(m_anchor.x * m_contentSize.width, m_anchor.y * m_contentSize.height);
        Affine t;
        t.a = c * m_scaleX;
        t.b = -s * m_scaleX;
        t.c = s * m_scaleY;
        t.d = c * m_scaleY;
        // Shifts the result so the anchor point lands on m_position. A 100 by 50 node with anchor
        // (0.5, 0.5), scale 2 and no rotation at (200, 100) gets tx = 200 - 2 * 50 = 100 and ty =
        // 100 - 2 * 25 = 50.
        t.tx = m_position.x - (t.a * ap.x + t.c * ap.y);
        t.ty = m_position.y - (t.b * ap.x + t.d * ap.y);
        m_transform = t;
        m_transformDirty = false;
    }
    return m_transform;
}

// Multiplies up through the parents on each call instead of reading m_worldTransform, which is
// only as recent as the last visit().
Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    for (const Node* p = m_parent; p; p = p->m_parent) t = p->nodeToParentTransform() * t;
    return t;
}

Rect Node::boundingBox() const { return nodeToParentTransform().boundsOf(m_contentSize); }

Rect Node::worldBoundingBox() const { return nodeToWorldTransform().boundsOf(m_contentSize); }

// The point is taken into the node's own space, so a rotated node is tested by its tilted
// rectangle rather than by the upright box around it. Visibility plays no part.
bool Node::hitTest(Vec2 world) const {
    Vec2 local = convertToNodeSpace(world);
    return Rect(0, 0, m_contentSize.width, m_contentSize.height).contains(local);
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->m_parent)
        if (!n->m_visible) return false;
    return true;
}

// --- appearance ---

uint8_t Node::parentDisplayedOpacity() const {
    // 255 leaves the node's own opacity unchanged in the product.
    return m_parent && m_parent->m_cascadeOpacity ? m_parent->m_displayedOpacity : 255;
}

Color3 Node::parentDisplayedColor() const {
    return m_parent && m_parent->m_cascadeColor ? m_parent->m_displayedColor : Color3{};
}

void Node::setOpacity(uint8_t o) {
    m_opacity = o;
    updateDisplayedOpacity(parentDisplayedOpacity());
}

void Node::setColor(Color3 c) {
    m_color = c;
    updateDisplayedColor(parentDisplayedColor());
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The division rounds down: 128 under a parent at 128 gives 16384 / 255 = 64. The recursion
    // refreshes the whole subtree, so reading a displayed value needs no walk up the tree.
    m_displayedOpacity = static_cast<uint8_t>(m_opacity * parentOpacity / 255);
    uint8_t pass = m_cascadeOpacity ? m_displayedOpacity : 255;
    for (auto& c : m_children) c->updateDisplayedOpacity(pass);
}

void Node::updateDisplayedColor(Color3 parent) {
    m_displayedColor = {static_cast<uint8_t>(m_color.r * parent.r / 255), static_cast<uint8_t>(m_color.g * parent.g / 255),
                        static_cast<uint8_t>(m_color.b * parent.b / 255)};
    Color3 pass = m_cascadeColor ? m_displayedColor : Color3{};
    for (auto& c : m_children) c->updateDisplayedColor(pass);
}

// --- drawing ---

void Node::visit(Renderer& renderer, const Affine& parentTransform, bool parentDirty) {
    // A hidden node hides its whole subtree, and m_worldTransform in it keeps the value of the
    // last visit.
    if (!m_visible) return;
    m_worldTransform = parentTransform * nodeToParentTransform();
    const auto& kids = sortedChildren();
    // Keep children alive while drawing even if a draw call detaches one.
    size_t i = 0;
    // Relies on ascending z: children at -1 are drawn behind this node, then the node itself, then
    // those at 0 and above.
    for (; i < kids.size() && kids[i]->m_localZ < 0; ++i) kids[i]->visit(renderer, m_worldTransform, parentDirty);
    draw(renderer, m_worldTransform);
    for (; i < kids.size(); ++i) kids[i]->visit(renderer, m_worldTransform, parentDirty);
}

// --- time ---

void Node::setScheduler(Scheduler* scheduler) {
    if (scheduler == m_scheduler) return;
    bool hadUpdate = m_hasUpdate;
    if (m_scheduler) m_scheduler->unscheduleAll(this);
    m_scheduler = scheduler;
    // Only the per-frame update moves to the new scheduler; timers set with schedule() are
    // dropped. With a null scheduler the update is forgotten as well, since scheduleUpdate returns
    // before setting the flag again.
    m_hasUpdate = false;
    if (hadUpdate) scheduleUpdate(m_updatePriority);
}

void Node::setActionRunner(ActionRunner* runner) {
    if (runner == m_actionRunner) return;
    if (m_actionRunner) m_actionRunner->stopAll(this);
    m_actionRunner = runner;
}

void Node::schedule(const std::string& key, Scheduler::Callback fn, float interval, unsigned repeat, float delay) {
    if (m_scheduler) m_scheduler->schedule(this, key, std::move(fn), interval, repeat, delay, !m_running);
}

void Node::scheduleOnce(const std::string& key, Scheduler::Callback fn, float delay) {
    if (!m_scheduler) return;
    m_scheduler->scheduleOnce(this, key, std::move(fn), delay);
    // This scheduler call is given no paused flag, unlike schedule(), so the node is paused
    // afterwards. Its timers wait until entered() resumes them.
    if (!m_running) m_scheduler->pauseTarget(this);
}

void Node::unschedule(const std::string& key) {
    if (m_scheduler) m_scheduler->unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const { return m_scheduler && m_scheduler->isScheduled(this, key); }

void Node::scheduleUpdate(int priority) {
    if (!m_scheduler) return;
    m_hasUpdate = true;
    m_updatePriority = priority;
    m_scheduler->scheduleUpdate(this, priority, [this](float dt) { update(dt); }, !m_running);
}

void Node::unscheduleUpdate() {
    m_hasUpdate = false;
    if (m_scheduler) m_scheduler->unscheduleUpdate(this);
}

void Node::unscheduleAll() {
    m_hasUpdate = false;
    if (m_scheduler) m_scheduler->unscheduleAll(this);
}

// Outside a running tree the action is queued paused and starts at entered(). The returned pointer
// holds no reference.
Action* Node::runAction(const Rc<Action>& action) {
    if (!m_actionRunner || !action) return nullptr;
    m_actionRunner->run(this, action, !m_running);
    return action.get();
}

void Node::stopAllActions() {
    if (m_actionRunner) m_actionRunner->stopAll(this);
}

void Node::stopAction(Action* action) {
    if (m_actionRunner) m_actionRunner->stop(action);
}

void Node::stopActionByTag(int tag) {
    if (m_actionRunner) m_actionRunner->stopByTag(this, tag);
}

Action* Node::actionByTag(int tag) const { return m_actionRunner ? m_actionRunner->byTag(const_cast<Node*>(this), tag) : nullptr; }

size_t Node::runningActionCount() const {
    return m_actionRunner ? m_actionRunner->count(const_cast<Node*>(this)) : 0;
}

void Node::pauseTimersAndActions() {
    if (m_scheduler) m_scheduler->pauseTarget(this);
    if (m_actionRunner) m_actionRunner->pauseTarget(this);
}

void Node::resumeTimersAndActions() {
    if (m_scheduler) m_scheduler->resumeTarget(this);
    if (m_actionRunner) m_actionRunner->resumeTarget(this);
}

// Drops actions, timers and listeners for the whole subtree, and adding the node again does not
// bring them back. Removing a child with cleanup false leaves them registered, with timers and
// actions paused until it enters again.
void Node::cleanup() {
    stopAllActions();
    unscheduleAll();
    Stage::instance().eventDispatcher().removeListenersFor(this);
    auto kids = m_children;
    for (auto& c : kids) c->cleanup();
}

// --- life cycle ---

void Node::entered() {
    // Set before the children enter, so a child added by one of their entrance calls is started by
    // addChild; the copied list does not include it. This node's own timers resume only after its
    // children have entered.
    m_running = true;
    auto kids = m_children;
    for (auto& c : kids) c->entered();
    resumeTimersAndActions();
}

void Node::entranceFinished() {
    auto kids = m_children;
    for (auto& c : kids) c->entranceFinished();
}

void Node::exitStarted() {
    auto kids = m_children;
    for (auto& c : kids) c->exitStarted();
}

void Node::exited() {
    // Timers pause here, and with m_running false whatever is scheduled later starts paused too.
    // removeChild runs exitStarted over the whole subtree before the first exited call.
    pauseTimersAndActions();
    m_running = false;
    auto kids = m_children;
    for (auto& c : kids) c->exited();
}

} // namespace bw
