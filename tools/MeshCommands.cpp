/*
 * Changes or exports the meshes of a track file. Both commands load the file as a template into a
 * fresh world, with the track's assets folder set up first. Faceting finds one baked mesh,
 * rebuilds it with flat facets from a seeded random generator and writes it back to the same file.
 * Exporting validates the structure, builds a copy of the track and collects the drawn meshes in
 * track space into one scene file. Each prints its JSON summary after its file is written, so a
 * summary on the output means the write went through.
 */
#include "MeshCommands.h"

#include "TrackLoading.h"

#include <engine/core/GameObject.h>
#include <engine/core/Layers.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/math/Random.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <engine/resources/ObjectTree.h>
#include <engine/resources/ObjectTreePaths.h>
#include <engine/resources/Resources.h>
#include <mesh/BakedBody.h>
#include <mesh/MeshAsset.h>
#include <mesh/MeshUtils.h>
#include <mesh/WireframeBaker.h>
#include <track/MasterTrackBuilder.h>
#include <track/RaceTrackBuild.h>
#include <track/TrackComponents.h>
#include <track/TrackValidation.h>

#include <fmt/core.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <system_error>
#include <vector>

namespace tools {

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// 64-bit FNV-1a: stable across runs and machines, for seeds from paths and hashes of mesh data.
class Fnv {
public:
    void Add(const void* data, std::size_t bytes) {
        const auto* at = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < bytes; ++i) {
            // The XOR comes before the multiplication, which is what makes this the 1a variant.
            // The unsigned product wraps at 64 bits by definition, so every platform gets the same
            // value.
            _hash = (_hash ^ at[i]) * 1099511628211ull;
        }
    }
    template <typename T>
    void AddList(const std::vector<T>& values) {
        // The length goes in first so that neighbouring lists can't run together: {1, 2} then {3}
        // hashes differently from {1} then {2, 3}. An empty list still counts through its zero
        // length.
        const std::uint64_t count = values.size();
        Add(&count, sizeof count);
        // Hashes the raw memory of the elements, so T must be plain data without pointers or
        // padding bytes.
        Add(values.data(), values.size() * sizeof(T));
    }
    std::uint64_t value() const { return _hash; }

private:
    std::uint64_t _hash = 14695981039346656037ull;
};

std::uint64_t PathSeed(const std::string& path) {
    Fnv hash;
    hash.Add(path.data(), path.size());
    return hash.value();
}

// The order of the lists is part of the result; changing it, or adding one, changes the hash of
// every mesh. The text always has 16 hex digits, with leading zeros.
std::string MeshHash(const engine::Mesh& mesh) {
    Fnv hash;
    hash.AddList(mesh.vertices());
    hash.AddList(mesh.normals());
    for (int set = 0; set < engine::Mesh::kMaxUvSets; ++set) {
        hash.AddList(mesh.uv(set));
    }
    for (int subMesh = 0; subMesh < mesh.subMeshCount(); ++subMesh) {
        hash.AddList(mesh.GetTriangles(subMesh));
    }
    return fmt::format("{:016x}", hash.value());
}

std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        if (static_cast<unsigned char>(c) < 0x20) {
            quoted += fmt::format("\\u{:04x}", static_cast<int>(c));
            continue;
        }
        quoted += c;
    }
    return quoted + "\"";
}

// Defines a layer only when its name is still unknown, so calling it for every load is harmless to
// names already set.
void NameRaceLayers() {
    const std::pair<int, const char*> layers[] = {{8, "RaceCarTrack"}, {9, "RaceCarFree"}, {10, "TrackCarCollision"}};
    for (const auto& [layer, name] : layers) {
        if (engine::Layers::NameToLayer(name) < 0) {
            engine::Layers::Define(layer, name);
        }
    }
}

