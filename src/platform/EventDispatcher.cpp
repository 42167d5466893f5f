/*
 * Keeps one flat list of registered listeners and delivers touches, keys and named events to them
 * synchronously. A dispatch walks an ordered snapshot of counted references: negative priorities,
 * then scene-graph listeners from the front node to the back one, then positive priorities.
 * Call-backs may therefore add or remove listeners midway; the registration flag and a floor on
 * registration numbers decide who still takes part. Touches carry state between calls: a record
 * per finger in m_touches, and in each one-by-one listener the ids it claimed when they began.
 */
#include "platform/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "platform/CustomEventListener.h"
#include "platform/KeyboardListener.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/TouchAllAtOnceListener.h"
#include "platform/TouchOneByOneListener.h"

namespace bw {

namespace {

// Drawing order index of every node below root (children with negative z, node, the rest).
void collectDrawOrder(Node* node, std::unordered_map<const Node*, int>& order, int& next) {
    // Numbers nodes in the order they are drawn, so a higher number lies further in front. With
    // children at z -1, 0 and 2 and no grandchildren, the first gets 0, the node itself 1 and the
    // others 2 and 3. It relies on sortedChildren() putting negative z first.
    if (!node) return;
    const auto& kids = node->sortedChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i) collectDrawOrder(kids[i].get(), order, next);
    order[node] = next++;
    for (; i < kids.size(); ++i) collectDrawOrder(kids[i].get(), order, next);
}

} // namespace

EventDispatcher::~EventDispatcher() { removeAllListeners(); }

template <typename Pred>
std::vector<Rc<EventListener>> EventDispatcher::takeOut(Pred drop) {
    // The dropped listeners move into a vector of their own, and the caller lets them go only
    // after m_listeners is consistent again. Releasing the last reference can run a destructor
    // that calls back into this class. The stable partition leaves the remaining listeners in
    // registration order.
    auto keep = std::stable_partition(m_listeners.begin(), m_listeners.end(), [&](const auto& l) { return !drop(*l); });
    std::vector<Rc<EventListener>> out(std::make_move_iterator(keep), std::make_move_iterator(m_listeners.end()));
    m_listeners.erase(keep, m_listeners.end());
    // A dispatch in progress may still hold these in its snapshot; the cleared flag makes it pass
    // over them.
    for (auto& l : out) l->m_registered = false;
    return out;
}

void EventDispatcher::addListener(const Rc<EventListener>& listener, Node* node) {
    // A listener is registered at most once; adding it again leaves its first node and priority as
    // they are.
    if (!listener || !node || listener->m_registered) return;
    listener->m_node = node;
    listener->m_fixedPriority = 0;
    listener->m_registered = true;
    // The number breaks ties in the ordering and also tells a running dispatch which listeners are
    // newer than itself.
    listener->m_order = m_nextOrder++;
    m_listeners.push_back(listener);
}

void EventDispatcher::addListenerWithFixedPriority(const Rc<EventListener>& listener, int priority, Node* owner) {
    if (!listener || listener->m_registered) return;
    // Zero is what marks a scene-graph listener in orderedListeners, so it would be sorted by its
    // node instead of by priority.
    if (priority == 0) {
        BW_LOG_WARN("fixed priority 0 is reserved for scene-graph listeners; using 1");
        priority = 1;
    }
    // The owner may be null. If given, the listener is silent while that node is not running, and
    // removeListenersFor takes it out along with the node's other listeners.
    listener->m_node = owner;
    listener->m_fixedPriority = priority;
    listener->m_registered = true;
    listener->m_order = m_nextOrder++;
    m_listeners.push_back(listener);
}

Rc<EventListener> EventDispatcher::addCustomListener(const std::string& name, std::function<void(CustomEvent&)> fn,
                                                    Node* owner) {
    Rc<EventListener> l = CustomEventListener::create(name, std::move(fn));
    addListenerWithFixedPriority(l, 1, owner);
    return l;
}

void EventDispatcher::removeListener(EventListener* listener) {
    if (!listener) return;
    auto gone = takeOut([listener](const EventListener& l) { return &l == listener; });
}

void EventDispatcher::removeListenersFor(Node* node) {
    if (!node) return;
    auto gone = takeOut([node](const EventListener& l) { return l.m_node == node; });
}

void EventDispatcher::removeCustomListeners(const std::string& name) {
    auto gone = takeOut([&](const EventListener& l) {
        return l.kind() == EventListener::Kind::Custom && static_cast<const CustomEventListener&>(l).eventName() == name;
    });
}

void EventDispatcher::removeAllListeners() {
    // Repeated: letting one batch go may register new listeners (a destructor adding one); a
    // chain of destructors that keeps adding is cut off rather than looping for ever.
    for (int round = 0; round < 16 && !m_listeners.empty(); ++round) {
        // The batch is destroyed at the end of each round, so whatever its destructors register is
        // already in m_listeners when the loop condition is tested again.
        auto gone = takeOut([](const EventListener&) { return true; });
    }
    if (!m_listeners.empty()) {
        BW_LOG_WARN("events: listeners kept adding listeners while all were removed; %zu left registered",
                    m_listeners.size());
    }
}

