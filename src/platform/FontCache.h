// FontCache: open TrueType fonts (SDL2_ttf) by resolved file and point size, shared by every
// text label. Also keeps outline variants. One thread per cache (the frame thread has one, the
// text painter's worker another); closes everything on destruction.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace bw {

class FontCache {
public:
    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // Null with one log line per failing file and size.
    TTF_Font* font(const std::string& path, int pointSize, int outline = 0);
    void clear();

private:
    bool start();
    TTF_Font* open(const std::string& path, int pointSize);

    bool m_started = false;
    bool m_ready = false;
    std::map<std::string, std::string> m_files;  // the bytes of each file a font was opened from
    std::map<std::tuple<std::string, int, int>, TTF_Font*> m_fonts;
};

} // namespace bw
