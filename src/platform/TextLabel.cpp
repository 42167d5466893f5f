#include "platform/TextLabel.h"

#include "platform/FallbackText.h"
#include "platform/FontCache.h"
#include "platform/GraphicsContext.h"
#include "platform/Log.h"
#include "platform/QuadGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bw {

Rc<TextLabel> TextLabel::create(const std::string& text, const std::string& fontFile, float fontSize, Size dimensions,
                                HAlign h, VAlign v) {
    Rc<TextLabel> l = makeRc<TextLabel>();
    l->m_text = text;
    l->m_fontFile = fontFile;
    l->m_fontSize = fontSize;
    l->m_fitSize = fontSize;
    l->m_dimensions = dimensions;
    l->m_hAlign = h;
    l->m_vAlign = v;
    l->markDirty();
    return l;
}

TextLabel::TextLabel() { setAnchorPoint({0.5f, 0.5f}); }

void TextLabel::markDirty() {
    m_layoutDirty = true;
    ++m_version;
    m_sharpFailed = false;
    updateLayout();
}

void TextLabel::setString(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    markDirty();
}

void TextLabel::setFontFile(const std::string& fontFile) {
    if (fontFile == m_fontFile) return;
    m_fontFile = fontFile;
    markDirty();
}

void TextLabel::setFontSize(float size) {
    if (size == m_fontSize) return;
    m_fontSize = size;
    markDirty();
}

void TextLabel::setDimensions(Size box) {
    if (box == m_dimensions) return;
    m_dimensions = box;
    markDirty();
}

void TextLabel::setHorizontalAlignment(HAlign a) {
    if (a == m_hAlign) return;
    m_hAlign = a;
    markDirty();
}

void TextLabel::setVerticalAlignment(VAlign a) {
    if (a == m_vAlign) return;
    m_vAlign = a; // placement only: no new picture needed
    updateLayout();
}

void TextLabel::setTextColor(Color3 c) {
    if (c == m_textColor) return;
    m_textColor = c;
    markDirty();
}

void TextLabel::enableOutline(Color4 color, int size) {
    // Clamped before the comparison, so asking for 40 when the outline is already 32 in the same
    // colour costs no new picture.
    size = std::clamp(size, 0, 32);
    if (size == m_outline && color == m_outlineColor) return;
    m_outline = size;
    m_outlineColor = color;
    markDirty();
}

void TextLabel::disableOutline() {
    if (m_outline == 0) return;
    m_outline = 0;
    markDirty();
}

void TextLabel::setMaxWidth(float width) {
    if (width == m_maxWidth) return;
    m_maxWidth = width;
    markDirty();
}

Size TextLabel::textSize() {
    layOutNow();
    return m_textSize;
}

TextPainter::Style TextLabel::style(GraphicsContext& g) const {
    TextPainter::Style st;
    st.text = m_text;
    st.fontPath = g.resolve(m_fontFile);
    if (st.fontPath.empty()) st.fontPath = m_fontFile;
    st.fallbackPath = g.resolve(FallbackText::kFontName);
    if (st.fallbackPath.empty()) st.fallbackPath = FallbackText::kSystemFont;
    st.fontSize = m_fontSize;
    st.maxWidth = m_maxWidth;
    st.box = m_dimensions;
    st.hAlign = m_hAlign;
    st.color = m_textColor;
    st.outlineColor = m_outlineColor;
    st.outline = m_outline;
    return st;
}

bool TextLabel::s_measuredWithoutPixels = true;

void TextLabel::setMeasuredWithoutPixels(bool measured) { s_measuredWithoutPixels = measured; }

void TextLabel::layOutNow() {
    if (!m_layoutDirty) return;
    m_layoutDirty = false;
    GraphicsContext* g = GraphicsContext::current();
    if (!g) {
        // Labels are made in bulk by layouts; one line says it all.
        static bool reported = false;
        if (!reported) BW_LOG_ERROR("text: no graphics context for font \"%s\"; labels stay empty", m_fontFile.c_str());
        reported = true;
        m_fitSize = m_fontSize;
        m_textSize = {};
        m_overflows = false;
        return;
    }
    // Sizes are always those of the design-resolution picture, so every backend and window size
    // agrees on them; the picture itself is made when the label is drawn.
    const bool pixels = g->renderer().needsPixels();
    if (!pixels && !s_measuredWithoutPixels) {
        m_fitSize = m_fontSize;
        m_textSize = Size(0, m_fontSize);
        m_overflows = false;
        return;
    }
    TextPainter::Layout l = TextPainter::layOut(style(*g), g->fonts(), pixels);
    m_fitSize = l.fitSize;
    m_textSize = l.textSize;
    m_overflows = l.overflows;
    m_renderCount += l.renders;
    if (pixels && (l.image.width > 0 || m_text.empty())) {
        // The fit made the design-scale picture already.
        m_image = std::move(l.image);
        m_imageScale = 1.0f;
        m_imageVersion = m_version;
        m_uploadDirty = true;
    }
}

