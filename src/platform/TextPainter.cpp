/*
 * Turns styled text into premultiplied RGBA pictures with SDL_ttf, shrinking it to fit, either on
 * the caller's thread or on a worker. A submitted job runs on the spot or joins a queue; running
 * it lays the text out if no fitted size was given, then paints at the asked scale. Layout
 * measures where it can and otherwise paints at scale 1 and takes the picture's size. The mutex
 * guards the queue and the busy and stop flags, while a finished job is handed over through its
 * atomic ready flag, before which its layout and image must not be read.
 */
#include "platform/TextPainter.h"

#include "platform/BrowserStorage.h"
#include "platform/FallbackText.h"
#include "platform/FontCache.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bw {

namespace {

// Renders text to premultiplied RGBA; false when the font or SDL_ttf refuses.
bool rasteriseText(TTF_Font* font, const std::string& text, Color3 color, int wrapWidth, HAlign align,
                   ImageData& out) {
    // The alignment is state kept on the font, which outlives this call, so it is set again before
    // each render.
    TTF_SetFontWrappedAlign(font, align == HAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                  : align == HAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                           : TTF_WRAPPED_ALIGN_LEFT);
    SDL_Color c{color.r, color.g, color.b, 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), c, Uint32(std::max(0, wrapWidth)));
    if (!s) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return false;
    out.width = rgba->w;
    out.height = rgba->h;
    out.format = PixelFormat::RGBA8888;
    out.premultiplied = false;
    out.pixels.resize(size_t(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // A surface row may be padded (pitch larger than width * 4) while ImageData is tightly packed,
    // so the rows are copied one by one.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.pixels.data() + size_t(y) * rgba->w * 4, static_cast<uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch,
                    size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    ImageCodec::premultiply(out);
    return true;
}

// Premultiplied "over" of src onto dst at (x, y).
void compositeOver(ImageData& dst, const ImageData& src, int ox, int oy) {
    for (int y = 0; y < src.height; ++y) {
        const int dy = y + oy;
        if (dy < 0 || dy >= dst.height) continue;
        for (int x = 0; x < src.width; ++x) {
            const int dx = x + ox;
            if (dx < 0 || dx >= dst.width) continue;
            const uint8_t* s = &src.pixels[(size_t(y) * src.width + x) * 4];
            uint8_t* d = &dst.pixels[(size_t(dy) * dst.width + dx) * 4];
            const unsigned inv = 255 - s[3];
            // Adding 127 before dividing by 255 rounds to nearest. Source 100 with alpha 128 over
            // 200 gives 100 + (200 * 127 + 127) / 255 = 200. The cap at 255 keeps a rounded-up sum
            // from wrapping round to a dark value.
            for (int k = 0; k < 4; ++k) d[k] = uint8_t(std::min(255u, s[k] + (d[k] * inv + 127) / 255));
        }
    }
}

// The outline (drawn at full strength) faded to its colour's alpha, with the text laid over it.
void outlineUnder(ImageData& ring, const ImageData& inner, int outline, uint8_t alpha) {
    // The pixels are premultiplied, so the colour bytes fade together with the alpha: at alpha 128
    // a byte of 255 becomes 128 and one of 100 becomes 50.
    if (alpha != 255)
        for (auto& b : ring.pixels) b = uint8_t((b * alpha + 127) / 255);
    // The ring's picture has a border of the outline's width round the glyphs, so the text moves
    // right and down by that much to sit inside it.
    compositeOver(ring, inner, outline, outline);
}

// Text with characters the font lacks: those come from the fallback font, glyph by glyph.
bool rasteriseMixed(const TextPainter::Style& st, FontCache& fonts, TTF_Font* font, TTF_Font* fallback, int points,
                    int outline, int wrap, ImageData& out) {
    // One layout, made with the plain fonts, places the glyphs of both the text and its ring, so
    // the two line up.
    const FallbackText::Layout layout = FallbackText::layout(font, fallback, st.text, wrap, st.hAlign);
    ImageData inner;
    if (!FallbackText::paint(layout, font, fallback, font, fallback, st.color, 0, inner)) {
        BW_LOG_ERROR("text: cannot render \"%s\": %s", st.text.c_str(), TTF_GetError());
        return false;
    }
    ImageCodec::premultiply(inner);
    TTF_Font* outlined = outline > 0 ? fonts.font(st.fontPath, points, outline) : nullptr;
    TTF_Font* outlinedFallback = outline > 0 ? fonts.font(st.fallbackPath, points, outline) : nullptr;
    ImageData ring;
    // The ring needs both outlined fonts. If either is missing or the painting fails, the text is
    // returned without an outline and still counts as a success.
    if (outlined && outlinedFallback &&
        FallbackText::paint(layout, outlined, outlinedFallback, font, fallback,
                            {st.outlineColor.r, st.outlineColor.g, st.outlineColor.b}, outline, ring)) {
        ImageCodec::premultiply(ring);
        outlineUnder(ring, inner, outline, st.outlineColor.a);
        out = std::move(ring);
    } else {
        out = std::move(inner);
    }
    return true;
}

// The picture's size at design scale without making it; false when only the picture can tell
// (wrapped, several lines, two fonts).
bool measure(const TextPainter::Style& st, float fitSize, FontCache& fonts, Size& size) {
    // A box width may wrap the text, so even a short text with one is left to painting.
    if (st.box.width > 0 || st.text.find('\n') != std::string::npos) return false;
    const int points = std::max(1, int(std::lround(fitSize)));
    TTF_Font* font = fonts.font(st.fontPath, points);
    if (!font || FallbackText::needsFallback(font, st.text)) return false;
    if (st.text.empty()) {
        size = {0, float(TTF_FontHeight(font))};
        return true;
    }
    // An outline draws the text with the outlined font, and the picture is that one's size.
    TTF_Font* sized = st.outline > 0 ? fonts.font(st.fontPath, points, st.outline) : font;
    int w = 0, h = 0;
    if (!sized || TTF_SizeUTF8(sized, st.text.c_str(), &w, &h) != 0 || w <= 0) return false;
    size = {float(w), float(h)};
    return true;
}

// Empty text never overflows. The box height counts only together with a width, and maxWidth only
// without one. Half a unit of slack absorbs whole-pixel text sizes: in a box 100 wide, 100 fits
// and 101 does not.
bool overflowsAt(const TextPainter::Style& st, Size text) {
    if (text.width <= 0) return false;
    if (st.box.width > 0) return text.width > st.box.width + 0.5f || (st.box.height > 0 && text.height > st.box.height + 0.5f);
    return st.maxWidth > 0 && text.width > st.maxWidth + 0.5f;
}

} // namespace

// The font is opened before the empty-text test, so a missing font gives false even for an empty
// text. A ring that cannot be made is dropped and the plain text returned with true.
bool TextPainter::paint(const Style& st, float fitSize, float scale, FontCache& fonts, ImageData& out) {
    out = {};
    // Scaling happens in the point size, not by stretching pixels: size 14 at scale 1.5 opens the
    // font at 21 points. An outline of 1 becomes 2 at that scale, and can round down to none at a
    // small one.
    const int points = std::max(1, int(std::lround(fitSize * scale)));
    const int outline = int(std::lround(float(st.outline) * scale));
    TTF_Font* font = fonts.font(st.fontPath, points);
    if (!font) return false;
    if (st.text.empty()) return true;
    // Wrap at the box width (0: only at line breaks), leaving room for the outline.
    const int wrap = st.box.width > 0 ? std::max(1, int(st.box.width * scale) - 2 * outline) : 0;
    // If the fallback font does not open, the text goes on below with its own font alone.
    if (FallbackText::needsFallback(font, st.text)) {
        if (TTF_Font* fallback = fonts.font(st.fallbackPath, points))
            return rasteriseMixed(st, fonts, font, fallback, points, outline, wrap, out);
    }
    ImageData inner;
    if (!rasteriseText(font, st.text, st.color, wrap, st.hAlign, inner)) {
        BW_LOG_ERROR("text: cannot render \"%s\": %s", st.text.c_str(), TTF_GetError());
        return false;
    }
    // For a box 200 wide at scale 1.5 with a scaled outline of 2, the text wraps at 296 and the
    // ring at 300, the difference being the outline on both sides.
    TTF_Font* outlined = outline > 0 ? fonts.font(st.fontPath, points, outline) : nullptr;
    ImageData ring;
    if (outlined && rasteriseText(outlined, st.text, {st.outlineColor.r, st.outlineColor.g, st.outlineColor.b},
                                  wrap > 0 ? wrap + 2 * outline : 0, st.hAlign, ring)) {
        outlineUnder(ring, inner, outline, st.outlineColor.a);
        out = std::move(ring);
    } else {
        out = std::move(inner);
    }
    return true;
}

// Each try overwrites the size, image and text size of the one before, so the result describes the
// last size tried. Size 20 may go down to 14; size 21 stops at 15, because 14 is below 14.7.
TextPainter::Layout TextPainter::layOut(const Style& st, FontCache& fonts, bool keepImage) {
    Layout l;
    auto at = [&](float size) {
        l.fitSize = size;
        l.image = {};
        if (measure(st, size, fonts, l.textSize)) return;
        TTF_Font* font = fonts.font(st.fontPath, std::max(1, int(std::lround(size))));
        const int lineHeight = font ? TTF_FontHeight(font) : 0;
        if (paint(st, size, 1.0f, fonts, l.image) && !st.text.empty()) ++l.renders;
        // A failed paint leaves width 0, which does not count as overflowing, so the shrinking
        // stops there instead of failing again at each smaller size.
        l.textSize = l.image.width > 0 ? Size(float(l.image.width), float(l.image.height)) : Size(0, float(lineHeight));
    };
    at(st.fontSize);
    // Too long for its box: one point smaller at a time, down to kMinShrink of the size.
    while (overflowsAt(st, l.textSize) && l.fitSize - 1 >= st.fontSize * kMinShrink) at(l.fitSize - 1);
    l.overflows = overflowsAt(st, l.textSize);
    if (!keepImage) l.image = {};
    return l;
}

// Runs on the submitting thread or the worker, with the fonts of that thread. At scale 1 the
// picture left over from the fit is the final one and is taken as it is.
void TextPainter::Job::run(FontCache& fonts) {
    float fit = m_fitSize;
    if (fit <= 0) {
        m_layout = layOut(m_style, fonts, m_scale == 1.0f);
        fit = m_layout.fitSize;
        if (m_scale == 1.0f && (m_layout.image.width > 0 || m_style.text.empty())) m_image = std::move(m_layout.image);
    }
    // Still to paint when the scale is not 1, when the fit only measured, or when the caller
    // supplied the fitted size.
    if (m_image.width == 0 && !m_style.text.empty()) {
        if (paint(m_style, fit, m_scale, fonts, m_image)) ++m_layout.renders;
    }
    m_layout.image = {};
    // Must come last: the release store pairs with the acquire in ready(), so a thread that sees
    // true also sees the finished layout and image.
    m_ready.store(true, std::memory_order_release);
}

TextPainter::TextPainter(FontCache& fonts) : m_fonts(fonts) {}

// The flag is set under the mutex so the worker cannot miss it between testing its condition and
// going to sleep. A picture in progress is finished before the join returns; jobs still queued are
// not run.
TextPainter::~TextPainter() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable()) m_worker.join();
}

