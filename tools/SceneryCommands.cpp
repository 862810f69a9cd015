/*
 * Runs the one scenery generator an object carries, bakes the mesh to a file and points the track
 * file at it. The work runs on the live copy of the track, while names and paths come from the
 * resource tree and the edit is made in the file's text; child indices link the three. A refusal
 * is thrown as an exception and becomes one error line in RunSceneryBuild. Files are written only
 * after the mesh is made and checked: first the drawing if asked for, then the mesh, then the
 * track.
 */
#include "SceneryCommands.h"

#include "BakeFiles.h"
#include "CommandError.h"
#include "TrackFileText.h"
#include "TrackLoading.h"
#include "TrackObjectPlaces.h"

#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/math/Random.h>
#include <engine/render/MeshFilter.h>
#include <engine/resources/ObjectTreePaths.h>
#include <mesh/BakeInputs.h>
#include <mesh/MeshAsset.h>
#include <mesh/scenery/DelaunayDemo.h>
#include <mesh/scenery/ProceduralArena.h>
#include <mesh/scenery/ProceduralCylinder.h>
#include <mesh/scenery/SceneryBakeInputs.h>
#include <mesh/scenery/SceneryTestComponents.h>
#include <mesh/scenery/TowerGenerator.h>
#include <mesh/scenery/authoring/PolygonSvg.h>
#include <mesh/scenery/authoring/SceneryDisplay.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace tools {

