// TextLabel: text in a TrueType font (SDL2_ttf), drawn from the shared text atlas (a texture of
// its own only when the picture is larger than an atlas page). Box (dimensions) with horizontal
// and vertical alignment, wrapping at the box width, text colour baked in (the node colour still
// tints), optional outline. Sizes are laid out at design size, so headless sizes equal drawn ones:
// one line in one font is measured, anything else through its picture; a label with a whole box
// has the box's size and is laid out only when drawn or asked. The picture is made when the label
// is drawn (by the TextPainter: at once, or on its worker during real-time play, the previous
// picture showing until the new one is ready), at the window's scale for sharp glyphs, and again
// only when the text, its style or that scale changes. For a renderer that shows no pixels there
// is no picture at all, and a run that needs no text sizes either (the simulator's battles) can
// turn measuring off as well.
#pragma once

#include "platform/Node.h"
#include "platform/ProgramBinding.h"
#include "platform/TextAlignment.h"
#include "platform/TextAtlas.h"
#include "platform/TextPainter.h"
#include "platform/Texture2D.h"

namespace bw {

class GraphicsContext;

class TextLabel : public Node {
public:
    // dimensions 0 x 0: the box is the text's own size; a width wraps lines at it.
    static Rc<TextLabel> create(const std::string& text, const std::string& fontFile, float fontSize,
                                Size dimensions = {}, HAlign h = HAlign::Left, VAlign v = VAlign::Top);
    TextLabel();

    const std::string& string() const { return m_text; }
    void setString(const std::string& text);
    const std::string& fontFile() const { return m_fontFile; }
    void setFontFile(const std::string& fontFile);
    float fontSize() const { return m_fontSize; }
    void setFontSize(float size);
    Size dimensions() const { return m_dimensions; }
    void setDimensions(Size box);
    HAlign horizontalAlignment() const { return m_hAlign; }
    VAlign verticalAlignment() const { return m_vAlign; }
    void setHorizontalAlignment(HAlign a);
    void setVerticalAlignment(VAlign a);
    Color3 textColor() const { return m_textColor; }
    void setTextColor(Color3 c);
    void enableOutline(Color4 color, int size);
    void disableOutline();
    // A text without a box is kept within this width (0: no limit) by shrinking, as a boxed one
    // is kept within its box (docs/layout-format.md, "Long texts").
    void setMaxWidth(float width);
    // The size the text is drawn at: its font size, or smaller where it had to shrink to fit.
    float fittedFontSize() { layOutNow(); return m_fitSize; }
    // True when the text does not fit its box (or maximum width) even at the smallest size.
    bool overflows() { layOutNow(); return m_overflows; }
    // Texts shrink one point at a time down to this fraction of their font size.
    static constexpr float kMinShrink = TextPainter::kMinShrink;
    // Off: where the renderer needs no pixels, labels open no font; each is as wide as nothing and
    // one font size tall. For runs in which no size can matter. On by default.
    static void setMeasuredWithoutPixels(bool measured);

    // Size of the rendered text alone (without the box).
    Size textSize();
    // How many times the text has been rasterised (tests check it stays put).
    int renderCount() const { return m_renderCount; }
    // True while a picture asked for is still being made on the painter's worker.
    bool picturePending() const { return m_job != nullptr; }
    // The texture the text draws from (an atlas page, or the label's own), after a draw.
    const Texture2D* drawnTexture() const { return m_slot ? m_slot.texture() : m_texture.get(); }
    // Lays the text out now if anything changed and its size depends on it (done before drawing
    // and size queries).
    void updateLayout();

    void draw(Renderer& renderer, const Affine& worldTransform) override;

private:
    void markDirty();
    bool wholeBox() const { return m_dimensions.width > 0 && m_dimensions.height > 0; }
    TextPainter::Style style(GraphicsContext& g) const;
    // The fit and sizes, now (a label with a whole box defers them until drawn or asked).
    void layOutNow();
    void adopt(TextPainter::Job& job);

    static bool s_measuredWithoutPixels;

    std::string m_text;
    std::string m_fontFile;
    float m_fontSize = 20;
    float m_fitSize = 20;
    float m_maxWidth = 0;
    Size m_dimensions;
    HAlign m_hAlign = HAlign::Left;
    VAlign m_vAlign = VAlign::Top;
    Color3 m_textColor{255, 255, 255};
    Color4 m_outlineColor{0, 0, 0, 255};
    int m_outline = 0;

    bool m_layoutDirty = true;  // m_fitSize, m_textSize, m_overflows are not yet the text's
    bool m_overflows = false;
    uint64_t m_version = 0;     // counts changes of text or style; a picture belongs to one
    bool m_uploadDirty = false;
    int m_renderCount = 0;
    ImageData m_image;          // the picture on show, at m_imageScale pixels per unit
    float m_imageScale = 1;
    uint64_t m_imageVersion = ~uint64_t(0);
    TextPainter::JobPtr m_job;  // the picture being made, for m_jobVersion at m_jobScale
    uint64_t m_jobVersion = 0;
    float m_jobScale = 1;
    bool m_sharpFailed = false; // no picture at the window's scale: the design-size one serves
    Size m_textSize;
    TextAtlas::Slot m_slot;  // where the picture sits on the atlas, or
    TexturePtr m_texture;    // its own texture when it does not fit a page
    uint64_t m_textureRenderer = 0;
    // Pictures uploaded, and the renderer's frame of the last: a new picture within
    // kChangingFrames of the one before does not go onto the atlas.
    static constexpr uint64_t kChangingFrames = 30;
    int m_uploads = 0;
    uint64_t m_lastUpload = 0;
    ProgramBinding m_program;
};

} // namespace bw
