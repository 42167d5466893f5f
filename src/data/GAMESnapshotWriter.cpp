/*
 * Hands snapshots from the calling thread to one worker through a single waiting place guarded by
 * m_mutex. write() fills that place, run() empties it and writes the file with the mutex released,
 * and cancel() and finish() sleep on the same condition variable until the worker reports back.
 */
#include "data/GAMESnapshotWriter.h"

#include "platform/BrowserStorage.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Plist.h"

GAMESnapshotWriter::~GAMESnapshotWriter() {
    {
        std::unique_lock lock(m_mutex);
        // Set under the mutex so the worker cannot miss it between testing its condition and going
        // to sleep.
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void GAMESnapshotWriter::write(std::string path, bw::VariantMap snapshot) {
    if (!bw::BrowserStorage::hasThreads) {
        // No thread to hand it to: written here, as before.
        const bw::Files plain;
        const bool ok = bw::Plist::writeFile(plain, path, bw::Variant(std::move(snapshot)));
        if (!ok) BW_LOG_ERROR("could not write %s; the battle can be continued only until the game ends", path.c_str());
        std::unique_lock lock(m_mutex);
        m_lastOk = ok;
        if (!ok) ++m_failures;
        return;
    }
    {
        std::unique_lock lock(m_mutex);
        m_waiting = Job{std::move(path), std::move(snapshot)};
        // A new worker blocks on m_mutex in run() until this scope ends, so it finds the job
        // already in place.
        if (!m_thread.joinable()) m_thread = std::thread([this] { run(); });
    }
    m_changed.notify_all();
}

void GAMESnapshotWriter::cancel() {
    std::unique_lock lock(m_mutex);
    m_waiting.reset();
    m_changed.wait(lock, [this] { return !m_busy; });
}

bool GAMESnapshotWriter::finish() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_busy && !m_waiting; });
    return m_lastOk;
}

int GAMESnapshotWriter::failures() const {
    std::unique_lock lock(m_mutex);
    return m_failures;
}

void GAMESnapshotWriter::run() {
    std::unique_lock lock(m_mutex);
    while (true) {
        m_changed.wait(lock, [this] { return m_stop || m_waiting; });
        // Stopping still writes what waits: the last save of a session must reach the disk.
        if (!m_waiting) return;
        Job job = std::move(*m_waiting);
        m_waiting.reset();
        // Set before unlocking: m_waiting is already empty, so without this flag cancel() and
        // finish() would return while the file is still being written.
        m_busy = true;
        lock.unlock();
        const bw::Files plain;
        const bool ok = bw::Plist::writeFile(plain, job.path, bw::Variant(std::move(job.snapshot)));
        if (!ok) BW_LOG_ERROR("could not write %s; the battle can be continued only until the game ends", job.path.c_str());
        lock.lock();
        m_busy = false;
        m_lastOk = ok;
        if (!ok) ++m_failures;
        m_changed.notify_all();
    }
}
