/*
 * Builds frames and maps their pixel rectangle to a texture region, using the page's content size.
 */
#include "platform/SpriteFrame.h"

namespace bw {

SpriteFramePtr SpriteFrame::create(TexturePtr texture, const Rect& rect, bool rotated, Vec2 offset,
                                   Size originalSize) {
    SpriteFramePtr f = makeRc<SpriteFrame>();
    f->m_texture = std::move(texture);
    f->m_rect = rect;
    f->m_rotated = rotated;
    f->m_offset = offset;
    // Both sides must be positive to count as an untrimmed size. With a 32 x 16 rectangle, an
    // original size of 0 x 50 is ignored and 32 x 16 is used.
    f->m_originalSize = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
    return f;
}

SpriteFramePtr SpriteFrame::fromTexture(TexturePtr texture) {
    if (!texture) return nullptr;
    // The size is read before the pointer is moved into create.
    Size s = texture->contentSize();
    return create(std::move(texture), Rect(0, 0, s.width, s.height));
}

TexRegion SpriteFrame::region() const {
    if (!m_texture) return {};
    Size t = m_texture->contentSize();
    return texRegionForPixels(m_rect.origin.x, m_rect.origin.y, m_rect.size.width, m_rect.size.height, t.width,
                              t.height, m_rotated);
}

} // namespace bw
