// ProgressIndicator: shows part of a sprite's picture by a percentage: a bar (horizontal or
// vertical, filling from the left/bottom or, reversed, from the right/top) or a radial sweep
// clockwise from twelve o'clock (reversed: counter-clockwise). The picture comes from a
// Sprite it is given; it is drawn through the same batched quads (radial as triangles).
#pragma once

#include "platform/Node.h"
#include "platform/ProgramBinding.h"
#include "platform/Sprite.h"

#include <vector>

namespace bw {

class ProgressIndicator : public Node {
public:
    enum class Type { Bar, Radial };
    enum class BarDirection { Horizontal, Vertical };

    static Rc<ProgressIndicator> create(const Rc<Sprite>& picture, Type type = Type::Bar);
    ProgressIndicator();

    void setSprite(const Rc<Sprite>& picture);
    const Rc<Sprite>& sprite() const { return m_sprite; }
    Type type() const { return m_type; }
    void setType(Type t) { m_type = t; m_dirty = true; }
    BarDirection barDirection() const { return m_direction; }
    void setBarDirection(BarDirection d) { m_direction = d; m_dirty = true; }
    bool reversed() const { return m_reversed; }
    void setReversed(bool r) { m_reversed = r; m_dirty = true; }
    // 0..100, clamped.
    float percentage() const { return m_percentage; }
    void setPercentage(float p);

    void draw(Renderer& renderer, const Affine& worldTransform) override;
    // The pieces drawn at the current percentage, in local space (tests look at them).
    const std::vector<Quad>& localQuads();

private:
    void rebuild();

    Rc<Sprite> m_sprite;
    Type m_type = Type::Bar;
    BarDirection m_direction = BarDirection::Horizontal;
    bool m_reversed = false;
    float m_percentage = 0;
    bool m_dirty = true;
    std::vector<Quad> m_local;
    std::vector<Quad> m_world;
    ProgramBinding m_program;
};

} // namespace bw