void EventDispatcher::holdInput(const void* owner) {
    // An owner is listed once however often it asks, so holds do not nest and a single release
    // ends its hold.
    if (owner && !isHolding(owner)) m_holds.push_back(owner);
}

void EventDispatcher::releaseInput(const void* owner) {
    m_holds.erase(std::remove(m_holds.begin(), m_holds.end(), owner), m_holds.end());
}

bool EventDispatcher::isHolding(const void* owner) const {
    return std::find(m_holds.begin(), m_holds.end(), owner) != m_holds.end();
}

size_t EventDispatcher::listenerCount() const { return m_listeners.size(); }

bool EventDispatcher::isDeliverable(const EventListener& l) const {
    if (!l.m_registered || !l.isEnabled()) return false;
    // If m_nextOrder is 7 when a dispatch starts, the floor is 7: a listener numbered 6 takes
    // part, while one added by a call-back gets 7 and waits for the next dispatch.
    if (l.m_order >= m_dispatchFloor) return false;  // registered during this dispatch
    if (l.m_node && !l.m_node->isRunning()) return false;
    return true;
}

std::vector<Rc<EventListener>> EventDispatcher::orderedListeners(EventListener::Kind kind,
                                                                 const std::string* customName) {
    std::vector<Rc<EventListener>> negative, graph, positive;
    for (const auto& l : m_listeners) {
        if (l->kind() != kind) continue;
        // The cast is valid only for custom listeners, so a name may be passed only together with
        // Kind::Custom.
        if (customName && static_cast<CustomEventListener*>(l.get())->eventName() != *customName) continue;
        if (l->m_fixedPriority < 0) negative.push_back(l);
        else if (l->m_fixedPriority > 0) positive.push_back(l);
        else graph.push_back(l);
    }
    auto byPriority = [](const auto& a, const auto& b) {
        return a->m_fixedPriority != b->m_fixedPriority ? a->m_fixedPriority < b->m_fixedPriority
                                                        : a->m_order < b->m_order;
    };
    std::stable_sort(negative.begin(), negative.end(), byPriority);
    std::stable_sort(positive.begin(), positive.end(), byPriority);
    // The whole node tree is walked for this order, so that is done only when a scene-graph
    // listener of this kind exists.
    if (!graph.empty()) {
        std::unordered_map<const Node*, int> order;
        int next = 0;
        if (m_rootProvider) collectDrawOrder(m_rootProvider(), order, next);
        auto rank = [&](const Node* n) {
            auto it = order.find(n);
            // Nodes that are not below the root rank behind all those that are.
            return it == order.end() ? -1 : it->second;
        };
        std::stable_sort(graph.begin(), graph.end(), [&](const auto& a, const auto& b) {
            int ra = rank(a->m_node), rb = rank(b->m_node);
            // Higher draw numbers come first, so the node in front is asked before the ones it
            // covers; listeners on the same node go in registration order.
            return ra != rb ? ra > rb : a->m_order < b->m_order;
        });
    }
    std::vector<Rc<EventListener>> all;
    all.reserve(negative.size() + graph.size() + positive.size());
    all.insert(all.end(), negative.begin(), negative.end());
    all.insert(all.end(), graph.begin(), graph.end());
    all.insert(all.end(), positive.begin(), positive.end());
    return all;
}

namespace {
// Marks the listeners registered from here on as too late for the dispatch in progress.
struct DispatchFloor {
    // Dispatches can nest, so the previous floor is saved and put back. An inner dispatch started
    // by a call-back does see listeners which that call-back has just added, while the outer one
    // goes on ignoring them.
    uint64_t& floor;
    uint64_t saved;
    DispatchFloor(uint64_t& f, uint64_t next) : floor(f), saved(f) { floor = next; }
    ~DispatchFloor() { floor = saved; }
};
} // namespace

