// SpriteFrame: a named picture inside a texture page: its pixel rectangle in the page (y down
// from the top-left), whether it is stored turned 90 degrees clockwise, and the trimming data
// (offset of the trimmed centre from the untrimmed centre, untrimmed size). Reference-counted
// so frame animations can hold it.
#pragma once

#include "platform/Geometry.h"
#include "platform/QuadGeometry.h"
#include "platform/RefCounted.h"
#include "platform/Texture2D.h"

#include <string>

namespace bw {

class SpriteFrame;
using SpriteFramePtr = Rc<SpriteFrame>;

class SpriteFrame : public RefCounted {
public:
    // rect in page pixels; offset y up; originalSize 0 means the rectangle's own size.
    static SpriteFramePtr create(TexturePtr texture, const Rect& rect, bool rotated = false, Vec2 offset = {},
                                 Size originalSize = {});
    // The whole texture as one frame.
    static SpriteFramePtr fromTexture(TexturePtr texture);

    const TexturePtr& texture() const { return m_texture; }
    const Rect& rect() const { return m_rect; }
    bool rotated() const { return m_rotated; }
    Vec2 offset() const { return m_offset; }
    Size originalSize() const { return m_originalSize; }
    TexRegion region() const;

private:
    TexturePtr m_texture;
    Rect m_rect;
    bool m_rotated = false;
    Vec2 m_offset;
    Size m_originalSize;
};

} // namespace bw
