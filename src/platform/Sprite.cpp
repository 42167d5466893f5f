/*
 * Gives a sprite its picture and turns that picture into one textured quad per draw. The factories
 * start from an empty sprite and go through setTexture or setSpriteFrame, which keep texture,
 * rectangle, rotation, trim offset and content size in step. buildQuad reads that state to place
 * the picture inside the content box, and draw hands the quad to the renderer with the program and
 * blend mode. Frame animations swap pictures through applyAnimationFrame, which ends in
 * setSpriteFrame as well.
 */
#include "platform/Sprite.h"

#include "platform/GraphicsContext.h"
#include "platform/Log.h"
#include "platform/QuadGeometry.h"

namespace bw {

Rc<Sprite> Sprite::create() { return makeRc<Sprite>(); }

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Rc<Sprite> Sprite::createWithFile(const std::string& fileName) {
    Rc<Sprite> s = create();
    GraphicsContext* g = GraphicsContext::current();
    if (!g) {
        BW_LOG_ERROR("sprite: no graphics context to load \"%s\"", fileName.c_str());
        return s;
    }
    // A texture that does not load leaves the sprite empty, so callers get a usable object either
    // way.
    if (TexturePtr t = g->texture(fileName)) s->setTexture(t);
    return s;
}

Rc<Sprite> Sprite::createWithFrameName(const std::string& frameName) {
    Rc<Sprite> s = create();
    GraphicsContext* g = GraphicsContext::current();
    // A missing graphics context counts as a missing frame and ends in the same log line and empty
    // sprite.
    SpriteFramePtr f = g ? g->frames().find(frameName) : nullptr;
    if (!f) {
        BW_LOG_ERROR("sprite: no sprite frame named \"%s\"", frameName.c_str());
        return s;
    }
    s->setSpriteFrame(f);
    return s;
}

Rc<Sprite> Sprite::createWithFrame(const SpriteFramePtr& frame) {
    Rc<Sprite> s = create();
    if (frame) s->setSpriteFrame(frame);
    return s;
}

Rc<Sprite> Sprite::createWithTexture(const TexturePtr& texture) {
    Rc<Sprite> s = create();
    if (texture) s->setTexture(texture);
    return s;
}

Rc<Sprite> Sprite::createWithTexture(const TexturePtr& texture, const Rect& rect) {
    Rc<Sprite> s = create();
    if (texture) s->setTexture(texture, rect);
    return s;
}

void Sprite::setTexture(const TexturePtr& texture) {
    if (!texture) {
        m_texture = nullptr;
        // The frame has to go along with the texture, or currentAnimationFrame would still return
        // the old picture.
        m_frame = nullptr;
        setContentSize({});
        return;
    }
    Size s = texture->contentSize();
    setTexture(texture, Rect(0, 0, s.width, s.height));
}

void Sprite::setTexture(const TexturePtr& texture, const Rect& rect, bool rotated) {
    m_texture = texture;
    // The picture is now a plain rectangle, so the old frame and its trim offset must not survive:
    // currentAnimationFrame prefers m_frame, and buildQuad would shift the picture by the stale
    // offset.
    m_frame = nullptr;
    m_rect = rect;
    m_rotated = rotated;
    m_trimOffset = {};
    setContentSize(rect.size);
}

void Sprite::setTextureRect(const Rect& rect) {
    if (!m_texture) return;
    m_frame = nullptr;
    m_rect = rect;
    m_trimOffset = {};
    setContentSize(rect.size);
}

void Sprite::setSpriteFrame(const SpriteFramePtr& frame) {
    if (!frame) return;
    m_texture = frame->texture();
    m_frame = frame;
    m_rect = frame->rect();
    m_rotated = frame->rotated();
    m_trimOffset = frame->offset();
    // The node takes the untrimmed size, so frames trimmed by different amounts keep the same box
    // and anchor while an animation plays.
    setContentSize(frame->originalSize());
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    GraphicsContext* g = GraphicsContext::current();
    SpriteFramePtr f = g ? g->frames().find(frameName) : nullptr;
    if (!f) {
        BW_LOG_ERROR("sprite: no sprite frame named \"%s\"", frameName.c_str());
        return false;
    }
    setSpriteFrame(f);
    return true;
}

void Sprite::applyAnimationFrame(const Rc<RefCounted>& frame) {
    // Objects that are not a SpriteFrame, and null, fail the cast and leave the picture unchanged.
    if (auto* f = dynamic_cast<SpriteFrame*>(frame.get())) setSpriteFrame(SpriteFramePtr(f));
}

Rc<RefCounted> Sprite::currentAnimationFrame() const {
    if (m_frame) return Rc<RefCounted>(m_frame.get());
    if (!m_texture) return nullptr;
    // Without a frame, the texture rectangle is wrapped in a new one, so an animation can put this
    // picture back later. No trim offset needs passing, because setTexture and setTextureRect both
    // zero it when they clear m_frame.
    return Rc<RefCounted>(SpriteFrame::create(m_texture, m_rect, m_rotated).get());
}

bool Sprite::buildQuad(const Affine& world, Quad& q) const {
    if (!m_texture) return false;
    const Size box = contentSize();
    const float w = m_rect.size.width, h = m_rect.size.height;
    // The trimmed picture sits inside the untrimmed box, moved by the trim offset.
    float x = (box.width - w) / 2 + m_trimOffset.x;
    float y = (box.height - h) / 2 + m_trimOffset.y;
    // Mirrors the position within the box, so the trim offset flips with the picture. With a box
    // 100 wide, a picture 60 wide and an offset of 10, x is 20 + 10 = 30, and flipped it becomes
    // 100 - 30 - 60 = 10.
    if (m_flipX) x = box.width - x - w;
    if (m_flipY) y = box.height - y - h;
    const Size tex = m_texture->contentSize();
    // w and h are the upright size of the picture; m_rotated tells the helper that the page stores
    // it turned.
    TexRegion region = texRegionForPixels(m_rect.origin.x, m_rect.origin.y, w, h, tex.width, tex.height, m_rotated);
    fillQuad(q, world, Rect(x, y, w, h), region, displayedColor(), displayedOpacity());
    flipQuad(q, m_flipX, m_flipY);
    return true;
}

void Sprite::draw(Renderer& renderer, const Affine& world) {
    if (!m_texture || displayedOpacity() == 0) return;
    Quad q;
    if (!buildQuad(world, q)) return;
    renderer.drawQuad(m_texture.get(), m_program.resolve(renderer, programName()), m_blend, q);
}

} // namespace bw