// Stays off on a platform without threads. Jobs already queued remain with the worker when it is
// switched off.
void TextPainter::setBackground(bool background) { m_background = background && BrowserStorage::hasThreads; }

TextPainter::JobPtr TextPainter::submit(Style style, float scale, float fitSize) {
    auto job = std::make_shared<Job>();
    job->m_style = std::move(style);
    job->m_scale = scale;
    job->m_fitSize = fitSize;
    if (!m_background) {
        job->run(m_fonts);
        return job;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The worker starts with the first background job, so a painter that only paints in place
        // never creates a thread.
        if (!m_worker.joinable()) m_worker = std::thread([this] { workerLoop(); });
        m_jobs.push_back(job);
    }
    m_wake.notify_one();
    return job;
}

// Relaxed order is enough, as the flag publishes no other data. A job already running is completed
// regardless.
void TextPainter::drop(const JobPtr& job) {
    if (job) job->m_dropped.store(true, std::memory_order_relaxed);
}

void TextPainter::finish() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // An empty queue is not enough: a job leaves it before it is painted, and m_busy covers that
    // time.
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

void TextPainter::workerLoop() {
    FontCache fonts; // the worker's own: SDL_ttf fonts are not shared between threads
    for (;;) {
        JobPtr job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Reached at the start and after each job, so the previous picture is complete before
            // finish() can see the worker idle.
            m_busy = false;
            if (m_jobs.empty()) m_idle.notify_all();
            m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            if (m_stop) break;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_busy = true;
        }
        // Outside the lock, so submitting does not wait for a picture. A dropped job is still
        // marked ready, with an empty image, so nobody polling it waits forever.
        if (job->m_dropped.load(std::memory_order_relaxed)) job->m_ready.store(true, std::memory_order_release);
        else job->run(fonts);
    }
    // Leaving the loop has already released the inner lock, so the mutex can be taken again here.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_busy = false;
    m_idle.notify_all();
}

} // namespace bw
