/*
 * Tests points against an authored outline and converts outlines to and from JSON. The field
 * converter leaves the point list to the converter registered for lists of Vector2 and adds the
 * object around it.
 */
#include <engine/resources/FieldConverters.h>
#include <mesh/scenery/UPolygon.h>

#include <nlohmann/json.hpp>

#include <cstddef>

namespace mesh {

bool UPolygon::PointInPolygon(engine::Vector2 point) const {
    bool inside = false;
    const std::size_t count = points.size();
    if (count < 3) {
        return false;
    }
    // j trails i by one and starts at the last point, so the closing edge is tested too. A corner
    // level with the point counts as below it, and a horizontal edge never straddles, which keeps
    // the divisor from being zero.
    for (std::size_t i = 0, j = count - 1; i < count; j = i++) {
        const engine::Vector2& a = points[i];
        const engine::Vector2& b = points[j];
        // The edge straddles the horizontal through the point, and crosses it to the point's right.
        if ((a.y > point.y) != (b.y > point.y) && point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

void UPolygon::RegisterField() {
    using nlohmann::json;
    // The list converter must be registered before this runs, as the result of Find is
    // dereferenced at once.
    const engine::FieldConverter& pointList = *engine::FieldConverters::Find(typeid(std::vector<engine::Vector2>));
    engine::FieldConverter converter;
    converter.read = [pointList](const json& value, void* field, engine::FieldReadError& error) {
        if (!value.is_object()) {
            error = {"",
                     "expected a polygon {\"points\": [[x, y], ...]}, got " + engine::FieldConverters::Describe(value)};
            return false;
        }
        for (const auto& [name, item] : value.items()) {
            if (name != "points") {
                error = {"/" + name, "unknown polygon field (a polygon has points)"};
                return false;
            }
        }
        // Read into a local first, so a failed read leaves the field as it was. An object without
        // points gives an empty polygon.
        UPolygon polygon;
        if (auto found = value.find("points");
            found != value.end() && !pointList.read(*found, &polygon.points, error)) {
            error.pointer = "/points" + error.pointer;
            return false;
        }
        *static_cast<UPolygon*>(field) = std::move(polygon);
        return true;
    };
    converter.write = [pointList](const void* field, json& out) {
        out = json::object();
        pointList.write(&static_cast<const UPolygon*>(field)->points, out["points"]);
    };
    engine::FieldConverters::RegisterWithList<UPolygon>(std::move(converter));
}

} // namespace mesh
