/*
 * Registers the scenery components under their names, with the fields a designer can set and
 * checks that reject unusable values, and sets up the fixed list of looks. kLooks drives the
 * material side: RegisterLooks registers one material per entry, and the converter for material
 * lists uses the same names to accept, describe and save them. RegisterSceneryComponents is the
 * entry point. Each check returns a message led by a field name, or nullopt when the values pass.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/math/Color.h>
#include <engine/render/Material.h>
#include <engine/resources/AnimationCurveField.h>
#include <engine/resources/FieldConverters.h>
#include <engine/resources/Resources.h>
#include <mesh/scenery/DelaunayDemo.h>
#include <mesh/scenery/PolygonDebugDisplay.h>
#include <mesh/scenery/ProceduralArena.h>
#include <mesh/scenery/ProceduralCylinder.h>
#include <mesh/scenery/SceneryComponents.h>
#include <mesh/scenery/SceneryTestComponents.h>
#include <mesh/scenery/TowerGenerator.h>
#include <mesh/scenery/UPolygon.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace mesh {

using engine::Material;

namespace {

// Scenery stands in the fog like the track: lit facets dark enough to let the neon track stand out, in each
// map area's own colours. Tubes are seen from inside and out, so both faces are drawn.
struct Look {
    // Serves both as the asset's key and as the material's own name, which lets the converter
    // recognise a look by name when saving.
    const char* name;
    engine::Color color;
};
constexpr Look kLooks[] = {
    {"Scenery", {0.20f, 0.22f, 0.32f, 1.0f}},
    {"SceneryAccent", {0.45f, 0.16f, 0.42f, 1.0f}},
    // The harbour at night: blue-grey warehouses and cranes, magenta-lit tubes.
    {"SceneryHarbour", {0.19f, 0.23f, 0.34f, 1.0f}},
    {"SceneryHarbourAccent", {0.42f, 0.15f, 0.40f, 1.0f}},
    // The canyon: rust-red rock and paler sandstone.
    {"SceneryCanyon", {0.46f, 0.21f, 0.12f, 1.0f}},
    {"SceneryCanyonAccent", {0.62f, 0.42f, 0.22f, 1.0f}},
    // The glacier: pale ice and deep blue ice.
    {"SceneryGlacier", {0.58f, 0.70f, 0.82f, 1.0f}},
    {"SceneryGlacierAccent", {0.20f, 0.36f, 0.58f, 1.0f}},
};

bool IsLook(const std::string& name) {
    return std::any_of(std::begin(kLooks), std::end(kLooks), [&](const Look& look) { return name == look.name; });
}

// Joins the names for the error message; the separator goes before each name but the first, giving
// "Scenery, SceneryAccent" and so on.
std::string LookNames() {
    std::string names;
    for (const Look& look : kLooks) {
        names += (names.empty() ? "" : ", ") + std::string(look.name);
    }
    return names;
}

// A scenery object names its look in its renderer ("sharedMaterials": ["SceneryCanyon"]); the scenery
// looks are the only materials a track file can name.
void RegisterLooks() {
    for (const Look& look : kLooks) {
        // The factory captures its look by copy, so it does not depend on the loop variable
        // whenever it runs.
        engine::Resources::RegisterAsset<Material>(look.name, [look] {
            auto material = std::make_shared<Material>(look.name, Material::Shading::Lit);
            material->SetColor(look.color);
            material->doubleSided = true;
            return material;
        });
    }
    using Materials = std::vector<std::shared_ptr<Material>>;
    engine::FieldConverter converter;
    converter.read = [](const nlohmann::json& value, void* field, engine::FieldReadError& error) {
        if (!value.is_array()) {
            error = {"", "expected a list of scenery looks, got " + engine::FieldConverters::Describe(value)};
            return false;
        }
        // Materials are collected apart and moved into the field only at the end, so a bad entry
        // leaves the field as it was. An empty list is accepted and clears it.
        Materials materials;
        for (std::size_t i = 0; i < value.size(); ++i) {
            // The string test has to come first, because get<std::string>() throws on a value of
            // another type. The error path names the failing entry: for ["Scenery", 5] it is /1.
            if (!value[i].is_string() || !IsLook(value[i].get<std::string>())) {
                error = {"/" + std::to_string(i), "expected a scenery look (" + LookNames() + "), got " +
                                                      engine::FieldConverters::Describe(value[i])};
                return false;
            }
            materials.push_back(engine::Resources::LoadAsset<Material>(value[i].get<std::string>()));
        }
        *static_cast<Materials*>(field) = std::move(materials);
        return true;
    };
    // Only the scenery looks are saved, so that what is saved loads again; a renderer's other materials
    // are given in code when it wakes, as they were before it was saved.
    converter.write = [](const void* field, nlohmann::json& out) {
        out = nlohmann::json::array();
        for (const auto& material : *static_cast<const Materials*>(field)) {
            // Null entries and other materials are skipped, so the saved list can be shorter than
            // the renderer's and later looks move up.
            if (material != nullptr && IsLook(material->name)) {
                out.push_back(material->name);
            }
        }
    };
    // Registered by value type, so it serves every field that is a vector of shared materials, not
    // one particular renderer's.
    engine::FieldConverters::Register(typeid(Materials), std::move(converter));
}

} // namespace

// Makes the components known to the registry. The registered names of a generator and its fields
// also enter the JSON that SceneryBakeInputs hashes, so renaming one changes the hash of its
// inputs.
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
            // Both limits are themselves valid: 1 and 10000 rings pass, 0 and 10001 do not.
            if (column.numVertical < 1 || column.numVertical > 10000) {
                return "numVertical: must be 1 to 10000 rings";
            }
            // Three is the fewest sides that enclose an area.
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
            // Each distance is tested by itself, since two negative ones would give a positive
            // product and get past the cell count below.
            if (demo.distance <= 0.0f || demo.verticalDistance <= 0.0f) {
                return "distance: the field must have a width and a height above 0";
            }
            // The product leaves out the two factors of 2, so 250000 here stands for 4 × 250000 =
            // 1,000,000 cells. The defaults 5, 2 and 1 give 10, that is 40 cells; with boxDistance
            // 0.005 the value is 400000, or 1.6 million cells, and is refused. The division relies
            // on boxDistance having been checked above.
            if (demo.distance * demo.verticalDistance / (demo.boxDistance * demo.boxDistance) > 250000.0f) {
                return "boxDistance: the field would have more than a million cells";
            }
            return std::nullopt;
        });
    registry.Register<MultiMaterialMesh>("MultiMaterialMesh");
    registry.Register<TrackMaterialTest>("TrackMaterialTest");

    RegisterLooks();
}

} // namespace mesh
