/*
 * Holds a coordinate pair with componentwise arithmetic, usable in constant expressions except for
 * the members that change it.
 */
#pragma once
// A point in floating-point pixel coordinates; whole numbers are pixel centres.

class BPoint {
public:
    float x = 0;
    float y = 0;

    constexpr BPoint() = default;
    constexpr BPoint(float x_, float y_) : x(x_), y(y_) {}

    void Set(float x_, float y_) { x = x_; y = y_; }

    constexpr BPoint operator+(const BPoint& o) const { return BPoint(x + o.x, y + o.y); }
    constexpr BPoint operator-(const BPoint& o) const { return BPoint(x - o.x, y - o.y); }
    constexpr BPoint operator-() const { return BPoint(-x, -y); }
    BPoint& operator+=(const BPoint& o) { x += o.x; y += o.y; return *this; }
    BPoint& operator-=(const BPoint& o) { x -= o.x; y -= o.y; return *this; }
    // Compares floats exactly, without a tolerance, so two results that differ by rounding are
    // unequal and a NaN coordinate equals nothing.
    constexpr bool operator==(const BPoint& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const BPoint& o) const { return !(*this == o); }
};

inline constexpr BPoint B_ORIGIN(0, 0);
