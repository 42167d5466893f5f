#include "platform/TextLabel.h"

#include "platform/FallbackText.h"
#include "platform/FontCache.h"
#include "platform/GraphicsContext.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/QuadGeometry.h"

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
            for (int k = 0; k < 4; ++k) d[k] = uint8_t(std::min(255u, s[k] + (d[k] * inv + 127) / 255));
        }
    }
}

// The outline (drawn at full strength) faded to its colour's alpha, with the text laid over it.
void outlineUnder(ImageData& ring, const ImageData& inner, int outline, uint8_t alpha) {
    if (alpha != 255)
        for (auto& b : ring.pixels) b = uint8_t((b * alpha + 127) / 255);
    compositeOver(ring, inner, outline, outline);
}

} // namespace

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

bool TextLabel::overflowsAtDesignSize() const {
    if (m_textSize.width <= 0) return false;
    const float w = m_textSize.width, h = m_textSize.height;
    if (m_dimensions.width > 0) return w > m_dimensions.width + 0.5f || (m_dimensions.height > 0 && h > m_dimensions.height + 0.5f);
    return m_maxWidth > 0 && w > m_maxWidth + 0.5f;
}

Size TextLabel::textSize() {
    updateLayout();
    return m_textSize;
}

// Rasterises the text at `scale` pixels per design unit; empty image when there is nothing to show.
bool TextLabel::rasterise(float scale, ImageData& out, int& lineHeight) {
    out = {};
    lineHeight = 0;
    GraphicsContext* g = GraphicsContext::current();
    if (!g) {
        // Labels are made in bulk by layouts; one line says it all.
        static bool reported = false;
        if (!reported) BW_LOG_ERROR("text: no graphics context for font \"%s\"; labels stay empty", m_fontFile.c_str());
        reported = true;
        return false;
    }
    std::string fontPath = g->resolve(m_fontFile);
    if (fontPath.empty()) fontPath = m_fontFile;
    const int points = std::max(1, int(std::lround(m_fitSize * scale)));
    const int outline = int(std::lround(float(m_outline) * scale));
    TTF_Font* font = g->fonts().font(fontPath, points);
    if (!font) return false;
    lineHeight = TTF_FontHeight(font);
    if (m_text.empty()) return true;
    // Wrap at the box width (0: only at line breaks), leaving room for the outline.
    const int wrap = m_dimensions.width > 0 ? std::max(1, int(m_dimensions.width * scale) - 2 * outline) : 0;
    if (FallbackText::needsFallback(font, m_text)) {
        std::string fallbackPath = g->resolve(FallbackText::kFontName);
        if (fallbackPath.empty()) fallbackPath = FallbackText::kSystemFont;
        TTF_Font* fallback = g->fonts().font(fallbackPath, points);
        if (fallback) return rasteriseMixed(*g, font, fallback, fontPath, fallbackPath, points, outline, wrap, out, lineHeight);
    }
    ImageData inner;
    if (!rasteriseText(font, m_text, m_textColor, wrap, m_hAlign, inner)) {
        BW_LOG_ERROR("text: cannot render \"%s\": %s", m_text.c_str(), TTF_GetError());
        return false;
    }
    TTF_Font* outlined = outline > 0 ? g->fonts().font(fontPath, points, outline) : nullptr;
    ImageData ring;
    if (outlined && rasteriseText(outlined, m_text, {m_outlineColor.r, m_outlineColor.g, m_outlineColor.b},
                                  wrap > 0 ? wrap + 2 * outline : 0, m_hAlign, ring)) {
        outlineUnder(ring, inner, outline, m_outlineColor.a);
        out = std::move(ring);
    } else {
        out = std::move(inner);
    }
    ++m_renderCount;
    return true;
}

bool TextLabel::rasteriseMixed(GraphicsContext& g, TTF_Font* font, TTF_Font* fallback, const std::string& fontPath,
                               const std::string& fallbackPath, int points, int outline, int wrap, ImageData& out,
                               int& lineHeight) {
    const FallbackText::Layout layout = FallbackText::layout(font, fallback, m_text, wrap, m_hAlign);
    lineHeight = layout.lineSkip;
    ImageData inner;
    if (!FallbackText::paint(layout, font, fallback, font, fallback, m_textColor, 0, inner)) {
        BW_LOG_ERROR("text: cannot render \"%s\": %s", m_text.c_str(), TTF_GetError());
        return false;
    }
    ImageCodec::premultiply(inner);
    TTF_Font* outlined = outline > 0 ? g.fonts().font(fontPath, points, outline) : nullptr;
    TTF_Font* outlinedFallback = outline > 0 ? g.fonts().font(fallbackPath, points, outline) : nullptr;
    ImageData ring;
    if (outlined && outlinedFallback &&
        FallbackText::paint(layout, outlined, outlinedFallback, font, fallback,
                            {m_outlineColor.r, m_outlineColor.g, m_outlineColor.b}, outline, ring)) {
        ImageCodec::premultiply(ring);
        outlineUnder(ring, inner, outline, m_outlineColor.a);
        out = std::move(ring);
    } else {
        out = std::move(inner);
    }
    ++m_renderCount;
    return true;
}

