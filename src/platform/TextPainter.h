// TextPainter: makes the pictures of TrueType text (SDL2_ttf) for TextLabel, at once or on a
// worker thread of its own. A picture depends only on a Style (the text, the resolved font files,
// size, box, alignment, colours, outline) and a scale, so the worker's picture is exactly the one
// the frame thread would make. The worker opens fonts of its own: an SDL_ttf font must not be
// used by two threads at once. Pictures are made at once unless background painting is switched
// on (the window's real-time play does), so fixed-step runs, tests and tools get every picture in
// the frame that asked for it.
#pragma once

#include "platform/Geometry.h"
#include "platform/TextAlignment.h"
#include "platform/Texture2D.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace bw {

class FontCache;

class TextPainter {
public:
    // Texts shrink one point at a time down to this fraction of their font size.
    static constexpr float kMinShrink = 0.7f;

    struct Style {
        std::string text;
        std::string fontPath;      // resolved
        std::string fallbackPath;  // the resolved fallback font, for characters the font lacks
        float fontSize = 20;
        float maxWidth = 0;        // a text without a box shrinks to stay within it (0: no limit)
        Size box;                  // a width wraps lines at it; a text shrinks to fit the box
        HAlign hAlign = HAlign::Left;
        Color3 color{255, 255, 255};
        Color4 outlineColor{0, 0, 0, 255};
        int outline = 0;
    };
    struct Layout {
        float fitSize = 0;  // the size the text is drawn at: its font size, or smaller to fit
        Size textSize;      // the picture's size at design scale (width 0 and the line height when empty)
        ImageData image;    // when kept: the design-scale picture the fit made (empty if it measured)
        int renders = 0;    // pictures rasterised on the way
        bool overflows = false;  // too long even at the smallest size
    };

    // Lays the text out at design size, shrinking to fit. One line in one font is measured, not
    // rasterised (the sizes are those of the picture); otherwise the fit makes pictures and keeps
    // the last when keepImage.
    static Layout layOut(const Style& style, FontCache& fonts, bool keepImage);
    // The picture at `scale` pixels per unit of a text drawn at fitSize; false when the font or
    // SDL_ttf refuses (the image is then empty). An empty text paints an empty image.
    static bool paint(const Style& style, float fitSize, float scale, FontCache& fonts, ImageData& out);

    // A picture being made; ready() once it is (at once when painted in place).
    class Job {
    public:
        bool ready() const { return m_ready.load(std::memory_order_acquire); }
        // Only once ready(). The layout is the text's when the job laid it out (fitSize 0 asked).
        bool laidOut() const { return m_fitSize <= 0; }
        const Layout& layout() const { return m_layout; }
        ImageData takeImage() { return std::move(m_image); }

    private:
        friend class TextPainter;
        void run(FontCache& fonts);
        Style m_style;
        float m_scale = 1;
        float m_fitSize = 0;  // 0: lay out first
        Layout m_layout;
        ImageData m_image;
        std::atomic<bool> m_ready{false};
        std::atomic<bool> m_dropped{false};
    };
    using JobPtr = std::shared_ptr<Job>;

    // fonts: the frame thread's, for painting in place.
    explicit TextPainter(FontCache& fonts);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // The picture of style at scale; fitSize 0 lays the text out first (its layout comes with
    // the picture). In place unless background painting is on.
    JobPtr submit(Style style, float scale, float fitSize);
    // A job nobody waits for any more: the worker skips it if it has not started.
    static void drop(const JobPtr& job);
    void setBackground(bool background);
    bool background() const { return m_background; }
    // Waits until the worker has made every picture asked for so far (tests, shut-down).
    void finish();

private:
    void workerLoop();

    FontCache& m_fonts;
    bool m_background = false;
    std::thread m_worker;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_idle;
    std::deque<JobPtr> m_jobs;
    bool m_busy = false;
    bool m_stop = false;
};

} // namespace bw
