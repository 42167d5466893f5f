// ActionRunner: steps the running actions of many nodes each frame. The engine owns one for the
// interface; the game clock owns another, so battle animations freeze and speed up with the battle.
// Actions may stop themselves, others or their node during a step; removal is deferred safely.
// Only the targets whose actions changed are tidied, so a stop costs the same with ten targets
// running as with ten thousand.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/Action.h"

namespace bw {

class Node;

class ActionRunner {
public:
    ActionRunner() = default;
    ~ActionRunner();
    ActionRunner(const ActionRunner&) = delete;
    ActionRunner& operator=(const ActionRunner&) = delete;

    // Starts the action on the target. The runner keeps the target alive while actions run on it.
    void run(Node* target, const Rc<Action>& action, bool paused = false);
    void stopAll(Node* target);
    void stop(Action* action);
    void stopByTag(Node* target, int tag);
    Action* byTag(Node* target, int tag) const;
    size_t count(Node* target) const;
    size_t totalCount() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isPaused(Node* target) const;

    void update(float dt);

private:
    struct Entry {
        Rc<Node> target;
        std::vector<Rc<Action>> actions;
        bool paused = false;
        bool queued = false;  // on the list of entries to tidy
        size_t slot = 0;      // its place in m_entries
    };

    Entry* find(Node* target) const;
    void prefetchAhead(size_t i) const;
    // An action of the entry was stopped or finished: tidy it at the next purge.
    void markChanged(Entry* e);
    void purge();

    // In start order (the order actions step in); a finished target leaves a hole that is closed
    // once holes are a good part of the list.
    std::vector<std::unique_ptr<Entry>> m_entries;
    std::unordered_map<Node*, Entry*> m_index;
    std::vector<Entry*> m_changed;
    std::vector<Entry*> m_tidying;  // scratch of purge
    size_t m_holes = 0;
    int m_updating = 0;  // above zero, removals are only marked
    bool m_purging = false;
};

} // namespace bw
