/*
 * Keeps per-target updates and keyed timers as heap entries and runs them from update(), first the
 * sorted updates, then the timers. Removal happens in two steps: an entry is marked at once, which
 * hides it from lookups and counts, and purgeRemoved() frees it when no update is running. That
 * lets call-backs schedule and unschedule freely while the loops hold raw entry pointers. The
 * function queue is separate, and it alone is guarded by a mutex.
 */
#include "platform/Scheduler.h"

#include <algorithm>
#include <iterator>

namespace bw {

namespace {
// A timer never fires more than this many times in one update, so a long stall cannot spiral.
constexpr int kMaxCatchUpFires = 8;
} // namespace

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    // A call-back's captures may own a target whose destructor unschedules here: empty the
    // containers first, then let the entries go.
    ++m_updating;
    // The index holds raw pointers into these entries, so it must be empty before they are freed;
    // otherwise a destructor that unschedules here would follow a dead pointer.
    auto updates = std::move(m_updates);
    auto timers = std::move(m_timers);
    m_updates.clear();
    m_timers.clear();
    m_timerIndex.clear();
    updates.clear();
    timers.clear();
}

void Scheduler::scheduleUpdate(const void* target, int priority, Callback fn, bool paused) {
    unscheduleUpdate(target);
    auto entry = std::make_unique<UpdateEntry>(UpdateEntry{target, priority, m_nextOrder++, std::move(fn)});
    // The new entry has the highest order so far, so it lands after its equals: adding priority 0
    // to 0, 0, 5 inserts at index 2.
    auto pos = std::upper_bound(m_updates.begin(), m_updates.end(), entry, [](const auto& a, const auto& b) {
        return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
    });
    m_updates.insert(pos, std::move(entry));
    // Pausing is per target, so this also holds the target's timers. Passing false does not resume
    // a target already paused.
    if (paused) pauseTarget(target);
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (auto& u : m_updates) {
        if (u->target == target && !u->removed) {
            u->removed = true;
            m_needsPurge = true;
        }
    }
    if (!m_updating) purgeRemoved();
}

Scheduler::TimerEntry* Scheduler::findTimer(const void* target, const std::string& key) const {
    auto [begin, end] = m_timerIndex.equal_range(target);
    for (auto it = begin; it != end; ++it) {
        if (!it->second->removed && it->second->key == key) return it->second;
    }
    return nullptr;
}

void Scheduler::schedule(const void* target, const std::string& key, Callback fn, float interval,
                         unsigned repeat, float delay, bool paused) {
    if (TimerEntry* existing = findTimer(target, key)) {
        // Marked only, and purged at the end, so the old call-back is freed once the new timer is
        // in place.
        existing->removed = true;
        m_needsPurge = true;
    }
    auto entry = std::make_unique<TimerEntry>();
    entry->target = target;
    entry->key = key;
    entry->fn = std::move(fn);
    entry->interval = std::max(0.0f, interval);
    entry->repeat = repeat;
    entry->delay = std::max(0.0f, delay);
    // Without a delay the first fire comes after one full interval, not at once.
    entry->started = entry->delay <= 0.0f;
    m_timerIndex.emplace(target, entry.get());
    m_timers.push_back(std::move(entry));
    if (paused) pauseTarget(target);
    if (!m_updating) purgeRemoved();
}

void Scheduler::scheduleOnce(const void* target, const std::string& key, Callback fn, float delay) {
    if (findTimer(target, key)) return;
    auto entry = std::make_unique<TimerEntry>();
    entry->target = target;
    entry->key = key;
    entry->fn = std::move(fn);
    // The delay is stored as the interval of an already started timer, so the normal firing paths
    // serve it. A delay of 0 fires in the next update that reaches it.
    entry->interval = std::max(0.0f, delay);
    entry->repeat = 0;
    entry->delay = 0;
    entry->started = true;
    entry->once = true;
    m_timerIndex.emplace(target, entry.get());
    m_timers.push_back(std::move(entry));
}

