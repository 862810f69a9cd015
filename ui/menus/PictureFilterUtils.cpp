/*
 * Averages a filmed texture down to a square list of colours and blurs such lists. Shrink turns
 * RGBA bytes into floats from 0 to 1, with the colour not multiplied by alpha. Blur takes a list
 * of the same layout, pixel (x, y) at y * size + x, and returns a new one, treating the four
 * channels alike.
 */
#include <ui/menus/PictureFilterUtils.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace ui {

using engine::Color;

std::vector<Color> PictureFilterUtils::Shrink(const engine::Texture& filmed, int size) {
    std::vector<Color> shrunk(static_cast<std::size_t>(size * size), Color{0.0f, 0.0f, 0.0f, 0.0f});
    const std::vector<std::uint8_t>& bytes = filmed.pixels();
    if (bytes.empty() || filmed.width() <= 0 || filmed.height() <= 0) {
        return shrunk;
    }
    // The size must be above zero. The factor comes from the width alone and is rounded down: 1024
    // to 256 gives 4, so 16 samples for each pixel. A texture smaller than the size gets 1, and
    // the clamps below repeat its last row and column.
    int factor = std::max(filmed.width() / size, 1);
    // Straight from the bytes, in whole numbers: a first start averages ten million filmed pixels.
    auto samples = static_cast<float>(factor * factor);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            std::uint32_t r = 0;
            std::uint32_t g = 0;
            std::uint32_t b = 0;
            std::uint32_t coverage = 0;
            for (int dy = 0; dy < factor; ++dy) {
                int sy = std::min(y * factor + dy, filmed.height() - 1);
                for (int dx = 0; dx < factor; ++dx) {
                    int sx = std::min(x * factor + dx, filmed.width() - 1);
                    const std::uint8_t* p =
                        &bytes[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(filmed.width()) +
                                static_cast<std::size_t>(sx)) *
                               4];
                    // Each product is at most 65025, so the 32-bit sums hold up to a factor of
                    // 257.
                    r += std::uint32_t{p[0]} * p[3];
                    g += std::uint32_t{p[1]} * p[3];
                    b += std::uint32_t{p[2]} * p[3];
                    coverage += p[3];
                }
            }
            // A block with no coverage stays clear, which also avoids dividing by zero. Two opaque
            // red pixels and two clear ones give r = 130050 and coverage = 510, hence red 130050 /
            // 130050 = 1 and alpha 510 / 1020 = 0.5.
            if (coverage > 0) {
                auto weight = static_cast<float>(coverage) * 255.0f;
                shrunk[static_cast<std::size_t>(y * size + x)] =
                    Color{static_cast<float>(r) / weight, static_cast<float>(g) / weight,
                          static_cast<float>(b) / weight, static_cast<float>(coverage) / (255.0f * samples)};
            }
        }
    }
    return shrunk;
}

std::vector<Color> PictureFilterUtils::Blur(const std::vector<Color>& source, int size, int radius) {
    auto pass = [size, radius](const std::vector<Color>& from, bool horizontal) {
        std::vector<Color> to(from.size(), Color{0.0f, 0.0f, 0.0f, 0.0f});
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                Color sum{0.0f, 0.0f, 0.0f, 0.0f};
                float total = 0.0f;
                for (int k = -radius; k <= radius; ++k) {
                    int sx = horizontal ? x + k : x;
                    int sy = horizontal ? y : y + k;
                    // Radius 2 gives the weights 1, 2, 3, 2, 1.
                    float w = static_cast<float>(radius + 1 - std::abs(k));
                    // Counted before the bounds check, so the picture fades at its border: with
                    // radius 1, the first pixel of an opaque row gets 3/4.
                    total += w;
                    if (sx < 0 || sy < 0 || sx >= size || sy >= size) {
                        continue;
                    }
                    const Color& c = from[static_cast<std::size_t>(sy * size + sx)];
                    sum = Color{sum.r + c.r * w, sum.g + c.g * w, sum.b + c.b * w, sum.a + c.a * w};
                }
                to[static_cast<std::size_t>(y * size + x)] =
                    Color{sum.r / total, sum.g / total, sum.b / total, sum.a / total};
            }
        }
        return to;
    };
    // Two passes read 2 * (2 * radius + 1) pixels for each result where a single square kernel
    // would read (2 * radius + 1) squared.
    return pass(pass(source, true), false);
}

} // namespace ui
