#include <engine/core/ComponentRegistry.h>
#include <engine/math/Color.h>
#include <engine/render/Material.h>
#include <engine/resources/AnimationCurveField.h>
#include <engine/resources/Resources.h>
#include <mesh/scenery/DelaunayDemo.h>
#include <mesh/scenery/PolygonDebugDisplay.h>
#include <mesh/scenery/ProceduralArena.h>
#include <mesh/scenery/ProceduralCylinder.h>
#include <mesh/scenery/SceneryComponents.h>
#include <mesh/scenery/SceneryTestComponents.h>
#include <mesh/scenery/TowerGenerator.h>
#include <mesh/scenery/UPolygon.h>

#include <memory>

namespace mesh {

using engine::Material;

void RegisterSceneryComponents() {
    engine::AnimationCurveField::Register();
    UPolygon::RegisterField();

    auto& registry = engine::ComponentRegistry::Instance();
    registry.Register<ProceduralArena>("ProceduralArena")
        .Field("radius", &ProceduralArena::radius)
        .Field("animationCurve", &ProceduralArena::animationCurve)
        .Validate([](const ProceduralArena& arena) -> std::optional<std::string> {
            if (arena.radius <= 0.0f) {
                return "radius: must be above 0 (it is the tube's length)";
            }
            return std::nullopt;
        });
    registry.Register<ProceduralCylinder>("ProceduralCylinder")
        .Field("numVertical", &ProceduralCylinder::numVertical)
        .Field("numHorizontal", &ProceduralCylinder::numHorizontal)
        .Field("verticalSpacing", &ProceduralCylinder::verticalSpacing)
        .Field("radius", &ProceduralCylinder::radius)
        .Validate([](const ProceduralCylinder& column) -> std::optional<std::string> {
            if (column.numVertical < 1 || column.numVertical > 10000) {
                return "numVertical: must be 1 to 10000 rings";
            }
            if (column.numHorizontal < 3 || column.numHorizontal > 10000) {
                return "numHorizontal: must be 3 to 10000 sides";
            }
            return std::nullopt;
        });
    registry.Register<TowerGenerator>("TowerGenerator")
        .Field("blockTemplate", &TowerGenerator::blockTemplate)
        .Field("container", &TowerGenerator::container)
        .Field("numLevels", &TowerGenerator::numLevels)
        .Field("widthRange", &TowerGenerator::widthRange)
        .Field("heightRange", &TowerGenerator::heightRange)
        .Field("offsetRange", &TowerGenerator::offsetRange)
        .Validate([](const TowerGenerator& tower) -> std::optional<std::string> {
            if (tower.numLevels > 10000) {
                return "numLevels: at most 10000 levels";
            }
            return std::nullopt;
        });
    registry.Register<PolygonDebugDisplay>("PolygonDebugDisplay");
    registry.Register<TrianglesOnly>("TrianglesOnly").Field("radius", &TrianglesOnly::radius);
    registry.Register<TrianglesOnlySquare>("TrianglesOnlySquare").Field("radius", &TrianglesOnlySquare::radius);
    registry.Register<TrackSection>("TrackSection");
    registry.Register<LinesToPlane>("LinesToPlane");
    registry.Register<DelaunayDemo>("DelaunayDemo")
        .Field("distance", &DelaunayDemo::distance)
        .Field("verticalDistance", &DelaunayDemo::verticalDistance)
        .Field("boxDistance", &DelaunayDemo::boxDistance)
        .Field("circleDistance", &DelaunayDemo::circleDistance)
        .Field("logoOutline", &DelaunayDemo::logoOutline)
        .Field("holes", &DelaunayDemo::holes)
        .Validate([](const DelaunayDemo& demo) -> std::optional<std::string> {
            // The grid has (2·distance / boxDistance) × (2·verticalDistance / boxDistance) cells.
            if (demo.boxDistance <= 0.0f) {
                return "boxDistance: must be above 0";
            }
            if (demo.distance <= 0.0f || demo.verticalDistance <= 0.0f) {
                return "distance: the field must have a width and a height above 0";
            }
            if (demo.distance * demo.verticalDistance / (demo.boxDistance * demo.boxDistance) > 250000.0f) {
                return "boxDistance: the field would have more than a million cells";
            }
            return std::nullopt;
        });
    registry.Register<MultiMaterialMesh>("MultiMaterialMesh");
    registry.Register<TrackMaterialTest>("TrackMaterialTest");

    // Scenery stands in the fog like the track: dark lit facets that let the neon track stand out.
    // Tubes are seen from inside and out, so both faces are drawn.
    engine::Resources::RegisterAsset<Material>("Scenery", [] {
        auto material = std::make_shared<Material>("Scenery", Material::Shading::Lit);
        material->SetColor(engine::Color{0.20f, 0.22f, 0.32f, 1.0f});
        material->doubleSided = true;
        return material;
    });
    engine::Resources::RegisterAsset<Material>("SceneryAccent", [] {
        auto material = std::make_shared<Material>("SceneryAccent", Material::Shading::Lit);
        material->SetColor(engine::Color{0.45f, 0.16f, 0.42f, 1.0f});
        material->doubleSided = true;
        return material;
    });
}

} // namespace mesh
