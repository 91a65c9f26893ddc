#pragma once

#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// Shapes as signed distances in pixels: negative inside, zero on the edge. Each knows the box
// it may cover, so that a fill visits only those pixels.
namespace ostrel::content::shape {

struct Point {
    float x = 0, y = 0;
};

struct Circle {
    float cx, cy, r;
    float operator()(float x, float y) const { return std::hypot(x - cx, y - cy) - r; }
    Box Bounds() const { return {cx - r, cy - r, cx + r, cy + r}; }
};

struct Ellipse {
    float cx, cy, rx, ry;
    float operator()(float x, float y) const
    {
        // The usual first-order estimate: the implicit value over its gradient's length.
        const float px = (x - cx) / rx, py = (y - cy) / ry;
        const float k0 = std::hypot(px, py);
        const float k1 = std::hypot(px / rx, py / ry);
        return k1 > 0 ? k0 * (k0 - 1.0f) / k1 : -std::min(rx, ry);
    }
    Box Bounds() const { return {cx - rx, cy - ry, cx + rx, cy + ry}; }
};

struct RoundedRect {
    float x0, y0, x1, y1, radius;
    float operator()(float x, float y) const
    {
        const float hx = (x1 - x0) * 0.5f, hy = (y1 - y0) * 0.5f;
        const float r = std::min({radius, hx, hy});
        const float qx = std::abs(x - (x0 + hx)) - hx + r;
        const float qy = std::abs(y - (y0 + hy)) - hy + r;
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
    }
    Box Bounds() const { return {x0, y0, x1, y1}; }
};

// A thick line with round ends.
struct Capsule {
    float ax, ay, bx, by, r;
    float operator()(float x, float y) const
    {
        const float dx = bx - ax, dy = by - ay;
        const float length2 = dx * dx + dy * dy;
        const float t = length2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / length2, 0.0f, 1.0f) : 0.0f;
        return std::hypot(x - (ax + t * dx), y - (ay + t * dy)) - r;
    }
    Box Bounds() const
    {
        return {std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r};
    }
};

// Any simple polygon, by the even-odd rule.
struct Polygon {
    std::vector<Point> points;
    float operator()(float x, float y) const
    {
        float nearest = 1e30f; // squared, so that only the nearest edge takes a root
        bool inside = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Point a = points[j], b = points[i];
            const float dx = b.x - a.x, dy = b.y - a.y;
            const float length2 = dx * dx + dy * dy;
            const float t = length2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / length2, 0.0f, 1.0f) : 0.0f;
            const float ex = x - (a.x + t * dx), ey = y - (a.y + t * dy);
            nearest = std::min(nearest, ex * ex + ey * ey);
            if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * dx / dy)
                inside = !inside;
        }
        const float distance = std::sqrt(nearest);
        return inside ? -distance : distance;
    }
    Box Bounds() const
    {
        Box box {1e30f, 1e30f, -1e30f, -1e30f};
        for (const Point& p : points)
            box = {std::min(box.x0, p.x), std::min(box.y0, p.y), std::max(box.x1, p.x), std::max(box.y1, p.y)};
        return box;
    }
};

// The part of the first shape that the second also covers.
template <class A, class B> struct Intersect {
    A a;
    B b;
    float operator()(float x, float y) const { return std::max(a(x, y), b(x, y)); }
    Box Bounds() const
    {
        const Box p = a.Bounds(), q = b.Bounds();
        return {std::max(p.x0, q.x0), std::max(p.y0, q.y0), std::min(p.x1, q.x1), std::min(p.y1, q.y1)};
    }
};
template <class A, class B> Intersect(A, B) -> Intersect<A, B>;

// The first shape without the second.
template <class A, class B> struct Subtract {
    A a;
    B b;
    float operator()(float x, float y) const { return std::max(a(x, y), -b(x, y)); }
    Box Bounds() const { return a.Bounds(); }
};
template <class A, class B> Subtract(A, B) -> Subtract<A, B>;

// A circle's outline, `width` pixels wide.
struct Ring {
    float cx, cy, r, width;
    float operator()(float x, float y) const { return std::abs(std::hypot(x - cx, y - cy) - r) - width * 0.5f; }
    Box Bounds() const
    {
        const float outer = r + width * 0.5f;
        return {cx - outer, cy - outer, cx + outer, cy + outer};
    }
};

// The side of the line through a and b that lies to the right when going from a to b on the
// screen (y grows downwards): below a line drawn from left to right. `box` bounds the part
// that matters, for a fill of the half-plane alone.
struct HalfPlane {
    float ax, ay, bx, by;
    Box box;
    float operator()(float x, float y) const
    {
        const float dx = bx - ax, dy = by - ay;
        const float length = std::hypot(dx, dy);
        return ((x - ax) * dy - (y - ay) * dx) / length;
    }
    Box Bounds() const { return box; }
};

} // namespace ostrel::content::shape