// The track file as a template in the current world; null after error lines naming the file.
GameObject* LoadTemplate(const std::string& file) {
    // The error code keeps the test from throwing; a missing path falls through to the open below.
    std::error_code error;
    if (fs::is_directory(file, error)) {
        engine::Log::Error("{0}: is a folder, not a track file", file);
        return nullptr;
    }
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        engine::Log::Error("{0}: cannot be read", file);
        return nullptr;
    }
    std::stringstream text;
    text << stream.rdbuf();
    // Component types and layer names are registered before the tree is read, because the loader
    // meets them in the file.
    track::RegisterTrackComponents();
    NameRaceLayers();
    // The last argument is the file name without folder and extension: "oval" for
    // "assets/Tracks/oval.json".
    return engine::ObjectTree::LoadTemplate(text.str(), file, fs::path(file).stem().string());
}

// The mesh slot `mesh facet` works on: the object's own MeshFilter when it holds a mesh, else the
// MeshFilter of its "TrackBody" child.
engine::MeshFilter* MeshSlot(GameObject& object) {
    // An own filter without a mesh doesn't end the search; the children get their turn then.
    if (auto* own = object.GetComponent<engine::MeshFilter>(); own != nullptr && own->mesh != nullptr) {
        return own;
    }
    // Looks at direct children only, and the first one with the right name and a mesh is taken.
    for (int i = 0; i < object.transform().ChildCount(); ++i) {
        GameObject& child = object.transform().GetChild(i)->gameObject();
        auto* filter = child.GetComponent<engine::MeshFilter>();
        if (child.name == mesh::BakedBody::kChildName && filter != nullptr && filter->mesh != nullptr) {
            return filter;
        }
    }
    return nullptr;
}

// `mesh` moved into track space by `object`'s transform (rotation and uniform scale).
std::shared_ptr<engine::Mesh> InTrackSpace(const engine::Mesh& mesh, const engine::Transform& object) {
    // Works on a copy, as the mesh may be shared with other objects. Triangles and UVs come along
    // with the copy, and only positions and normals are replaced.
    auto moved = std::make_shared<engine::Mesh>(mesh);
    std::vector<engine::Vector3> vertices;
    vertices.reserve(mesh.vertices().size());
    for (const engine::Vector3& v : mesh.vertices()) {
        vertices.push_back(object.TransformPoint(v));
    }
    moved->SetVertices(std::move(vertices));
    std::vector<engine::Vector3> normals;
    normals.reserve(mesh.normals().size());
    const engine::Quaternion rotation = object.Rotation();
    for (const engine::Vector3& n : mesh.normals()) {
        // Normals are turned but neither moved nor scaled, so they keep their length. That is
        // right for uniform scale only; a stretched object would need the inverse transpose.
        normals.push_back(rotation * n);
    }
    moved->SetNormals(std::move(normals));
    return moved;
}

} // namespace

