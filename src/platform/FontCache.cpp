#include "platform/FontCache.h"

#include "platform/Log.h"

#include <SDL_ttf.h>

#include <mutex>
#include <tuple>

namespace bw {

namespace {
// Opening and closing fonts (and SDL_ttf's start and end) touch the one FreeType library that
// every cache shares; a cache on another thread (the text painter's) must not do so at the same
// time. Drawing with a cache's own fonts needs no lock.
std::mutex& libraryMutex() {
    static std::mutex m;
    return m;
}
} // namespace

FontCache::FontCache() {
    std::lock_guard<std::mutex> lock(libraryMutex());
    // Counted by SDL_ttf: every cache starts it and ends it once.
    if (TTF_Init() != 0) {
        BW_LOG_ERROR("text: cannot initialise SDL_ttf: %s", TTF_GetError());
        return;
    }
    m_ready = true;
}

FontCache::~FontCache() {
    clear();
    std::lock_guard<std::mutex> lock(libraryMutex());
    if (m_ready) TTF_Quit();
}

void FontCache::clear() {
    std::lock_guard<std::mutex> lock(libraryMutex());
    for (auto& [key, f] : m_fonts)
        if (f) TTF_CloseFont(f);
    m_fonts.clear();
}

TTF_Font* FontCache::font(const std::string& path, int pointSize, int outline) {
    if (!m_ready) return nullptr;
    auto key = std::make_tuple(path, pointSize, outline);
    auto it = m_fonts.find(key);
    if (it != m_fonts.end()) return it->second;
    TTF_Font* f = nullptr;
    {
        std::lock_guard<std::mutex> lock(libraryMutex());
        f = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pointSize);
        if (f) {
            TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
            if (outline > 0) TTF_SetFontOutline(f, outline);
        }
    }
    if (!f)
        BW_LOG_ERROR("text: cannot open font \"%s\" at %d: %s", path.c_str(), pointSize,
                     path.empty() ? "no such file" : TTF_GetError());
    m_fonts[key] = f; // failures are remembered so the log line is not repeated every frame
    return f;
}

} // namespace bw
