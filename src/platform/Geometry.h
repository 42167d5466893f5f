// Geometry: the small value types the engine and the game share (points, sizes, rectangles,
// colours, 2-D affine transforms). Plain structs, no dependencies. Screen space is y-up.
#pragma once

#include <cmath>
#include <cstdint>

namespace bw {

// Equality compares the floats exactly, so two results reached by different arithmetic may differ
// in the last bit. Division expects a non-zero s.
struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
    float dot(Vec2 o) const { return x * o.x + y * o.y; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr bool operator==(const Vec3&) const = default;
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

// The origin is the corner with the smallest x and y, the bottom left in y-up space. The tests
// below rely on sizes not being negative: with a negative width minX() exceeds maxX() and
// contains() rejects every point.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr float minX() const { return origin.x; }
    constexpr float minY() const { return origin.y; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float maxY() const { return origin.y + size.height; }
    constexpr float midX() const { return origin.x + size.width / 2; }
    constexpr float midY() const { return origin.y + size.height / 2; }
    // All four edges count as inside, so a point on the border shared by two adjoining rectangles
    // belongs to both.
    constexpr bool contains(Vec2 p) const { return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY(); }
    constexpr bool intersects(const Rect& r) const {
        // Negates the four ways of lying apart. Touching counts as meeting: spans 0 to 10 and 10
        // to 20 intersect, because 10 > 10 is false.
        return !(r.minX() > maxX() || r.maxX() < minX() || r.minY() > maxY() || r.maxY() < minY());
    }
    constexpr bool operator==(const Rect&) const = default;
};

// 8-bit colour without alpha; opacity is carried separately (0-255) as nodes cascade it.
struct Color3 {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3&) const = default;
};

struct Color4 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4&) const = default;
};

// 2-D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    // The defaults form the identity, which is why identity() can return {}.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr Affine identity() { return {}; }
    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The axis-aligned bounds of the box (0,0)-(size) carried through this transform.
    Rect boundsOf(Size size) const {
        // All four corners are needed, since a rotation can make any of them an extreme. A quarter
        // turn (a=0, b=1, c=-1, d=0) of size 2 x 1 gives x from -1 to 0 and y from 0 to 2.
        const Vec2 p[4] = {apply({0, 0}), apply({size.width, 0}), apply({0, size.height}), apply({size.width, size.height})};
        // Starts from a real corner, not zero, so a box far from the origin is not stretched to
        // include it.
        float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
        for (const Vec2& q : p) {
            minX = q.x < minX ? q.x : minX;
            maxX = q.x > maxX ? q.x : maxX;
            minY = q.y < minY ? q.y : minY;
            maxY = q.y > maxY ? q.y : maxY;
        }
        return {minX, minY, maxX - minX, maxY - minY};
    }
    // this * other: apply other first, then this.
    constexpr Affine operator*(const Affine& o) const {
        // The other's translation passes through this linear part: scale 2 times translate 3 gives
        // tx = 6, the reverse order gives 3.
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine inverse() const {
        float det = a * d - b * c;
        // A transform that flattens the plane, such as a zero scale on one axis, has no inverse;
        // callers get the identity with no sign of failure.
        if (det == 0) return identity();
        float inv = 1.0f / det;
        // Scale 2 with tx = 6 has det 4 and inverts to scale 0.5 with tx = -3, taking 8 back to 1.
        return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }
};

} // namespace bw