int RunMeshFacet(const std::string& trackFile, const std::string& objectPath, std::optional<std::uint64_t> seed,
                 std::ostream& out) {
    const Clock::time_point start = Clock::now();
    // Must exist before the track is loaded and last until the end, since the mesh paths are
    // resolved against the assets folder it stands for.
    AssetsOfTrack assets(trackFile);
    engine::World world;
    GameObject* root = LoadTemplate(trackFile);
    if (root == nullptr) {
        return 1;
    }
    GameObject* object = engine::ObjectTreePaths::Find(*root, *root, objectPath);
    if (object == nullptr) {
        engine::Log::Error("{0}: no object at \"{1}\"", trackFile, objectPath);
        return 1;
    }
    // The path is taken from the found object, not from what was typed. Both accepted spellings of
    // an object path therefore give the same default seed and the same summary.
    const std::string path = engine::ObjectTreePaths::PathOf(*root, *object).value_or(objectPath);
    engine::MeshFilter* slot = MeshSlot(*object);
    // The order of the tests matters: the slot is checked before its mesh is touched. An empty
    // asset path means that there is no file to read or write back.
    if (slot == nullptr || slot->mesh->assetPath().empty()) {
        engine::Log::Error("{0}: {1} has no baked mesh to facet (a MeshFilter naming a .glb, on it or on its {2} "
                           "child)",
                           trackFile, path, mesh::BakedBody::kChildName);
        return 1;
    }
    const std::string meshPath = slot->mesh->assetPath();
    std::optional<fs::path> meshFile = engine::Resources::Resolve(meshPath);
    if (!meshFile) {
        return 1;
    }
    try {
        // Reads the file again rather than using the loaded mesh, because the record stored with
        // it is needed too.
        MeshAsset source = MeshAsset::Read(*meshFile);
        // A seed given by the user wins, even 0; otherwise the hash of the path is used.
        const std::uint64_t usedSeed = seed.value_or(PathSeed(path));
        // Seeding comes directly before the facets are made, so no other random draw can shift
        // their sequence.
        engine::Random::Seed(usedSeed);
        std::shared_ptr<engine::Mesh> faceted = MeshUtils::GenerateFacetedMesh(*source.mesh, true);
        // The presence of the wireframe UV set in the source decides. The data is baked anew
        // because faceting gives the mesh other vertices, to which the old values don't belong.
        const bool wireframe = !source.mesh->uv(WireframeBaker::kUvSet).empty();
        if (wireframe) {
            WireframeBaker::Bake(*faceted);
        }
        // A body another command baked keeps its record (what it was made from is unchanged); a mesh
        // made elsewhere is recorded as this command's work on it.
        MeshAssetInfo info = source.info;
        if (info.generator.empty()) {
            // The hash is taken from the source mesh, not from the faceted one, as the record
            // tells what the result was made from.
            info = {usedSeed, MeshHash(*source.mesh), "AutoFacet"};
        }
        // Replaces the file that was just read. Everything that can refuse the command has run by
        // now.
        MeshAsset::Write(*meshFile, *faceted, info);
        out << "{\n  \"file\": " << Quoted(trackFile) << ",\n  \"object\": " << Quoted(path)
            << ",\n  \"meshFile\": " << Quoted(meshPath) << ",\n  \"seed\": " << usedSeed
            << ",\n  \"sourceVertices\": " << source.mesh->vertexCount()
            << ",\n  \"vertices\": " << faceted->vertexCount()
            << ",\n  \"triangles\": " << faceted->GetTriangles(0).size() / 3
            << ",\n  \"wireframe\": " << (wireframe ? "true" : "false") << ",\n  \"trackFileChanged\": false"
            << fmt::format(",\n  \"milliseconds\": {:.3f}\n}}\n", MillisecondsSince(start));
    } catch (const MeshAssetError& error) {
        engine::Log::Error("{0}: {1}: {2}", trackFile, path, error.what());
        return 1;
    }
    return 0;
}

namespace {

// False after an error line for each mesh file the track names that cannot be read.
bool EveryBakedMeshReads(const GameObject& resource, const std::string& trackFile) {
    // Carries on after a failure, so that one run names every unreadable mesh.
    bool allRead = true;
    for (const engine::MeshFilter* filter : resource.GetComponentsInChildren<engine::MeshFilter>(true)) {
        // Skips filters without a mesh, meshes that name no file and meshes that did load. What
        // remains names a file but has no vertices, and is read again just to learn why.
        if (filter->mesh == nullptr || filter->mesh->assetPath().empty() || filter->mesh->vertexCount() > 0) {
            continue;
        }
        const std::string& asset = filter->mesh->assetPath();
        const std::string object =
            engine::ObjectTreePaths::PathOf(resource, filter->gameObject()).value_or(filter->gameObject().name);
        const std::optional<fs::path> file = engine::Resources::Resolve(asset);
        try {
            if (!file) {
                // Thrown so that a path outside the assets folder ends in the same error line as a
                // file that fails to read.
                throw MeshAssetError("not inside the assets folder");
            }
            MeshAsset::Read(*file);
        } catch (const MeshAssetError& error) {
            engine::Log::Error("{0}: {1}: its baked mesh {2} cannot be read: {3}", trackFile, object, asset,
                               error.what());
            allRead = false;
        }
    }
    return allRead;
}

} // namespace