bool TextLabel::measure(Size& size, int& lineHeight) {
    GraphicsContext* g = GraphicsContext::current();
    if (!g || m_dimensions.width > 0 || m_text.find('\n') != std::string::npos) return false;
    std::string fontPath = g->resolve(m_fontFile);
    if (fontPath.empty()) fontPath = m_fontFile;
    const int points = std::max(1, int(std::lround(m_fitSize)));
    TTF_Font* font = g->fonts().font(fontPath, points);
    if (!font || FallbackText::needsFallback(font, m_text)) return false;  // two fonts: only the picture tells
    lineHeight = TTF_FontHeight(font);
    if (m_text.empty()) {
        size = {0, float(lineHeight)};
        return true;
    }
    // An outline draws the text with the outlined font, and the picture is that one's size.
    TTF_Font* sized = m_outline > 0 ? g->fonts().font(fontPath, points, m_outline) : font;
    int w = 0, h = 0;
    if (!sized || TTF_SizeUTF8(sized, m_text.c_str(), &w, &h) != 0 || w <= 0) return false;
    size = {float(w), float(h)};
    return true;
}

void TextLabel::updateLayout() {
    if (m_layoutDirty) {
        m_layoutDirty = false;
        // Sizes are always those of the design-resolution picture, so every backend and window
        // size agrees on them; a sharper picture for a larger window is made at draw time.
        int lineHeight = 0;
        GraphicsContext* g = GraphicsContext::current();
        const bool sizeOnly = g && !g->renderer().needsPixels();
        // Lays the text out at m_fitSize: measured where nobody sees the picture and a measure
        // can tell, else rasterised.
        auto layOut = [&] {
            Size measured;
            if (sizeOnly && measure(measured, lineHeight)) {
                m_image = {};
                m_textSize = measured;
            } else {
                rasterise(1.0f, m_image, lineHeight);
                m_textSize = m_image.width > 0 ? Size(float(m_image.width), float(m_image.height))
                                               : Size(0, float(lineHeight));
            }
        };
        m_fitSize = m_fontSize;
        layOut();
        // Too long for its box: one point smaller at a time, down to kMinShrink of the size.
        while (overflowsAtDesignSize() && m_fitSize - 1 >= m_fontSize * kMinShrink) {
            m_fitSize -= 1;
            layOut();
        }
        // Nobody sees the picture: keep the size only.
        if (sizeOnly) m_image = {};
        m_imageScale = 1.0f;
        m_uploadDirty = true;
    }
    Size box = m_textSize;
    if (m_dimensions.width > 0) box.width = m_dimensions.width;
    if (m_dimensions.height > 0) box.height = m_dimensions.height;
    if (!(box == contentSize())) setContentSize(box);
}

void TextLabel::draw(Renderer& renderer, const Affine& world) {
    updateLayout();
    if (m_textSize.width <= 0 || displayedOpacity() == 0 || !renderer.needsPixels()) return;
    // Match the window's pixels per design unit (in quarter steps) so text stays sharp.
    const float wanted = std::max(1.0f, std::round(renderer.view().scale * 4.0f) / 4.0f);
    if (wanted != m_imageScale) {
        int lineHeight = 0;
        if (!rasterise(wanted, m_image, lineHeight) || m_image.width == 0) {
            m_layoutDirty = true; // fall back to the design-size picture
            updateLayout();
        } else {
            m_imageScale = wanted;
        }
        m_uploadDirty = true;
    }
    if (m_image.width == 0) return;
    if (m_uploadDirty || (!m_slot && !m_texture) || m_textureRenderer != renderer.serial()) {
        m_slot = {}; // first, so the new picture may take the old one's place
        GraphicsContext* g = GraphicsContext::current();
        if (g && &g->renderer() == &renderer) m_slot = g->textAtlas().place(m_image);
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
