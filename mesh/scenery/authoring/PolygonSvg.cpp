/*
 * Turns a polygon and its triangulation into SVG text and saves it. Draw first measures the bounds
 * of input and added points, because the margin, line widths and dot sizes derive from them, then
 * layers background, triangles, outlines and free points so that later ones lie on top. Write
 * makes the whole text before it opens a file.
 */
#include <mesh/scenery/authoring/PolygonSvg.h>

#include <fmt/core.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace mesh {

namespace {

using engine::Vector2;

// Six significant digits, so 1234.5678 becomes 1234.57, and trailing zeros are dropped.
std::string Number(float value) {
    return fmt::format("{:.6g}", value);
}

std::string At(Vector2 point) {
    // SVG's y runs down: the picture is flipped so that the parameter plane's y runs up.
    return Number(point.x) + "," + Number(-point.y);
}

} // namespace

std::string PolygonSvg::Draw(const engine::geometry::Polygon& polygon,
                             const engine::geometry::Triangulation& triangulation) {
    const std::vector<Vector2>& points = polygon.points();
    // Triangle corners count through the input points and on into the added ones: with 125 input
    // points, index 130 is addedPoints[5].
    auto pointAt = [&](int index) {
        return index < static_cast<int>(points.size())
                   ? points[static_cast<std::size_t>(index)]
                   : triangulation.addedPoints[static_cast<std::size_t>(index) - points.size()];
    };
    // This unit box stands only when there are no points at all; the first point replaces it.
    Vector2 low{0.0f, 0.0f};
    Vector2 high{1.0f, 1.0f};
    bool first = true;
    auto grow = [&](Vector2 p) {
        low = first ? p : Vector2{std::min(low.x, p.x), std::min(low.y, p.y)};
        high = first ? p : Vector2{std::max(high.x, p.x), std::max(high.y, p.y)};
        first = false;
    };
    std::for_each(points.begin(), points.end(), grow);
    std::for_each(triangulation.addedPoints.begin(), triangulation.addedPoints.end(), grow);
    // The floor keeps the margin and line width above zero when all points coincide.
    const float extent = std::max({high.x - low.x, high.y - low.y, 1e-3f});
    const float margin = extent * 0.03f;
    const float line = extent / 900.0f;

    // The flip makes high.y the top edge, so the view box starts at -high.y - margin. The pixel
    // height keeps the proportions: bounds of 20 × 10 give a margin of 0.6 and 900 × 11.2 / 21.2,
    // cut to 475.
    std::string svg = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"{} {} {} {}\" width=\"900\" "
        "height=\"{}\">\n",
        Number(low.x - margin), Number(-high.y - margin), Number(high.x - low.x + 2.0f * margin),
        Number(high.y - low.y + 2.0f * margin),
        static_cast<int>(900.0f * (high.y - low.y + 2.0f * margin) / std::max(high.x - low.x + 2.0f * margin, 1e-3f)));
    svg += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"#0b0d18\"/>\n",
                       Number(low.x - margin), Number(-high.y - margin), Number(high.x - low.x + 2.0f * margin),
                       Number(high.y - low.y + 2.0f * margin));

    svg += fmt::format("<path fill=\"#1c2340\" stroke=\"#4a5a8a\" stroke-width=\"{}\" stroke-linejoin=\"round\" d=\"",
                       Number(line));
    for (const std::array<int, 3>& triangle : triangulation.triangles) {
        svg += "M" + At(pointAt(triangle[0])) + "L" + At(pointAt(triangle[1])) + "L" + At(pointAt(triangle[2])) + "Z";
    }
    svg += "\"/>\n";

    for (const engine::geometry::Polygon::Outline& outline : polygon.outlines()) {
        svg += fmt::format("<polygon fill=\"none\" stroke=\"{}\" stroke-width=\"{}\"{} points=\"",
                           outline.isHole ? "#ff33e6" : "#19f2ff", Number(3.0f * line),
                           outline.isHole ? fmt::format(" stroke-dasharray=\"{}\"", Number(12.0f * line)) : "");
        for (int i = 0; i < outline.count; ++i) {
            svg += (i == 0 ? "" : " ") + At(points[static_cast<std::size_t>(outline.first + i)]);
        }
        svg += "\"/>\n";
    }

    // Free points: those that belong to no outline.
    std::vector<bool> onOutline(points.size(), false);
    // An outline's points are one run in the list: first 4 and count 3 mark points 4, 5 and 6.
    for (const engine::geometry::Polygon::Outline& outline : polygon.outlines()) {
        std::fill_n(onOutline.begin() + outline.first, outline.count, true);
    }
    svg += "<g fill=\"#ffd23f\">\n";
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!onOutline[i]) {
            svg += fmt::format("<circle cx=\"{}\" cy=\"{}\" r=\"{}\"/>\n", Number(points[i].x), Number(-points[i].y),
                               Number(2.5f * line));
        }
    }
    svg += "</g>\n</svg>\n";
    return svg;
}

void PolygonSvg::Write(const std::filesystem::path& file, const engine::geometry::Polygon& polygon,
                       const engine::geometry::Triangulation& triangulation) {
    const std::string svg = Draw(polygon, triangulation);
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    {
        // The inner scope closes the stream before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << svg;
        // Flushing before the check brings out write errors that the buffer would still hide.
        out.flush();
        if (!out) {
            throw std::runtime_error(file.string() + ": cannot be written");
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    if (error) {
        // The result of this clean-up is ignored; the exception names the target, not the
        // temporary file.
        std::filesystem::remove(temporary, error);
        throw std::runtime_error(file.string() + ": cannot be written");
    }
}

} // namespace mesh