int RunMeshExport(const std::string& trackFile, const std::string& outputFile, std::ostream& out) {
    const Clock::time_point start = Clock::now();
    AssetsOfTrack assets(trackFile);
    engine::World world;
    GameObject* resource = LoadTemplate(trackFile);
    if (resource == nullptr) {
        return 1;
    }
    std::vector<std::string> problems = track::TrackValidation::ValidateStructure(*resource);
    // All structure problems are printed before the command gives up, not just the first.
    for (const std::string& problem : problems) {
        engine::Log::Error("{0}: {1}", trackFile, problem);
    }
    if (!problems.empty()) {
        return 1;
    }
    // A body that did not load would leave its segment out of the file, with nothing to say so.
    if (!EveryBakedMeshReads(*resource, trackFile)) {
        return 1;
    }
    // The build works on a copy, and the loaded template stays as the file describes it.
    GameObject* root = engine::Instantiate(*resource);
    std::vector<track::MasterTrackBuilder*> masters;
    for (track::MasterTrackBuilder* master : root->GetComponentsInChildren<track::MasterTrackBuilder>()) {
        // Only builders on objects with this tag take part in the build; others are left out.
        if (master->gameObject().CompareTag("racetrack")) {
            masters.push_back(master);
        }
    }
    track::RaceTrackBuild::Build(masters);

    // What a race draws: every enabled renderer of an active object, in hierarchy order.
    std::vector<MeshAssetNode> nodes;
    std::size_t vertices = 0;
    std::size_t triangles = 0;
    int bodies = 0;
    for (engine::MeshRenderer* renderer : root->GetComponentsInChildren<engine::MeshRenderer>()) {
        auto* filter = renderer->GetComponent<engine::MeshFilter>();
        // Filter and mesh are tested for null before the vertex count is read. Empty meshes are
        // left out because they would give nodes without geometry.
        if (!renderer->enabled() || filter == nullptr || filter->mesh == nullptr || filter->mesh->vertexCount() == 0) {
            continue;
        }
        const GameObject& object = renderer->gameObject();
        // Paths below the track's root, which every node shares.
        std::string name = engine::ObjectTreePaths::PathOf(*root, object).value_or(object.name);
        // With a root named "oval", "/oval/Track/Piece" becomes "Track/Piece". The root's own path
        // "/oval" lacks the closing slash of the prefix, so the other branch applies and leaves
        // "oval".
        const std::string rootPrefix = "/" + root->name + "/";
        if (name.starts_with(rootPrefix)) {
            name.erase(0, rootPrefix.size());
        } else if (!name.empty() && name.front() == '/') {
            name.erase(0, 1);
        }
        // The node gets its own moved copy, so objects sharing one mesh still end up in their own
        // places.
        nodes.push_back({name, InTrackSpace(*filter->mesh, object.transform())});
        vertices += static_cast<std::size_t>(filter->mesh->vertexCount());
        triangles += filter->mesh->triangles().size() / 3;
        // Bodies are recognised by the name of their object, the same name that MeshSlot looks
        // for.
        bodies += object.name == mesh::BakedBody::kChildName ? 1 : 0;
    }
    try {
        MeshAsset::WriteScene(outputFile, nodes);
    } catch (const MeshAssetError& error) {
        engine::Log::Error("{0}", error.what());
        return 1;
    }
    out << "{\n  \"file\": " << Quoted(trackFile) << ",\n  \"out\": " << Quoted(outputFile)
        << ",\n  \"nodes\": " << nodes.size() << ",\n  \"bakedBodies\": " << bodies << ",\n  \"vertices\": " << vertices
        << ",\n  \"triangles\": " << triangles
        << fmt::format(",\n  \"milliseconds\": {:.3f}\n}}\n", MillisecondsSince(start));
    return 0;
}

} // namespace tools
