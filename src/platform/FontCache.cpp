#include "platform/FontCache.h"

#include "platform/Files.h"
#include "platform/Log.h"

#include <SDL_ttf.h>

#include <mutex>
#include <optional>
#include <set>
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

FontCache::FontCache() = default;

FontCache::~FontCache() {
    clear();
    std::lock_guard<std::mutex> lock(libraryMutex());
    if (m_ready) TTF_Quit();
}

// SDL_ttf starts with the first font asked for: a run that opens none never loads it. Counted by
// SDL_ttf: every cache that starts it ends it once.
bool FontCache::start() {
    if (m_started) return m_ready;
    m_started = true;
    std::lock_guard<std::mutex> lock(libraryMutex());
    if (TTF_Init() != 0) {
        BW_LOG_ERROR("text: cannot initialise SDL_ttf: %s", TTF_GetError());
        return false;
    }
    m_ready = true;
    return true;
}

void FontCache::clear() {
    {
        std::lock_guard<std::mutex> lock(libraryMutex());
        for (auto& [key, face] : m_fonts)
            if (face.font) TTF_CloseFont(face.font);
    }
    m_fonts.clear();
    m_files.clear();  // after the fonts that read them
}

size_t FontCache::openFaces() const {
    size_t n = 0;
    for (const auto& [key, face] : m_fonts)
        if (face.font) ++n;
    return n;
}

size_t FontCache::screenChanged() {
    size_t closed = 0;
    std::unique_lock<std::mutex> lock(libraryMutex(), std::defer_lock);
    for (auto it = m_fonts.begin(); it != m_fonts.end();) {
        // Failures stay: they hold nothing, and their log line is not repeated.
        if (it->second.font && m_screens - it->second.askedIn >= kKeptScreens) {
            if (!lock.owns_lock()) lock.lock();
            TTF_CloseFont(it->second.font);
            it = m_fonts.erase(it);
            ++closed;
        } else {
            ++it;
        }
    }
    if (lock.owns_lock()) lock.unlock();
    if (closed > 0) {
        std::set<std::string> inUse;
        for (const auto& [key, face] : m_fonts)
            if (face.font) inUse.insert(std::get<0>(key));
        for (auto it = m_files.begin(); it != m_files.end();) {
            if (inUse.count(it->first)) ++it;
            else it = m_files.erase(it);  // its faces are all closed
        }
        BW_LOG_DEBUG("text: closed %zu fonts not asked for on the last %d screens; %zu open", closed,
                     int(kKeptScreens), openFaces());
    }
    ++m_screens;
    return closed;
}

TTF_Font* FontCache::open(const std::string& path, int pointSize) {
    // Every size and outline of a file reads the same bytes: read once, the faces parse them from
    // memory rather than through a file seek and read for each table and glyph.
    auto file = m_files.find(path);
    if (file == m_files.end()) {
        std::optional<std::string> bytes = Files::readRegularFile(path);
        std::lock_guard<std::mutex> lock(libraryMutex());
        if (!bytes || bytes->empty()) return TTF_OpenFont(path.c_str(), pointSize);  // its error, as before
        ++m_filesRead;
        BW_LOG_DEBUG("text: read font file \"%s\" (%zu bytes)", path.c_str(), bytes->size());
        file = m_files.emplace(path, std::move(*bytes)).first;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(file->second.data(), int(file->second.size()));
    std::lock_guard<std::mutex> lock(libraryMutex());
    return rw ? TTF_OpenFontRW(rw, 1, pointSize) : TTF_OpenFont(path.c_str(), pointSize);
}

TTF_Font* FontCache::font(const std::string& path, int pointSize, int outline) {
    if (!start()) return nullptr;
    auto key = std::make_tuple(path, pointSize, outline);
    auto it = m_fonts.find(key);
    if (it != m_fonts.end()) {
        it->second.askedIn = m_screens;
        return it->second.font;
    }
    TTF_Font* f = path.empty() ? nullptr : open(path, pointSize);
    if (!f) {
        BW_LOG_ERROR("text: cannot open font \"%s\" at %d: %s", path.c_str(), pointSize,
                     path.empty() ? "no such file" : TTF_GetError());
    } else {
        ++m_facesOpened;
        std::lock_guard<std::mutex> lock(libraryMutex());
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        if (outline > 0) TTF_SetFontOutline(f, outline);
    }
    m_fonts[key] = Face{f, m_screens}; // failures are remembered so the log line is not repeated every frame
    return f;
}

} // namespace bw
