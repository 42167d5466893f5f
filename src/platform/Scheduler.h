// Scheduler: per-frame updates by priority, keyed timers and one-shot tasks, paused per target,
// with a time scale. The engine owns one for the interface; the game owns another as its battle
// clock. The interface scheduler also carries the thread-safe queue of work for the frame thread.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace bw {

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned kForever = UINT_MAX;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Per-frame update of a target; lower priorities run first, equal ones in registration order.
    // Registering a target again replaces its update.
    void scheduleUpdate(const void* target, int priority, Callback fn, bool paused = false);
    void unscheduleUpdate(const void* target);

    // Keyed timer: fires every `interval` seconds (every frame when 0) after `delay`, `repeat` more
    // times after the first (kForever for no end). Scheduling an existing key replaces it.
    void schedule(const void* target, const std::string& key, Callback fn, float interval,
                  unsigned repeat = kForever, float delay = 0.0f, bool paused = false);
    // One-shot task: runs once after `delay`; while one with the same key is pending, this adds nothing.
    void scheduleOnce(const void* target, const std::string& key, Callback fn, float delay);
    void unschedule(const void* target, const std::string& key);
    bool isScheduled(const void* target, const std::string& key) const;
    // Removes the target's update and every timer of it.
    void unscheduleAll(const void* target);

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    void setTimeScale(float scale) { m_timeScale = scale; }
    float timeScale() const { return m_timeScale; }

    // Advances by dt * time scale: updates in priority order, then timers in registration order.
    void update(float dt);

    // Thread-safe: queue work for the frame thread; drained by runQueuedFunctions() each frame.
    void performInFrameThread(std::function<void()> fn);
    void runQueuedFunctions();

    size_t updateCount() const;
    size_t timerCount() const;

private:
    struct UpdateEntry {
        const void* target;
        int priority;
        uint64_t order;
        Callback fn;
        bool removed = false;
    };
    struct TimerEntry {
        const void* target;
        std::string key;
        Callback fn;
        float interval;
        unsigned repeat;
        float delay;
        float elapsed = 0;
        unsigned fired = 0;
        bool started = false;  // delay passed
        bool removed = false;
        bool once = false;
    };

    TimerEntry* findTimer(const void* target, const std::string& key) const;
    void purgeRemoved();

    std::vector<std::unique_ptr<UpdateEntry>> m_updates;      // sorted by (priority, order)
    std::vector<std::unique_ptr<TimerEntry>> m_timers;        // registration order
    std::unordered_multimap<const void*, TimerEntry*> m_timerIndex;  // live timers by target
    std::unordered_map<const void*, int> m_paused;            // target -> 1 when paused
    float m_timeScale = 1.0f;
    uint64_t m_nextOrder = 0;
    int m_updating = 0;  // above zero, removals are only marked
    bool m_needsPurge = false;
    bool m_purging = false;

    mutable std::mutex m_queueMutex;
    std::vector<std::function<void()>> m_queue;
};

} // namespace bw
