// Sprite: a node showing a picture: a whole texture, a rectangle of it (crop) or a sprite
// frame from a sheet, with anchor, flips, colour, opacity, blend mode and a shader program by
// name. An empty sprite (no picture) is valid and draws nothing. Loads through the current
// GraphicsContext; does not animate by itself (the FramePlayer action swaps its frames).
#pragma once

#include "platform/Node.h"
#include "platform/ProgramBinding.h"
#include "platform/RenderTypes.h"
#include "platform/SpriteFrame.h"
#include "platform/Texture2D.h"

namespace bw {

class Sprite : public Node {
public:
    static Rc<Sprite> create();
    // From an image file; an empty sprite (with the log line from the texture store) on failure.
    static Rc<Sprite> createWithFile(const std::string& fileName);
    // From a frame in the sprite-frame store; empty with a log line when there is none.
    static Rc<Sprite> createWithFrameName(const std::string& frameName);
    static Rc<Sprite> createWithFrame(const SpriteFramePtr& frame);
    // The whole texture, or the rectangle of it in pixels (y down from the top-left).
    static Rc<Sprite> createWithTexture(const TexturePtr& texture);
    static Rc<Sprite> createWithTexture(const TexturePtr& texture, const Rect& rect);

    Sprite();

    bool hasPicture() const { return bool(m_texture); }
    const TexturePtr& texture() const { return m_texture; }
    void setTexture(const TexturePtr& texture); // whole texture
    void setTexture(const TexturePtr& texture, const Rect& rect, bool rotated = false);
    // Crop: shows only this rectangle of the texture (pixels, y down); the size follows it.
    void setTextureRect(const Rect& rect);
    const Rect& textureRect() const { return m_rect; }
    bool textureRotated() const { return m_rotated; }

    void setSpriteFrame(const SpriteFramePtr& frame);
    // False (and nothing changes) when the store has no such frame.
    bool setSpriteFrame(const std::string& frameName);
    const SpriteFramePtr& spriteFrame() const { return m_frame; }

    bool flippedX() const { return m_flipX; }
    bool flippedY() const { return m_flipY; }
    void setFlippedX(bool f) { m_flipX = f; }
    void setFlippedY(bool f) { m_flipY = f; }

    BlendMode blendMode() const { return m_blend; }
    void setBlendMode(BlendMode b) { m_blend = b; }

    void draw(Renderer& renderer, const Affine& worldTransform) override;
    void applyAnimationFrame(const Rc<RefCounted>& frame) override;
    Rc<RefCounted> currentAnimationFrame() const override;

    // The quad this sprite would draw with the given transform (tests, batch builders).
    bool buildQuad(const Affine& worldTransform, Quad& out) const;

private:
    TexturePtr m_texture;
    SpriteFramePtr m_frame;
    Rect m_rect;              // in the texture, pixels, y down
    bool m_rotated = false;
    Vec2 m_trimOffset;        // trimmed centre relative to the untrimmed centre, y up
    bool m_flipX = false, m_flipY = false;
    BlendMode m_blend = BlendMode::Normal;
    ProgramBinding m_program;
};

} // namespace bw
