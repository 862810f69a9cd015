#include <ui/menus/PictureFilterUtils.h>

#include <algorithm>
#include <cstdlib>

namespace ui {

using engine::Color;

std::vector<Color> PictureFilterUtils::Shrink(const engine::Texture& filmed, int size) {
    int factor = std::max(filmed.width() / size, 1);
    std::vector<Color> shrunk(static_cast<std::size_t>(size * size), Color{0.0f, 0.0f, 0.0f, 0.0f});
    float weight = 1.0f / static_cast<float>(factor * factor);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float r = 0.0f;
            float g = 0.0f;
            float b = 0.0f;
            float coverage = 0.0f;
            for (int dy = 0; dy < factor; ++dy) {
                for (int dx = 0; dx < factor; ++dx) {
                    int sx = std::min(x * factor + dx, filmed.width() - 1);
                    int sy = std::min(y * factor + dy, filmed.height() - 1);
                    Color c = filmed.GetPixel(sx, sy);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    coverage += c.a;
                }
            }
            Color& target = shrunk[static_cast<std::size_t>(y * size + x)];
            if (coverage > 0.0f) {
                target = Color{r / coverage, g / coverage, b / coverage, coverage * weight};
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
                    float w = static_cast<float>(radius + 1 - std::abs(k));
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
    return pass(pass(source, true), false);
}

} // namespace ui