void Scheduler::unschedule(const void* target, const std::string& key) {
    if (TimerEntry* t = findTimer(target, key)) {
        t->removed = true;
        m_needsPurge = true;
        if (!m_updating) purgeRemoved();
    }
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const {
    return findTimer(target, key) != nullptr;
}

void Scheduler::unscheduleAll(const void* target) {
    auto [begin, end] = m_timerIndex.equal_range(target);
    for (auto it = begin; it != end; ++it) {
        if (!it->second->removed) {
            it->second->removed = true;
            m_needsPurge = true;
        }
    }
    // Its purge also frees the timers marked above, so it must follow the loop, whose index
    // iterators a purge would invalidate.
    unscheduleUpdate(target);
    m_paused.erase(target);
}

void Scheduler::pauseTarget(const void* target) { m_paused[target] = 1; }
void Scheduler::resumeTarget(const void* target) { m_paused.erase(target); }
bool Scheduler::isTargetPaused(const void* target) const { return m_paused.count(target) != 0; }

void Scheduler::update(float rawDt) {
    // At scale 0 updates and zero-interval timers still run, receiving 0.
    const float dt = rawDt * m_timeScale;
    ++m_updating;

    // Entries added during this update wait for the next one; index loops tolerate growth.
    const size_t updateCount = m_updates.size();
    for (size_t i = 0; i < updateCount && i < m_updates.size(); ++i) {
        UpdateEntry* u = m_updates[i].get();
        if (u->removed || isTargetPaused(u->target)) continue;
        Callback fn = u->fn;  // the callback may unschedule itself
        fn(dt);
    }

    const size_t timerCount = m_timers.size();
    for (size_t i = 0; i < timerCount && i < m_timers.size(); ++i) {
        TimerEntry* t = m_timers[i].get();
        // A paused timer gains no elapsed time, so it resumes where it stopped.
        if (t->removed || isTargetPaused(t->target)) continue;
        t->elapsed += dt;
        if (!t->started) {
            if (t->elapsed < t->delay) continue;
            // The overshoot counts towards the interval: delay 1, interval 0.5 and a step of 2.25
            // fire once here, then twice below, leaving 0.25.
            t->elapsed -= t->delay;
            t->started = true;
            Callback fn = t->fn;
            ++t->fired;
            // The first fire is not a repeat: repeat 2 gives three fires, the third being last.
            // Marking it removed before the call lets the call-back schedule the same key anew.
            bool last = t->repeat != kForever && t->fired > t->repeat;
            if (last) t->removed = true, m_needsPurge = true;
            fn(t->delay);
            if (last || t->removed) continue;
            // A zero-interval timer waits for the next update here, or it would fire twice in this
            // one.
            if (t->interval <= 0.0f) { t->elapsed = 0; continue; }
        }
        if (t->interval <= 0.0f) {
            Callback fn = t->fn;
            ++t->fired;
            bool last = t->repeat != kForever && t->fired > t->repeat;
            if (last) t->removed = true, m_needsPurge = true;
            fn(t->elapsed);
            t->elapsed = 0;
            continue;
        }
        for (int n = 0; n < kMaxCatchUpFires && !t->removed && t->elapsed >= t->interval; ++n) {
            t->elapsed -= t->interval;
            Callback fn = t->fn;
            ++t->fired;
            bool last = t->once || (t->repeat != kForever && t->fired > t->repeat);
            if (last) t->removed = true, m_needsPurge = true;
            fn(t->interval);
        }
        // With interval 0.5 and 6 seconds elapsed, eight fires use 4 and the other 2 are
        // discarded.
        if (t->elapsed >= t->interval) t->elapsed = 0;  // dropped catch-up fires
    }

    --m_updating;
    // In nested updates only the outermost may purge, as outer loops still hold entry pointers.
    if (!m_updating && m_needsPurge) purgeRemoved();
}

void Scheduler::purgeRemoved() {
    // Freeing an entry frees its call-back, whose captures may hold the last reference to a
    // target; that target's destructor may unschedule or schedule here again. So the removed
    // entries leave the containers first and are freed afterwards, with purging held off, and
    // whatever those destructors removed is purged in the next round.
    if (m_purging) return;
    m_purging = true;
    while (m_needsPurge) {
        // Cleared before anything is freed, so marks made by the destructors set it again and
        // cause another round.
        m_needsPurge = false;
        std::vector<std::unique_ptr<UpdateEntry>> deadUpdates;
        std::vector<std::unique_ptr<TimerEntry>> deadTimers;
        // Index entries go first, while the timers they point at still exist.
        for (auto it = m_timerIndex.begin(); it != m_timerIndex.end();) {
            if (it->second->removed) it = m_timerIndex.erase(it);
            else ++it;
        }
        // The stable partition keeps the survivors in running order.
        auto updateEnd = std::stable_partition(m_updates.begin(), m_updates.end(), [](const auto& u) { return !u->removed; });
        std::move(updateEnd, m_updates.end(), std::back_inserter(deadUpdates));
        m_updates.erase(updateEnd, m_updates.end());
        auto timerEnd = std::stable_partition(m_timers.begin(), m_timers.end(), [](const auto& t) { return !t->removed; });
        std::move(timerEnd, m_timers.end(), std::back_inserter(deadTimers));
        m_timers.erase(timerEnd, m_timers.end());
        ++m_updating;  // destructors below only mark; the loop purges what they marked
        deadUpdates.clear();
        deadTimers.clear();
        --m_updating;
    }
    m_purging = false;
}

void Scheduler::performInFrameThread(std::function<void()> fn) {
    std::lock_guard lock(m_queueMutex);
    m_queue.push_back(std::move(fn));
}

void Scheduler::runQueuedFunctions() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(m_queueMutex);
        // Swapping under the lock and running without it lets a function queue more work without
        // deadlock; that work waits for the next drain.
        work.swap(m_queue);
    }
    for (auto& fn : work) fn();
}

size_t Scheduler::updateCount() const {
    return std::count_if(m_updates.begin(), m_updates.end(), [](const auto& u) { return !u->removed; });
}

size_t Scheduler::timerCount() const {
    return std::count_if(m_timers.begin(), m_timers.end(), [](const auto& t) { return !t->removed; });
}

} // namespace bw