namespace {

using engine::GameObject;
using nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

// The scenery components and their commands, in the order a command is looked for on an object.
struct SceneryCommand {
    // Ends up in the baked file's record and in the summary, and the pointer is kept, so it has to
    // be a string literal or live as long.
    const char* type;
    std::function<engine::Component*(GameObject&)> find;
    std::function<mesh::SceneryBuild(engine::Component&)> run;
};

// Wraps one component type's method so that the table can hold different types. The downcast in
// the second function is valid only for a component that this same entry's find returned.
template <typename T>
SceneryCommand Command(const char* type, mesh::SceneryBuild (T::*command)()) {
    return {type, [](GameObject& object) -> engine::Component* { return object.GetComponent<T>(); },
            [command](engine::Component& component) { return (static_cast<T&>(component).*command)(); }};
}

// The table is built on the first call and reused. TowerGenerator is absent because its result is
// several objects that have to be merged, which RunCommand handles apart.
const std::vector<SceneryCommand>& MeshCommands() {
    static const std::vector<SceneryCommand> commands = {
        Command("ProceduralArena", &mesh::ProceduralArena::GenerateMesh),
        Command("ProceduralCylinder", &mesh::ProceduralCylinder::BuildCylinder),
        Command("TrianglesOnly", &mesh::TrianglesOnly::GenerateMesh),
        Command("TrianglesOnlySquare", &mesh::TrianglesOnlySquare::GenerateMesh),
        Command("TrackSection", &mesh::TrackSection::CreateMesh),
        Command("LinesToPlane", &mesh::LinesToPlane::GeneratePlane),
        Command("DelaunayDemo", &mesh::DelaunayDemo::Generate),
    };
    return commands;
}

// The tower's blocks (every mesh of each copy's hierarchy) as one mesh in the container's space, so
// that a tower costs one draw. Normals are made again from the merged faces: smooth where the blocks'
// meshes share vertices, flat where they give each facet its own.
std::shared_ptr<engine::Mesh> MergeBlocks(const std::vector<GameObject*>& blocks, const engine::Transform& container) {
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Vector2> uvs;
    std::vector<std::vector<int>> subMeshes;
    // Stays true only while every mesh has one UV per vertex. A single mesh without them would
    // shift all later UVs onto the wrong vertices, so the merged mesh then gets none.
    bool allUvs = true;
    for (const GameObject* block : blocks) {
        for (const engine::MeshFilter* filter : block->GetComponentsInChildren<engine::MeshFilter>(true)) {
            if (filter->mesh == nullptr) {
                continue;
            }
            const engine::Mesh& mesh = *filter->mesh;
            // Taken before this mesh's vertices are appended. If the first mesh had 8 vertices,
            // index 2 of the second becomes 10 in the merged list.
            const int base = static_cast<int>(vertices.size());
            for (const engine::Vector3& v : mesh.vertices()) {
                // Goes from the block's own space to the world and from there into the container's
                // space, so the merged mesh sits right when the container draws it.
                vertices.push_back(container.InverseTransformPoint(filter->transform().TransformPoint(v)));
            }
            allUvs = allUvs && mesh.uv(0).size() == mesh.vertices().size();
            uvs.insert(uvs.end(), mesh.uv(0).begin(), mesh.uv(0).end());
            // Only ever grows. Sub-mesh s of each block lands in sub-mesh s of the result, so
            // parts with the same index stay together.
            subMeshes.resize(std::max(subMeshes.size(), static_cast<std::size_t>(mesh.subMeshCount())));
            for (int s = 0; s < mesh.subMeshCount(); ++s) {
                for (int index : mesh.GetTriangles(s)) {
                    subMeshes[static_cast<std::size_t>(s)].push_back(base + index);
                }
            }
        }
    }
    auto merged = std::make_shared<engine::Mesh>();
    merged->SetVertices(std::move(vertices));
    if (allUvs) {
        merged->SetUVs(0, std::move(uvs));
    }
    merged->SetSubMeshCount(static_cast<int>(subMeshes.size()));
    for (std::size_t s = 0; s < subMeshes.size(); ++s) {
        merged->SetTriangles(std::move(subMeshes[s]), static_cast<int>(s));
    }
    // Has to follow the vertices and triangles, from which the normals are worked out.
    merged->RecalculateNormals();
    return merged;
}

// What one command made, ready to be baked onto `target` (the object or the tower's container).
struct Made {
    const char* type = nullptr;
    GameObject* target = nullptr;
    mesh::SceneryBuild build;
    std::string inputHash;
    // Remains -1 for everything but a tower, which is how the summary knows to leave levels out.
    int levels = -1;
};

// All refusals come before the tower is generated, so a refused tower leaves no blocks in the
// tree.
Made RunTower(GameObject& resource, GameObject& object, mesh::TowerGenerator& tower, const std::string& path) {
    if (tower.blockTemplate == nullptr || tower.container == nullptr) {
        throw CommandError(path + ": the TowerGenerator needs a blockTemplate and a container");
    }
    if (tower.numLevels <= 0) {
        throw CommandError(path + ": the TowerGenerator has numLevels " + std::to_string(tower.numLevels) +
                           ", no tower to build");
    }
    const auto shown = tower.blockTemplate->GetComponentsInChildren<engine::MeshFilter>(true);
    // One mesh with vertices anywhere below the template is enough. The search includes inactive
    // objects, as MergeBlocks does too.
    if (std::none_of(shown.begin(), shown.end(), [](const engine::MeshFilter* filter) {
            return filter->mesh != nullptr && filter->mesh->vertexCount() > 0;
        })) {
        throw CommandError(path + ": its blockTemplate " + tower.blockTemplate->name +
                           " shows no mesh to stack (give it, or a child of it, a MeshFilter with a baked mesh)");
    }
    // The container is later located by its child indices from the track's root, which works only
    // if it hangs in the same tree.
    if (&tower.container->transform().Root() != &object.transform().Root()) {
        throw CommandError(path + ": its container lies outside the track");
    }
    Made made;
    made.type = "TowerGenerator";
    // The hash is taken before the tower is built, so that it describes the inputs and not
    // anything the build changed.
    made.inputHash = mesh::SceneryBakeInputs::InputHash(tower);
    const std::vector<GameObject*> blocks = tower.GenerateTower();
    // Counts the blocks that were really made rather than repeating numLevels.
    made.levels = static_cast<int>(blocks.size());
    made.build.mesh = MergeBlocks(blocks, tower.container->transform());
    // Safe for the merged mesh, which holds copies of all vertices and indices. Removing the
    // blocks leaves the merged mesh as the only form of the tower.
    for (GameObject* block : blocks) {
        engine::DestroyImmediate(block);
    }
    made.target = tower.container;
    mesh::SceneryDisplay::Show(*made.target, made.build.mesh);
    (void)resource;
    return made;
}

Made RunCommand(GameObject& resource, GameObject& live, const std::string& path) {
    // Collects the types found so that the refusal below can name two of them; with exactly one
    // entry the choice is clear.
    std::vector<const char*> found;
    const SceneryCommand* chosen = nullptr;
    engine::Component* component = nullptr;
    for (const SceneryCommand& command : MeshCommands()) {
        if (engine::Component* on = command.find(live)) {
            found.push_back(command.type);
            // Entry and component are both kept from the first match, so they always belong
            // together, as the cast behind run requires.
            chosen = chosen == nullptr ? &command : chosen;
            component = component == nullptr ? on : component;
        }
    }
    auto* tower = live.GetComponent<mesh::TowerGenerator>();
    if (tower != nullptr) {
        found.push_back("TowerGenerator");
    }
    if (found.empty()) {
        throw CommandError(path + ": the object has no scenery component (ProceduralArena, ProceduralCylinder, "
                                  "TowerGenerator, TrianglesOnly, TrianglesOnlySquare, TrackSection, LinesToPlane "
                                  "or DelaunayDemo)");
    }
    if (found.size() > 1) {
        throw CommandError(path + ": the object has both a " + found[0] + " and a " + found[1] +
                           "; one mesh slot holds one of them");
    }
    // Past the two checks there is exactly one generator, so without a tower both chosen and
    // component are set.
    if (tower != nullptr) {
        return RunTower(resource, live, *tower, path);
    }
    Made made;
    made.type = chosen->type;
    // Hashed before the command runs, for the same reason as with the tower.
    made.inputHash = mesh::SceneryBakeInputs::InputHash(*component);
    made.build = chosen->run(*component);
    made.target = &live;
    return made;
}

// Sets the object's MeshFilter to the baked file, adding one when it has none.
void PointAtMesh(ordered_json& node, const std::string& resourcePath) {
    // Indexing a missing key inserts a null, which the next lines turn into an empty array, so a
    // node without components works too.
    ordered_json& components = node["components"];
    if (!components.is_array()) {
        components = ordered_json::array();
    }
    for (ordered_json& component : components) {
        // The object test comes first because value() throws on other JSON types; an entry without
        // a type counts as "". Only the first MeshFilter is changed, and its other fields stay.
        if (component.is_object() && component.value("type", "") == "MeshFilter") {
            component["mesh"] = resourcePath;
            return;
        }
    }
    components.push_back({{"type", "MeshFilter"}, {"mesh", resourcePath}});
}

} // namespace

