#include "platform/ActionRunner.h"

#include <algorithm>
#include <memory>

#include "platform/Node.h"

namespace bw {

ActionRunner::~ActionRunner() {
    // Targets are released without stopping: the runner is going away with the clock it belongs to.
    // Releasing them may run destructors that call back in; they find the runner empty.
    ++m_updating;
    auto entries = std::move(m_entries);
    m_entries.clear();
    m_index.clear();
    entries.clear();
}

ActionRunner::Entry* ActionRunner::find(Node* target) const {
    auto it = m_index.find(target);
    return it == m_index.end() ? nullptr : it->second;
}

void ActionRunner::run(Node* target, const Rc<Action>& action, bool paused) {
    if (!target || !action) return;
    Entry* e = find(target);
    if (!e) {
        m_entries.push_back(std::make_unique<Entry>());
        e = m_entries.back().get();
        e->slot = m_entries.size() - 1;
        e->target = target;
        e->paused = paused;
        m_index[target] = e;
    }
    e->actions.push_back(action);
    action->startWithTarget(target);
}

// Stopping or releasing an action can run arbitrary code (a call-back's captures dying, a node's
// destructor) that calls back into the runner. Every change below holds purging off while it
// walks the lists, takes actions out of them before stopping them, and lets them go last.
void ActionRunner::stopAll(Node* target) {
    Entry* e = find(target);
    if (!e) return;
    ++m_updating;
    std::vector<Rc<Action>> taken;
    taken.swap(e->actions);
    markChanged(e);
    for (auto& a : taken)
        if (a && a->target()) a->stop();
    taken.clear();
    --m_updating;
    if (!m_updating) purge();
}

void ActionRunner::stop(Action* action) {
    if (!action) return;
    Rc<Action> taken;
    Entry* owner = action->target() ? find(action->target()) : nullptr;
    auto take = [&](Entry* e) {
        for (auto& a : e->actions) {
            if (a.get() == action) {
                taken = std::move(a);
                owner = e;
                return true;
            }
        }
        return false;
    };
    if (!owner || !take(owner)) {
        for (auto& e : m_entries)
            if (e && take(e.get())) break;
    }
    if (!taken) return;
    ++m_updating;
    markChanged(owner);
    taken->stop();
    taken.reset();
    --m_updating;
    if (!m_updating) purge();
}

void ActionRunner::stopByTag(Node* target, int tag) {
    Entry* e = find(target);
    if (!e) return;
    Rc<Action> taken;
    for (auto& a : e->actions) {
        if (a && a->tag() == tag) {
            taken = std::move(a);
            break;
        }
    }
    if (!taken) return;
    ++m_updating;
    markChanged(e);
    taken->stop();
    taken.reset();
    --m_updating;
    if (!m_updating) purge();
}

Action* ActionRunner::byTag(Node* target, int tag) const {
    Entry* e = find(target);
    if (!e) return nullptr;
    for (const auto& a : e->actions) {
        if (a && a->tag() == tag) return a.get();
    }
    return nullptr;
}

size_t ActionRunner::count(Node* target) const {
    Entry* e = find(target);
    if (!e) return 0;
    return std::count_if(e->actions.begin(), e->actions.end(), [](const auto& a) { return bool(a); });
}

size_t ActionRunner::totalCount() const {
    size_t n = 0;
    for (const auto& e : m_entries)
        if (e) n += std::count_if(e->actions.begin(), e->actions.end(), [](const auto& a) { return bool(a); });
    return n;
}

void ActionRunner::pauseTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void ActionRunner::resumeTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

bool ActionRunner::isPaused(Node* target) const {
    Entry* e = find(target);
    return e && e->paused;
}

void ActionRunner::update(float dt) {
    ++m_updating;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        prefetchAhead(i);
        Entry* e = m_entries[i].get();
        if (!e || e->paused) continue;
        for (size_t j = 0; j < e->actions.size(); ++j) {
            Rc<Action> a = e->actions[j];
            if (!a) continue;
            a->step(dt);
            if (j < e->actions.size() && e->actions[j] == a && a->isDone()) {
                e->actions[j].reset();
                a->stop();
                markChanged(e);
            }
        }
        if (std::none_of(e->actions.begin(), e->actions.end(), [](const auto& x) { return bool(x); }))
            markChanged(e);
    }
    --m_updating;
    if (!m_updating && !m_changed.empty()) purge();
}

void ActionRunner::prefetchAhead(size_t i) const {
    // A battle runs thousands of entries, each a separate allocation holding separately allocated
    // actions: walking them is a chain of cache misses. Fetch the entry a few places ahead, and
    // the first action of a nearer one (whose entry was fetched earlier) unless it is paused,
    // while this one steps.
    constexpr size_t kEntryAhead = 8, kActionAhead = 4;
    const size_t n = m_entries.size();
    if (i + kEntryAhead < n)
        if (const Entry* ahead = m_entries[i + kEntryAhead].get()) __builtin_prefetch(ahead);
    if (i + kActionAhead < n)
        if (const Entry* ahead = m_entries[i + kActionAhead].get(); ahead && !ahead->paused && !ahead->actions.empty())
            if (const Action* a = ahead->actions.front().get()) {
                __builtin_prefetch(a);
                __builtin_prefetch(reinterpret_cast<const char*>(a) + 64);
            }
}

void ActionRunner::markChanged(Entry* e) {
    if (!e || e->queued) return;
    e->queued = true;
    m_changed.push_back(e);
}

void ActionRunner::purge() {
    // Releasing a target can destroy it, whose destructor may call back into the runner; take the
    // dead entries out first, then let them go with purging held off, and repeat for whatever
    // those destructors stopped.
    if (m_purging) return;
    m_purging = true;
    while (!m_changed.empty()) {
        m_tidying.swap(m_changed);
        std::vector<std::unique_ptr<Entry>> dead;
        for (Entry* e : m_tidying) {
            e->queued = false;
            e->actions.erase(std::remove_if(e->actions.begin(), e->actions.end(), [](const auto& a) { return !a; }),
                             e->actions.end());
            if (e->actions.empty()) {
                m_index.erase(e->target.get());
                dead.push_back(std::move(m_entries[e->slot]));
                ++m_holes;
            }
        }
        m_tidying.clear();
        ++m_updating;
        dead.clear();
        --m_updating;
    }
    if (m_holes > 64 && m_holes * 4 > m_entries.size()) {
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [](const auto& e) { return !e; }),
                        m_entries.end());
        for (size_t i = 0; i < m_entries.size(); ++i) m_entries[i]->slot = i;
        m_holes = 0;
    }
    m_purging = false;
}

} // namespace bw
