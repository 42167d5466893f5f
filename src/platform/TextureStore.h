// TextureStore: the texture cache. Names resolve to files through a resolver (bw::Files in the
// game); each file is decoded once and shared. Asynchronous loads decode on worker threads; the
// GL upload and the completion call-back happen in pump(), once per frame on the frame thread,
// which uploads about kUploadBudgetBytes a frame (a large picture in bands of rows over several
// frames; its call-back runs once the last band is up), so big sheets never stall a frame. Every request gets exactly one call-back: for a file already
// loaded, for a missing or broken one (with a null texture and a log line) and for duplicates.
// Runs that must replay exactly (fixed frame steps) set waitForDecodes: pump() then first waits
// for every decode queued so far, so what a frame sees never depends on the machine's speed.
#pragma once

#include "platform/Texture2D.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bw {

class Renderer;

class TextureStore {
public:
    // Full path of a name, or "" when there is no such file.
    using Resolver = std::function<std::string(const std::string& name)>;
    using Callback = std::function<void(const TexturePtr& texture)>;

    // Without a resolver, a name is used as a path when that file exists.
    explicit TextureStore(Renderer& renderer, Resolver resolver = {});
    // Stops the worker; requests not yet delivered get no call-back.
    ~TextureStore();
    TextureStore(const TextureStore&) = delete;
    TextureStore& operator=(const TextureStore&) = delete;

    void setResolver(Resolver resolver);
    std::string resolve(const std::string& name) const;
    Renderer& renderer() { return m_renderer; }

    // Cached load on the calling (frame) thread; null with a log line when it fails.
    TexturePtr load(const std::string& name);
    // A private texture (not cached, not shared), optionally keeping its CPU pixels: for
    // textures that will be edited.
    TexturePtr loadUncached(const std::string& name, bool keepPixels);
    // Queues a load; the call-back runs in a later pump() on the frame thread.
    void loadAsync(const std::string& name, Callback callback);
    // Frame hook: uploads finished decodes (in the order they were asked for) and runs their
    // call-backs.
    // Returns the number of call-backs run.
    size_t pump();
    // Requests whose call-back has not run yet.
    size_t pendingCount() const;
    void setWaitForDecodes(bool wait) { m_waitForDecodes = wait; }

    static constexpr size_t kUploadBudgetBytes = 4u << 20;
    static constexpr int kWorkers = 2;
    static constexpr int kDecodeBudgetMs = 6;  // a frame's decoding where there are no workers

    TexturePtr find(const std::string& name) const;
    // Caches a texture made elsewhere (a rendered label, a generated picture) under a name.
    void add(const std::string& name, TexturePtr texture);
    bool remove(const std::string& name);
    // Drops every cached texture that nothing outside the store holds; returns how many.
    size_t purgeUnused();
    // A new screen is up: what is asked for from now on counts as asked for on it.
    void screenChanged() { ++m_screens; }
    // Drops the cached textures nothing outside the store holds that were not asked for (load,
    // loadAsync, add) since the last screenChanged(); returns how many. Run as a screen settles,
    // before its screenChanged(), it lets go of what the screens before it left behind, and keeps
    // what the screen it replaced asked for (the new screen's own pictures, loaded or prefetched
    // there).
    size_t sweep();
    size_t size() const { return m_cache.size(); }

private:
    struct Decoded {
        uint64_t order = 0; // request order
        std::string path;
        ImageData image;
        bool ok = false;
        std::string error;
    };
    struct Ready {
        std::string name;
        TexturePtr texture;
        Callback callback;
    };

    std::string keyFor(const std::string& name) const;
    void markAsked(const std::string& key);
    // A picture decoded by a worker and not yet uploaded, taken for a synchronous load.
    TexturePtr takeDecoded(const std::string& path);
    void workerLoop();
    void decodeOnThisThread();
    void startWorkers();

    Renderer& m_renderer;
    const bool m_sizesOnly;  // copied here so the workers never call into the renderer
    Resolver m_resolver;
    std::map<std::string, TexturePtr> m_cache; // by resolved path
    std::map<std::string, uint64_t> m_askedIn; // cache key -> the screen it was last asked for on
    uint64_t m_screens = 0;

    // Frame-thread state.
    std::map<std::string, std::vector<Callback>> m_waiting; // path -> call-backs of in-flight decodes
    std::vector<Ready> m_ready;                              // delivered at the next pump
    std::vector<Ready> m_delivering;
    std::deque<Decoded> m_finishedLocal;     // decoded, waiting for their upload
    TexturePtr m_uploading;                  // the front one's texture while it goes up in bands
    int m_uploadedRows = 0;
    bool m_waitForDecodes = false;

    // Shared with the worker.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::pair<uint64_t, std::string>> m_jobs;
    uint64_t m_nextOrder = 0;
    std::condition_variable m_idle;
    std::vector<Decoded> m_finished;
    int m_busy = 0; // decodes in progress
    bool m_stop = false;
    std::vector<std::thread> m_workers;
};

} // namespace bw
