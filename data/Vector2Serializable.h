// A 2D vector that the XML mapping can write: elements <x> and <y>.
#pragma once

#include <string>

#include "platform/core/Math.h"

struct Vector2Serializable {
    static constexpr const char* XmlName = "Vector2Serializable";

    float x = 0;
    float y = 0;

    Vector2Serializable() = default;
    Vector2Serializable(float x_, float y_) : x(x_), y(y_) {}
    explicit Vector2Serializable(const platform::Vec2& v) : x(v.x), y(v.y) {}

    platform::Vec2 ToVector2() const { return {x, y}; }
    Vector2Serializable Clone() const { return *this; }
    Vector2Serializable operator-(const Vector2Serializable& o) const { return {x - o.x, y - o.y}; }
    bool operator==(const Vector2Serializable&) const = default;
    // "(x, y)" with two decimals, as a 2D vector prints.
    std::string ToString() const;

    template <class V>
    void Fields(V& v) {
        v("x", x);
        v("y", y);
    }
};
