/*
 * A plain RGBA value type with named colours, componentwise arithmetic, blending and conversion
 * from bytes or hex text. The arithmetic does not clamp, so results can leave the 0 to 1 range.
 */
#pragma once

#include <engine/math/Mathf.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// Linear RGBA in [0, 1].
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    // Differs from Black and from a default Color only in its alpha of 0.
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    // Not pure red plus green: the green and blue parts are 235/255 and 4/255.
    static constexpr Color Yellow() { return {1.0f, 0.92156863f, 0.015686275f, 1.0f}; }
    static constexpr Color Cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color Grey() { return {0.5f, 0.5f, 0.5f, 1.0f}; }

    // Alpha is scaled too, so halving an opaque colour also makes its alpha 0.5.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    // Compares the floats exactly, with no tolerance for rounding.
    constexpr bool operator==(const Color&) const = default;

    static Color Lerp(const Color& from, const Color& to, float t) {
        // Clamping keeps the result between the two colours: t = 1.5 gives `to`, not a colour
        // beyond it.
        t = Mathf::Clamp01(t);
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }
    // "#rrggbb" or "#rrggbbaa" (the leading '#' is optional); nothing for anything else.
    static std::optional<Color> FromHex(std::string_view hex);
    static constexpr Color FromBytes(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                     std::uint8_t alpha = 255) {
        // Divides by 255 rather than 256 so that 255 maps to exactly 1; 128 gives about 0.502. No
        // gamma curve is applied.
        return {red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f};
    }
};

} // namespace engine