int RunSceneryBuild(const SceneryOptions& options, std::ostream& out) {
    const Clock::time_point start = Clock::now();
    // Precedes the load and stays until the end, so that mesh paths resolve against the track's
    // own assets folder throughout.
    AssetsOfTrack assets(options.trackFile);
    engine::World world;
    try {
        // Loaded first: a file that does not read or parse gets the loader's message, with its line.
        std::optional<LoadedTrack> loaded = LoadTrack(options.trackFile);
        if (!loaded) {
            return 1;
        }
        TrackFileText text = TrackFileText::Read(options.trackFile);
        GameObject* object = engine::ObjectTreePaths::Find(*loaded->resource, *loaded->resource, options.object);
        if (object == nullptr) {
            throw CommandError("no object at " + options.object);
        }
        const std::string path = PathOf(*loaded->resource, *object);
        // The object is found in the resource tree and followed to its counterpart in the live
        // tree by child indices, for instance {1, 0} for the first child of the root's second
        // child.
        GameObject& live = Follow(*loaded->root, ChildIndices(*loaded->resource, *object));

        // The default depends on the resolved path alone, so the same object gets the same seed in
        // each run.
        const std::uint64_t seed = options.seed ? *options.seed : mesh::BakeInputs::StableHash(path);
        const Clock::time_point commandStart = Clock::now();
        // Set right before the command, so nothing else draws from the generator in between.
        engine::Random::Seed(seed);
        Made made;
        try {
            made = RunCommand(*loaded->resource, live, path);
        } catch (const engine::geometry::TriangulationError& error) {
            throw CommandError(path + ": " + error.what());
        }
        const double commandMilliseconds =
            std::chrono::duration<double, std::milli>(Clock::now() - commandStart).count();
        // The null test guards the second one. A mesh whose first sub-mesh has no triangles is
        // refused, so no empty file replaces an earlier bake.
        if (made.build.mesh == nullptr || made.build.mesh->GetTriangles(0).empty()) {
            throw CommandError(path + ": the " + made.type + " made no triangles");
        }

        // Now the way back, from the live target to its place in the resource. For a tower the
        // target is the container, not the object that was asked for.
        const std::vector<int> targetIndices = ChildIndices(*loaded->root, *made.target);
        const GameObject& targetResource = Follow(*loaded->resource, targetIndices);
        const std::string targetPath = PathOf(*loaded->resource, targetResource);
        // The file is named after the target object, so two objects of the same name would share
        // one file; the loop below looks for that.
        const BakeFile file = BakeFile::For(options.trackFile, targetResource.name);
        // Another object showing the same file would be overwritten by this bake.
        for (const auto* filter : loaded->resource->GetComponentsInChildren<engine::MeshFilter>(true)) {
            // The target itself is left out of the comparison, which lets an object be baked again
            // over its own earlier file.
            if (filter->mesh != nullptr && filter->mesh->assetPath() == file.resourcePath &&
                &filter->gameObject() != &targetResource) {
                throw CommandError(targetPath + " would bake into " + file.resourcePath + ", which " +
                                   PathOf(*loaded->resource, filter->gameObject()) + " shows; rename one of them");
            }
        }

        const mesh::SceneryBuild& build = made.build;
        const MeshAssetInfo info{seed, made.inputHash, made.type};
        if (!options.svgFile.empty()) {
            // Checked before any write, so asking for a drawing that can't be made leaves the mesh
            // file and the track unchanged.
            if (!build.polygon) {
                throw CommandError(path + ": a " + made.type + " triangulates nothing to draw as an SVG");
            }
            mesh::PolygonSvg::Write(options.svgFile, *build.polygon, build.triangulation);
        }
        // The mesh goes first: if writing it throws, the track file hasn't been changed to name a
        // mesh that isn't there.
        MeshAsset::Write(file.file, *build.mesh, info);
        // A copy of the object's JSON is edited and put back into the text. The file itself
        // changes only with Write.
        ordered_json node = text.Object(targetIndices);
        PointAtMesh(node, file.resourcePath);
        text.ReplaceObject(targetIndices, node);
        text.Write();

        ordered_json summary;
        summary["file"] = options.trackFile;
        summary["object"] = path;
        summary["component"] = made.type;
        summary["meshObject"] = targetPath;
        summary["mesh"] = file.resourcePath;
        summary["seed"] = seed;
        summary["inputHash"] = info.inputHash;
        summary["vertices"] = build.mesh->vertexCount();
        summary["triangles"] = build.mesh->triangles().size() / 3;
        summary["subMeshes"] = build.mesh->subMeshCount();
        // These figures exist only for generators that triangulate a polygon; others leave the
        // keys out instead of showing zeros.
        if (build.polygon) {
            summary["inputPoints"] = build.polygon->points().size();
            summary["outlines"] = build.polygon->outlines().size();
            summary["mergedDuplicates"] = build.triangulation.mergedDuplicates;
            summary["addedPoints"] = build.triangulation.addedPoints.size();
        }
        if (made.levels >= 0) {
            summary["levels"] = made.levels;
        }
        if (!options.svgFile.empty()) {
            summary["svg"] = options.svgFile;
        }
        // Covers seeding, hashing and the generator alone, while the figure below also includes
        // loading and writing.
        summary["commandMilliseconds"] = commandMilliseconds;
        summary["milliseconds"] = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        out << summary.dump(2) << "\n";
        // Reached only when everything was written; any exception above skips the summary and
        // returns 1.
        return 0;
    } catch (const std::exception& error) {
        engine::Log::Error("{0}: {1}", options.trackFile, error.what());
        return 1;
    }
}

} // namespace tools