void TextLabel::updateLayout() {
    // A whole box is the label's size whatever the text: the fit can wait until it is needed.
    if (!wholeBox()) layOutNow();
    Size box = wholeBox() ? m_dimensions : m_textSize;
    if (m_dimensions.width > 0) box.width = m_dimensions.width;
    if (m_dimensions.height > 0) box.height = m_dimensions.height;
    if (!(box == contentSize())) setContentSize(box);
}

void TextLabel::adopt(TextPainter::Job& job) {
    m_renderCount += job.layout().renders;
    if (m_layoutDirty && job.laidOut()) {
        m_layoutDirty = false;
        m_fitSize = job.layout().fitSize;
        m_textSize = job.layout().textSize;
        m_overflows = job.layout().overflows;
    }
    m_image = job.takeImage();
    m_imageScale = m_jobScale;
    m_imageVersion = m_jobVersion;
    m_uploadDirty = true;
    if (m_image.width == 0 && m_jobScale != 1.0f) m_sharpFailed = true;
}

void TextLabel::draw(Renderer& renderer, const Affine& world) {
    updateLayout();
    if (m_text.empty() || displayedOpacity() == 0 || !renderer.needsPixels()) return;
    GraphicsContext* g = GraphicsContext::current();
    // Match the window's pixels per design unit (in quarter steps) so text stays sharp.
    const float wanted = m_sharpFailed ? 1.0f : std::max(1.0f, std::round(renderer.view().scale * 4.0f) / 4.0f);
    if (g && (m_imageVersion != m_version || m_imageScale != wanted)) {
        if (m_job && (m_jobVersion != m_version || m_jobScale != wanted)) {
            TextPainter::drop(m_job); // outdated before it was shown
            m_job = nullptr;
        }
        if (!m_job) {
            m_job = g->textPainter().submit(style(*g), wanted, m_layoutDirty ? 0.0f : m_fitSize);
            m_jobVersion = m_version;
            m_jobScale = wanted;
        }
        if (m_job->ready()) {
            adopt(*m_job);
            m_job = nullptr;
        }
        // Until then the previous picture (if any) stays on show.
    }
    if (m_image.width == 0) return;
    if (m_uploadDirty || (!m_slot && !m_texture) || m_textureRenderer != renderer.serial()) {
        // A text that changes from moment to moment (a counter) takes a small texture of its own:
        // on the atlas every change would make its page a new texture.
        const uint64_t frame = renderer.framesEnded();
        const bool changing = m_uploads > 0 && frame - m_lastUpload <= kChangingFrames;
        m_lastUpload = frame;
        ++m_uploads;
        m_slot = {}; // first, so the new picture may take the old one's place
        if (!changing && g && &g->renderer() == &renderer) m_slot = g->textAtlas().place(m_image);
        if (m_slot) {
            m_texture = nullptr;
        } else {
            // A new texture rather than new pixels in the old one, which a frame still being
            // drawn may use (the upload would wait for it).
            m_texture = Texture2D::fromPixels(renderer, PixelFormat::RGBA8888, m_image.width, m_image.height,
                                              m_image.pixels.data());
        }
        m_textureRenderer = renderer.serial();
        m_uploadDirty = false;
    }
    const Texture2D* texture = m_slot ? m_slot.texture() : m_texture.get();
    if (!texture) return;
    TexRegion region;
    if (m_slot)
        region = texRegionForPixels(float(m_slot.x()), float(m_slot.y()), float(m_slot.width()), float(m_slot.height()),
                                    float(TextAtlas::kPageSize), float(TextAtlas::kPageSize));
    const Size box = contentSize();
    const float w = float(m_image.width) / m_imageScale, h = float(m_image.height) / m_imageScale;
    float x = 0, y = 0;
    switch (m_hAlign) {
    case HAlign::Left: x = 0; break;
    case HAlign::Center: x = (box.width - w) / 2; break;
    case HAlign::Right: x = box.width - w; break;
    }
    switch (m_vAlign) {
    case VAlign::Top: y = box.height - h; break;
    case VAlign::Center: y = (box.height - h) / 2; break;
    case VAlign::Bottom: y = 0; break;
    }
    // Whole units keep the glyphs sharp when the label is not scaled or rotated.
    x = std::floor(x + 0.5f);
    y = std::floor(y + 0.5f);
    Quad q;
    fillQuad(q, world, Rect(x, y, w, h), region, displayedColor(), displayedOpacity());
    renderer.drawQuad(texture, m_program.resolve(renderer, programName()), BlendMode::Normal, q);
}

} // namespace bw