void EventDispatcher::dispatchTouches(TouchPhase phase, const std::vector<TouchPoint>& points) {
    if (points.empty()) return;
    // Keep the touch records current even while disabled, so a release after re-enabling is sane.
    // Listeners get copies: a call-back may cancel or end touches, which drops their records.
    std::vector<Touch> copies;
    copies.reserve(points.size());
    for (const auto& p : points) {
        if (phase == TouchPhase::Began) {
            // A begin with an id that is still recorded starts that record afresh, with all three
            // locations equal.
            Touch& t = m_touches[p.id];
            t.id = p.id;
            t.location = t.previousLocation = t.startLocation = p.location;
            copies.push_back(t);
        } else {
            auto it = m_touches.find(p.id);
            if (it == m_touches.end()) continue;  // a move or end without a begin
            it->second.previousLocation = it->second.location;
            it->second.location = p.location;
            copies.push_back(it->second);
        }
    }
    // The records go before any listener runs, so a call-back that cancels all touches does not
    // cancel the ones already ending here.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        for (const auto& p : points) m_touches.erase(p.id);
    }
    std::vector<Touch*> touches;
    for (auto& t : copies) touches.push_back(&t);

    if (isEnabled() && !touches.empty()) {
        DispatchFloor floor(m_dispatchFloor, m_nextOrder);
        // One event serves the whole batch: stopping it during one touch also ends delivery of the
        // touches after it and of the all-at-once pass.
        Event event;
        std::vector<bool> swallowed(touches.size(), false);
        auto oneByOne = orderedListeners(EventListener::Kind::TouchOneByOne, nullptr);
        // Began and moved touches may be cancelled by a call-back mid-way; they go no further.
        const bool ending = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
        auto live = [&](const Touch& t) { return ending || m_touches.count(t.id) != 0; };
        for (size_t i = 0; i < touches.size() && !event.isStopped(); ++i) {
            Touch& t = *touches[i];
            if (!live(t)) {
                swallowed[i] = true;
                continue;
            }
            for (const auto& base : oneByOne) {
                auto* l = static_cast<TouchOneByOneListener*>(base.get());
                // Only registration is checked for later phases at this point, because a listener
                // that is disabled or whose node is paused must still give up its claim below.
                if (!l->m_registered) continue;
                if (phase == TouchPhase::Began && !isDeliverable(*l)) continue;
                bool claimed = false;
                if (phase == TouchPhase::Began) {
                    if (l->onBegan && l->onBegan(t, event)) {
                        claimed = true;
                        // A cancel sent from inside onBegan could not reach this listener, which
                        // had no claim yet, so it is told directly and no claim is stored.
                        if (live(t)) l->m_claimed.push_back(t.id);
                        else if (l->onCancelled) l->onCancelled(t, event);  // cancelled under its own began
                    }
                } else {
                    auto it = std::find(l->m_claimed.begin(), l->m_claimed.end(), t.id);
                    if (it == l->m_claimed.end()) continue;
                    claimed = true;
                    // Erased before the call-back runs, since that may dispatch again and change
                    // m_claimed, leaving the iterator invalid. A move keeps the claim.
                    if (phase != TouchPhase::Moved) l->m_claimed.erase(it);
                    if (isDeliverable(*l)) {
                        if (phase == TouchPhase::Moved && l->onMoved) l->onMoved(t, event);
                        else if (phase == TouchPhase::Ended && l->onEnded) l->onEnded(t, event);
                        else if (phase == TouchPhase::Cancelled && l->onCancelled) l->onCancelled(t, event);
                    }
                }
                // Without the swallow flag a claim does not end the search, so several listeners
                // can follow the same touch.
                if (claimed && l->m_swallow) {
                    swallowed[i] = true;
                    break;
                }
                if (event.isStopped()) break;
                if (!live(t)) {
                    swallowed[i] = true;
                    break;
                }
            }
        }

        if (!event.isStopped()) {
            std::vector<Touch*> rest;
            // What nobody swallowed goes out as one group: of three touches with the second
            // swallowed, each all-at-once listener gets the first and third in a single call.
            for (size_t i = 0; i < touches.size(); ++i)
                if (!swallowed[i]) rest.push_back(touches[i]);
            if (!rest.empty()) {
                for (const auto& base : orderedListeners(EventListener::Kind::TouchAllAtOnce, nullptr)) {
                    auto* l = static_cast<TouchAllAtOnceListener*>(base.get());
                    if (!isDeliverable(*l)) continue;
                    const auto& fn = phase == TouchPhase::Began   ? l->onBegan
                                     : phase == TouchPhase::Moved ? l->onMoved
                                     : phase == TouchPhase::Ended ? l->onEnded
                                                                  : l->onCancelled;
                    if (fn) fn(rest, event);
                    if (event.isStopped()) break;
                }
            }
        }
    }

}

void EventDispatcher::cancelAllTouches() {
    // The points are collected first because the dispatch erases from m_touches. Each touch is
    // cancelled at its last known location, and its record goes even while the dispatcher is
    // disabled.
    std::vector<TouchPoint> points;
    for (const auto& [id, t] : m_touches) points.push_back({id, t.location});
    if (!points.empty()) dispatchTouches(TouchPhase::Cancelled, points);
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    if (!isEnabled()) return;
    DispatchFloor floor(m_dispatchFloor, m_nextOrder);
    Event event;
    for (const auto& base : orderedListeners(EventListener::Kind::Keyboard, nullptr)) {
        auto* l = static_cast<KeyboardListener*>(base.get());
        if (!isDeliverable(*l)) continue;
        const auto& fn = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (fn) fn(key, event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
    // The observer hears each name before delivery, even when no listener matches it.
    if (m_customObserver) m_customObserver(name);
    // Custom events are the game's own messages, not input: a hold or the switch keeps the
    // player's touches and keys out, but a kill's gold or a lesson's end posted meanwhile must
    // still arrive, or it is lost for good.
    DispatchFloor floor(m_dispatchFloor, m_nextOrder);
    CustomEvent event(name, userData);
    for (const auto& base : orderedListeners(EventListener::Kind::Custom, &name)) {
        auto* l = static_cast<CustomEventListener*>(base.get());
        if (!isDeliverable(*l)) continue;
        // A handler may post another event; that one is delivered completely before this loop
        // continues.
        if (l->onEvent) l->onEvent(event);
        if (event.isStopped()) break;
    }
}

} // namespace bw
