// GAMESnapshotWriter: writes battle snapshots on a thread of its own, so a battle's autosave and
// the pause menu's save never wait for the disk on the frame thread. Writes go through
// Plist::writeFile (a temporary file, synced, renamed over the old one), so a killed game still
// leaves the old snapshot or the new one whole. Only the newest waiting snapshot matters: a write
// queued while another waits replaces it. The thread starts with the first write; the destructor
// finishes what is queued. A build without threads (the browser's) writes at once.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/Variant.h"

class GAMESnapshotWriter {
public:
    GAMESnapshotWriter() = default;
    ~GAMESnapshotWriter();
    GAMESnapshotWriter(const GAMESnapshotWriter&) = delete;
    GAMESnapshotWriter& operator=(const GAMESnapshotWriter&) = delete;

    // Queues the snapshot for the file at `path` (absolute: the thread needs no Files of the game's).
    void write(std::string path, bw::VariantMap snapshot);
    // Drops a write still waiting and waits for the one in hand: nothing lands after this.
    void cancel();
    // Waits until every queued write is on disk; false when the last one failed.
    bool finish();
    // Writes that failed so far (each also logs a line).
    int failures() const;

private:
    struct Job {
        std::string path;
        bw::VariantMap snapshot;
    };
    void run();

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<Job> m_waiting;
    bool m_busy = false;  // a write is in hand
    bool m_stop = false;
    bool m_lastOk = true;
    int m_failures = 0;
    std::thread m_thread;
};
