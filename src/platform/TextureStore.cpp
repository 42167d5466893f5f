/*
 * Textures live in a map keyed by resolved path, and each asynchronous request moves through
 * queues towards it. loadAsync() adds a job to m_jobs, a worker or decodeOnThisThread() puts the
 * result in m_finished, and pump() moves it to m_finishedLocal, uploads and caches it, then runs
 * the call-backs through m_ready. m_mutex covers what the workers share; the cache, the waiting
 * lists and the half-uploaded picture have no lock, so they belong to the frame thread. load() may
 * overtake a queued decode, and pump() then delivers the cached texture instead.
 */
#include "platform/TextureStore.h"

#include "platform/BrowserStorage.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>

namespace bw {

// needsPixels() is asked once, here. When it is false, decodes read only the picture's size and
// the textures are created blank.
TextureStore::TextureStore(Renderer& renderer, Resolver resolver)
    : m_renderer(renderer), m_sizesOnly(!renderer.needsPixels()), m_resolver(std::move(resolver)) {}

TextureStore::~TextureStore() {
    {
        // The flag changes under the lock so that a worker between testing its wait condition and
        // going to sleep cannot miss the wake-up, which would leave join() hanging.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // A decode in progress runs to its end before its thread joins; jobs still queued are dropped.
    for (std::thread& t : m_workers)
        if (t.joinable()) t.join();
}

// Textures already cached keep the keys the previous resolver gave them.
void TextureStore::setResolver(Resolver resolver) { m_resolver = std::move(resolver); }

// Paths are normalised so "fonts/../images/a.png" and "images/a.png" share one texture.
std::string TextureStore::resolve(const std::string& name) const {
    if (name.empty()) return {};
    std::string path;
    if (m_resolver) {
        path = m_resolver(name);
    } else {
        // With the error_code overload, a failed file check counts as "no such file" instead of
        // throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(name, ec)) path = name;
    }
    if (path.empty()) return path;
    return std::filesystem::path(path).lexically_normal().string();
}

std::string TextureStore::keyFor(const std::string& name) const { return resolve(name); }

// Looking a texture up does not mark it as asked for, so find() alone does not keep it through
// sweep().
TexturePtr TextureStore::find(const std::string& name) const {
    std::string key = keyFor(name);
    if (key.empty()) {
        auto it = m_cache.find(name); // textures added under a plain name
        return it == m_cache.end() ? nullptr : it->second;
    }
    auto it = m_cache.find(key);
    return it == m_cache.end() ? nullptr : it->second;
}

void TextureStore::markAsked(const std::string& key) { m_askedIn[key] = m_screens; }

TexturePtr TextureStore::load(const std::string& name) {
    std::string path = resolve(name);
    if (path.empty()) {
        if (auto it = m_cache.find(name); it != m_cache.end()) return it->second; // added under a plain name
        BW_LOG_ERROR("texture: cannot find \"%s\"", name.c_str());
        return nullptr;
    }
    // Marked before the cache is looked at, so a hit also renews the entry for sweep().
    markAsked(path);
    if (auto it = m_cache.find(path); it != m_cache.end()) return it->second;
    TexturePtr t = takeDecoded(path);
    if (!t) t = Texture2D::fromFile(m_renderer, path);
    if (t) m_cache[path] = t; // a pending asynchronous request finds it here at the next pump
    return t;
}

// Searches m_finishedLocal only; for a decode still queued or running, load() reads the file
// itself. The entry stays in the queue so that pump() still reaches its waiting call-backs.
TexturePtr TextureStore::takeDecoded(const std::string& path) {
    for (size_t i = 0; i < m_finishedLocal.size(); ++i) {
        Decoded& d = m_finishedLocal[i];
        if (d.path != path || !d.ok) continue;
        // Only the front entry can be partly uploaded, and m_uploading is its texture.
        if (i == 0 && m_uploading) {
            // Half up already: send the rest now.
            const size_t rowBytes = size_t(d.image.width) * bytesPerPixel(d.image.format);
            const int rows = d.image.height - m_uploadedRows;
            m_uploading->updateRegion(0, m_uploadedRows, d.image.width, rows,
                                      d.image.pixels.data() + size_t(m_uploadedRows) * rowBytes);
            TexturePtr t = std::move(m_uploading);
            m_uploading = nullptr;
            t->setPath(path);
            return t;
        }
        // Successful decodes without pixels are size-only reads. Otherwise the pixels are moved
        // out, so clearing ok below keeps pump() from uploading an emptied image.
        TexturePtr t = d.image.pixels.empty()
                           ? Texture2D::createBlank(m_renderer, d.image.format, d.image.width, d.image.height, d.image.premultiplied)
                           : Texture2D::fromImage(m_renderer, std::move(d.image));
        d.ok = false; // the pump delivers the cached texture
        if (t) t->setPath(path);
        return t;
    }
    return nullptr;
}

TexturePtr TextureStore::loadUncached(const std::string& name, bool keepPixels) {
    std::string path = resolve(name);
    if (path.empty()) {
        BW_LOG_ERROR("texture: cannot find \"%s\"", name.c_str());
        return nullptr;
    }
    return Texture2D::fromFile(m_renderer, path, keepPixels);
}

// A name that resolves to a file replaces that file's cached texture; current holders keep the old
// one.
void TextureStore::add(const std::string& name, TexturePtr texture) {
    if (!texture) return;
    std::string key = keyFor(name);
    if (key.empty()) key = name;
    markAsked(key);
    m_cache[key] = std::move(texture);
}

// A decode already queued for this key is not cancelled and caches its texture again when it
// completes.
bool TextureStore::remove(const std::string& name) {
    std::string key = keyFor(name);
    if (key.empty()) key = name;
    m_askedIn.erase(key);
    return m_cache.erase(key) != 0;
}

size_t TextureStore::purgeUnused() {
    size_t removed = 0;
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        // A count of 1 is the cache's own reference.
        if (it->second->refCount() == 1) {
            m_askedIn.erase(it->first);
            it = m_cache.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

size_t TextureStore::sweep() {
    size_t removed = 0;
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        auto asked = m_askedIn.find(it->first);
        // Asked for on screen 3 while m_screens is 3 means recent; after screenChanged() makes it
        // 4, the entry may go once nothing else holds it.
        const bool recent = asked != m_askedIn.end() && asked->second == m_screens;
        if (it->second->refCount() == 1 && !recent) {
            if (asked != m_askedIn.end()) m_askedIn.erase(asked);
            it = m_cache.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

void TextureStore::loadAsync(const std::string& name, Callback callback) {
    std::string path = resolve(name);
    if (path.empty()) {
        BW_LOG_ERROR("texture: cannot find \"%s\"", name.c_str());
        // Even a failed lookup goes through m_ready, so a call-back does not run inside
        // loadAsync() itself.
        m_ready.push_back({name, nullptr, std::move(callback)});
        return;
    }
    markAsked(path);
    if (auto it = m_cache.find(path); it != m_cache.end()) {
        m_ready.push_back({name, it->second, std::move(callback)});
        return;
    }
    // The first request for a path creates the slot and queues the one decode; later ones only add
    // their call-back.
    auto [slot, fresh] = m_waiting.try_emplace(path);
    slot->second.push_back(std::move(callback));
    if (!fresh) return; // already decoding: this request rides on it
    startWorkers();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.emplace_back(m_nextOrder++, path);
    }
    m_wake.notify_one();
}

void TextureStore::startWorkers() {
    if (!BrowserStorage::hasThreads || !m_workers.empty()) return;
    for (int i = 0; i < kWorkers; ++i) m_workers.emplace_back([this] { workerLoop(); });
}

void TextureStore::workerLoop() {
    for (;;) {
        Decoded d;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            // Stopping wins over jobs still in the queue.
            if (m_stop) break;
            d.order = m_jobs.front().first;
            d.path = std::move(m_jobs.front().second);
            m_jobs.pop_front();
            ++m_busy;
        }
        const std::string& path = d.path;
        // Decoding runs without the lock, so the frame thread and the other worker can go on
        // meanwhile.
        d.ok = m_sizesOnly ? ImageCodec::readSizeFile(path, d.image, d.error) : ImageCodec::decodeFile(path, d.image, d.error);
        std::lock_guard<std::mutex> lock(m_mutex);
        // The result is stored and m_busy lowered under one lock, so a pump() waiting for idle
        // finds every finished picture in m_finished.
        m_finished.push_back(std::move(d));
        --m_busy;
        m_idle.notify_all();
    }
    // SDL keeps this thread's error text in thread-local storage it only frees when asked.
    SDL_TLSCleanup();
}

// Without threads the queued decodes run here, a few milliseconds' worth a frame (all of them when
// the run waits for every decode), so the frame goes on while a screen's pictures come in.
void TextureStore::decodeOnThisThread() {
    const Uint64 start = SDL_GetPerformanceCounter();
    const Uint64 budget = SDL_GetPerformanceFrequency() * kDecodeBudgetMs / 1000;
    for (;;) {
        Decoded d;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_jobs.empty()) return;
            d.order = m_jobs.front().first;
            d.path = std::move(m_jobs.front().second);
            m_jobs.pop_front();
        }
        d.ok = m_sizesOnly ? ImageCodec::readSizeFile(d.path, d.image, d.error) : ImageCodec::decodeFile(d.path, d.image, d.error);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished.push_back(std::move(d));
        }
        // Time is checked after a decode, so each call completes at least one queued job, however
        // long it takes.
        if (!m_waitForDecodes && SDL_GetPerformanceCounter() - start > budget) return;
    }
}

size_t TextureStore::pump() {
    if (!BrowserStorage::hasThreads) decodeOnThisThread();
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // An empty queue is not enough: a job a worker has taken is counted only in m_busy until
        // its result is stored.
        if (m_waitForDecodes) m_idle.wait(lock, [this] { return m_jobs.empty() && m_busy == 0; });
        for (Decoded& d : m_finished) m_finishedLocal.push_back(std::move(d));
        m_finished.clear();
    }
    // Workers finish in any order; uploads and call-backs keep the order of the requests (a
    // picture half up stays first).
    std::sort(m_finishedLocal.begin() + (m_uploading && !m_finishedLocal.empty() ? 1 : 0), m_finishedLocal.end(),
              [](const Decoded& a, const Decoded& b) { return a.order < b.order; });
    size_t budget = kUploadBudgetBytes;
    bool uploadedAny = false;
    while (!m_finishedLocal.empty()) {
        Decoded& d = m_finishedLocal.front();
        TexturePtr texture;
        if (auto it = m_cache.find(d.path); it != m_cache.end()) {
            texture = it->second; // a synchronous load got there first
            m_uploading = nullptr;
        } else if (d.ok && d.image.pixels.empty()) {
            // Only the size was read: nothing to upload in parts.
            texture = Texture2D::createBlank(m_renderer, d.image.format, d.image.width, d.image.height, d.image.premultiplied);
            if (texture) {
                texture->setPath(d.path);
                m_cache[d.path] = texture;
            }
        } else if (d.ok) {
            const size_t rowBytes = size_t(std::max(0, d.image.width)) * bytesPerPixel(d.image.format);
            // The first upload of a pump goes ahead whatever its row size, so a row larger than
            // the budget cannot block the queue.
            if (uploadedAny && budget < rowBytes) break; // the next frame goes on
            if (!m_uploading) {
                m_uploading = Texture2D::createBlank(m_renderer, d.image.format, d.image.width, d.image.height,
                                                     d.image.premultiplied);
                m_uploadedRows = 0;
            }
            if (m_uploading) {
                // A picture 4096 wide at 4 bytes a pixel has rows of 16384 bytes, so the 4 MiB
                // budget allows 256 rows; with 1000 rows it goes up as 256, 256, 256 and 232. The
                // lower bound of 1 guarantees progress.
                const int rows = std::clamp(int(budget / std::max<size_t>(1, rowBytes)), 1, d.image.height - m_uploadedRows);
                m_uploading->updateRegion(0, m_uploadedRows, d.image.width, rows,
                                          d.image.pixels.data() + size_t(m_uploadedRows) * rowBytes);
                m_uploadedRows += rows;
                budget -= std::min(budget, size_t(rows) * rowBytes);
                uploadedAny = true;
                if (m_uploadedRows < d.image.height) break;
                texture = std::move(m_uploading);
                m_uploading = nullptr;
                texture->setPath(d.path);
                m_cache[d.path] = texture;
            }
        } else if (!d.error.empty()) {
            BW_LOG_ERROR("texture: cannot load \"%s\": %s", d.path.c_str(), d.error.c_str());
        }
        // Taken out before pop_front() destroys the entry d refers to.
        const std::string path = std::move(d.path);
        m_finishedLocal.pop_front();
        auto waiting = m_waiting.find(path);
        if (waiting == m_waiting.end()) continue;
        for (Callback& cb : waiting->second) m_ready.push_back({path, texture, std::move(cb)});
        m_waiting.erase(waiting);
    }

    // Call-backs may queue more loads; those wait for the next pump.
    m_delivering.swap(m_ready);
    size_t delivered = 0;
    for (Ready& r : m_delivering) {
        if (r.callback) r.callback(r.texture);
        ++delivered;
    }
    m_delivering.clear();
    return delivered;
}

size_t TextureStore::pendingCount() const {
    size_t n = m_ready.size();
    for (const auto& [path, callbacks] : m_waiting) n += callbacks.size();
    return n;
}

} // namespace bw
