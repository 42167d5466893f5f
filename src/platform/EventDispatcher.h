// EventDispatcher: delivers touches, keys and custom events to listeners in a fixed order:
// fixed priorities below zero (lowest first), then scene-graph listeners (top-most drawn node
// first; several on one node in registration order), then fixed priorities above zero. A claimed,
// swallowed touch reaches no later listener. Listeners added during a dispatch (a removed one
// added again included) miss that event; removed ones are skipped at once. Listeners may add,
// remove and destroy listeners, nodes and touches from inside any call-back. While disabled,
// nothing is delivered.
#pragma once

#include <functional>
#include <map>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/EventListener.h"
#include "platform/InputTypes.h"
#include "platform/Touch.h"

namespace bw {

class Node;

class EventDispatcher {
public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Delivered while `node` is on the running scene; removed when the node is cleaned up.
    void addListener(const Rc<EventListener>& listener, Node* node);
    // priority must not be 0. An owner node ties the listener's life (and delivery) to that node.
    void addListenerWithFixedPriority(const Rc<EventListener>& listener, int priority, Node* owner = nullptr);
    // Convenience: a fixed-priority (1) custom listener.
    Rc<EventListener> addCustomListener(const std::string& name, std::function<void(class CustomEvent&)> fn,
                                        Node* owner = nullptr);
    void removeListener(EventListener* listener);
    void removeListenersFor(Node* node);
    void removeCustomListeners(const std::string& name);
    void removeAllListeners();
    size_t listenerCount() const;

    void setEnabled(bool on) { m_enabled = on; }
    // Touches and keys are off while switched off or while anyone holds input back; custom
    // events are delivered either way.
    bool isEnabled() const { return m_enabled && m_holds.empty(); }
    // Holds delivery off for an owner (a popup's panel moving) until that owner releases it;
    // holding twice is holding once. Owners release in their exit and destructor, so a hold
    // cannot outlive the node that took it.
    void holdInput(const void* owner);
    void releaseInput(const void* owner);
    bool isHolding(const void* owner) const;

    // Where scene-graph order comes from (the stage sets this to its drawn root).
    void setSceneRootProvider(std::function<Node*()> provider) { m_rootProvider = std::move(provider); }

    void dispatchTouches(TouchPhase phase, const std::vector<TouchPoint>& points);
    void dispatchKey(KeyCode key, bool pressed);
    void dispatchCustomEvent(const std::string& name, void* userData = nullptr);
    // Hears the name of every custom event posted, delivered or not (tracing, the simulator's
    // counts); an empty function removes it.
    void setCustomEventObserver(std::function<void(const std::string& name)> fn) { m_customObserver = std::move(fn); }

    // Touches currently down (by id).
    const std::map<int, Touch>& activeTouches() const { return m_touches; }
    // Ends every active touch with a cancel (used when a scene changes under a finger).
    void cancelAllTouches();

private:
    std::vector<Rc<EventListener>> orderedListeners(EventListener::Kind kind, const std::string* customName);
    bool isDeliverable(const EventListener& l) const;

    // Takes the listeners matching `drop` out of the list and returns them, so the caller lets
    // them go only after the list is whole again (a listener's captures may own nodes whose
    // clean-up removes more listeners).
    template <typename Pred>
    std::vector<Rc<EventListener>> takeOut(Pred drop);

    std::vector<Rc<EventListener>> m_listeners;
    std::vector<const void*> m_holds;
    std::map<int, Touch> m_touches;
    std::function<Node*()> m_rootProvider;
    std::function<void(const std::string&)> m_customObserver;
    uint64_t m_nextOrder = 0;
    uint64_t m_dispatchFloor = UINT64_MAX;  // listeners at or past it joined during the dispatch
    bool m_enabled = true;
};

} // namespace bw
