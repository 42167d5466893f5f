// TextureStore: the texture cache. Names resolve to files through a resolver (bw::Files in the
// game); each file is decoded once and shared. Asynchronous loads decode on one worker thread;
// the GL upload and the completion call-back happen in pump(), which the Stage calls once per
// frame on the frame thread. Every request gets exactly one call-back: for a file already
// loaded, for a missing or broken one (with a null texture and a log line) and for duplicates.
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
    // Frame hook: uploads finished decodes and runs their call-backs in completion order.
    // Returns the number of call-backs run.
    size_t pump();
    // Requests whose call-back has not run yet.
    size_t pendingCount() const;

    TexturePtr find(const std::string& name) const;
    // Caches a texture made elsewhere (a rendered label, a generated picture) under a name.
    void add(const std::string& name, TexturePtr texture);
    bool remove(const std::string& name);
    // Drops every cached texture that nothing outside the store holds; returns how many.
    size_t purgeUnused();
    size_t size() const { return m_cache.size(); }

private:
    struct Decoded {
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
    void workerLoop();
    void startWorker();

    Renderer& m_renderer;
    Resolver m_resolver;
    std::map<std::string, TexturePtr> m_cache; // by resolved path

    // Frame-thread state.
    std::map<std::string, std::vector<Callback>> m_waiting; // path -> call-backs of in-flight decodes
    std::vector<Ready> m_ready;                              // delivered at the next pump
    std::vector<Ready> m_delivering;
    std::vector<Decoded> m_finishedLocal;

    // Shared with the worker.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::string> m_jobs;
    std::vector<Decoded> m_finished;
    bool m_stop = false;
    std::thread m_worker;
};

} // namespace bw
