/*
 * Supplies float vectors, a rectangle and scalar helpers for placing things in two or three
 * dimensions, as small value types with no shared state. Arithmetic works component by component
 * and returns a new value; the compound assignments change their left side instead. A Vector2
 * widens to a Vector3 implicitly, while the way back takes an explicit XY() that drops z.
 * Divisors, interpolation factors and rectangle sizes are taken as given, so callers check them
 * where it matters.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float xValue, float yValue) : x(xValue), y(yValue) { }

    static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 One() { return {1.0f, 1.0f}; }

    constexpr Vector2 operator+(Vector2 other) const { return {x + other.x, y + other.y}; }
    constexpr Vector2 operator-(Vector2 other) const { return {x - other.x, y - other.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float factor) const { return {x * factor, y * factor}; }
    // With IEEE floats a zero divisor gives an infinity, or NaN where the component is zero too;
    // DivideOrZero in Node.cpp shows the guarded form.
    constexpr Vector2 operator/(float divisor) const { return {x / divisor, y / divisor}; }
    constexpr Vector2& operator+=(Vector2 other)
    {
        x += other.x;
        y += other.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 other)
    {
        x -= other.x;
        y -= other.y;
        return *this;
    }
    // Compares exactly, without a tolerance, so results reached by different arithmetic may differ
    // in the last bit. A NaN component makes a vector unequal even to itself.
    constexpr bool operator==(const Vector2&) const = default;

    // Component-wise product, as anchors and scales combine.
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // The factor is not clamped: from (0, 0) to (10, 20), t = 0.25 gives (2.5, 5) and t = 1.5 runs
    // past the end to (15, 30).
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    float Length() const { return std::sqrt(x * x + y * y); }
};

constexpr Vector2 operator*(float factor, Vector2 v)
{
    return v * factor;
}

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float xValue, float yValue, float zValue = 0.0f) : x(xValue), y(yValue), z(zValue) { }
    // Not explicit, so a Vector2 can be passed where a Vector3 is expected; z keeps its default of
    // 0.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y) { }

    static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }

    constexpr Vector2 XY() const { return {x, y}; }

    constexpr Vector3 operator+(Vector3 other) const { return {x + other.x, y + other.y, z + other.z}; }
    constexpr Vector3 operator-(Vector3 other) const { return {x - other.x, y - other.y, z - other.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float factor) const { return {x * factor, y * factor, z * factor}; }
    constexpr Vector3 operator/(float divisor) const { return {x / divisor, y / divisor, z / divisor}; }
    constexpr Vector3& operator+=(Vector3 other)
    {
        x += other.x;
        y += other.y;
        z += other.z;
        return *this;
    }
    constexpr Vector3& operator-=(Vector3 other)
    {
        x -= other.x;
        y -= other.y;
        z -= other.z;
        return *this;
    }
    constexpr bool operator==(const Vector3&) const = default;

    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
};

constexpr Vector3 operator*(float factor, Vector3 v)
{
    return v * factor;
}

// An axis-aligned rectangle; (x, y) is its minimum corner, y grows upwards.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float xValue, float yValue, float widthValue, float heightValue)
        : x(xValue), y(yValue), width(widthValue), height(heightValue)
    {
    }

    // The corners are not sorted: min (5, 0) and max (2, 4) give a width of -3, and Contains then
    // rejects every point.
    static constexpr Rect FromMinMax(Vector2 min, Vector2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

    constexpr float XMin() const { return x; }
    constexpr float YMin() const { return y; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vector2 Min() const { return {x, y}; }
    constexpr Vector2 Max() const { return {x + width, y + height}; }
    constexpr Vector2 Position() const { return {x, y}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // Inclusive of the minimum edges, exclusive of the maximum ones, so rectangles that tile
    // a plane claim each point once. A rectangle of zero or negative size contains nothing.
    constexpr bool Contains(Vector2 point) const
    {
        return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    }
    // Strict comparisons, so sharing an edge is no overlap: with spans 0..10 and 10..20 the test
    // 10 < 10 fails. A zero-sized rectangle strictly inside another does overlap it, although
    // Contains finds no point in it.
    constexpr bool Overlaps(const Rect& other) const
    {
        return other.XMax() > x && other.x < XMax() && other.YMax() > y && other.y < YMax();
    }

    constexpr bool operator==(const Rect&) const = default;
};

// Apply this to a factor before Lerp when it must not overshoot: 1.5 becomes 1 and -0.2 becomes 0.
inline float Clamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

} // namespace engine
