// EventListener: the base of every listener the EventDispatcher delivers to. A listener is either
// attached to a scene-graph node (delivered top-most drawn node first, only while the node is on
// the running scene) or has a fixed non-zero priority (below zero before the scene graph, above
// zero after it), optionally owned by a node whose clean-up removes it.
#pragma once

#include <cstdint>

#include "platform/RefCounted.h"

namespace bw {

class Node;

class EventListener : public RefCounted {
public:
    enum class Kind { TouchOneByOne, TouchAllAtOnce, Keyboard, Custom };

    explicit EventListener(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }

    // Set by the dispatcher.
    Node* node() const { return m_node; }
    int fixedPriority() const { return m_fixedPriority; }
    bool isRegistered() const { return m_registered; }
    uint64_t registrationOrder() const { return m_order; }

private:
    friend class EventDispatcher;
    Kind m_kind;
    bool m_enabled = true;
    bool m_registered = false;
    Node* m_node = nullptr;
    int m_fixedPriority = 0;
    uint64_t m_order = 0;
};

} // namespace bw
