// FontCache: open TrueType fonts (SDL2_ttf) by resolved file and point size, shared by every
// text label. Also keeps outline variants. One thread per cache (the frame thread has one, the
// text painter's worker another); closes everything on destruction.
//
// Labels ask for a face whenever they lay out or draw their text and keep no pointer to it, so
// the cache decides how long a face stays open: a face no label asked for on the last
// kKeptScreens screens is closed as the next screen settles (screenChanged), and a file's bytes go
// with its last face. Each size a label shrinks to, in each language's fonts, is a face of its
// own; kept forever they add up over a long session.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace bw {

class FontCache {
public:
    // The screen now settled and the two before it keep their faces open: going back and forth
    // between neighbouring screens opens nothing again.
    static constexpr uint64_t kKeptScreens = 3;

    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // Null with one log line per failing file and size. Valid until the next screenChanged() or
    // clear(): callers use it and let go.
    TTF_Font* font(const std::string& path, int pointSize, int outline = 0);
    void clear();

    // A new screen has settled: closes the faces not asked for on the last kKeptScreens screens
    // (and the bytes of a file whose last face that was). Returns how many faces it closed.
    size_t screenChanged();

    // Faces open now, and counts since start-up of faces opened and font files read.
    size_t openFaces() const;
    size_t facesOpened() const { return m_facesOpened; }
    size_t filesRead() const { return m_filesRead; }

private:
    struct Face {
        TTF_Font* font = nullptr;  // null: the file or size failed (remembered so it logs once)
        uint64_t askedIn = 0;      // the screen it was last asked for on
    };

    bool start();
    TTF_Font* open(const std::string& path, int pointSize);

    bool m_started = false;
    bool m_ready = false;
    uint64_t m_screens = 0;
    size_t m_facesOpened = 0;
    size_t m_filesRead = 0;
    std::map<std::string, std::string> m_files;  // the bytes of each file a font is open from
    std::map<std::tuple<std::string, int, int>, Face> m_fonts;
};

} // namespace bw
