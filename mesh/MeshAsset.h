#pragma once

#include <engine/render/Mesh.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Baked meshes stored beside their track as binary glTF 2.0 (.glb): one primitive per sub-mesh, the
// frame converted between the game's left-handed axes and glTF's right-handed ones on write and read
// (z of positions and normals negated, every triangle's winding reversed, so a facet seen from
// outside in the game is seen from outside in any glTF viewer). The game's texture-coordinate sets
// that hold data go out as TEXCOORD_0, TEXCOORD_1, … in set order, and the mesh's extras say which
// set each one is ("uvSets": [0, 3]), next to "generator", "inputHash" and "seed" (a decimal string:
// glTF numbers cannot hold every 64-bit seed).
class MeshAssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a bake records about itself in the file's extras, so that a stale bake can be told.
struct MeshAssetInfo {
    std::uint64_t seed = 0;
    std::string inputHash; // hash of the fields the bake was made from
    std::string generator; // the component type that baked it
};

// One object of a whole-track export: its name and its mesh already in track (world) space.
struct MeshAssetNode {
    std::string name;
    std::shared_ptr<const engine::Mesh> mesh;
};

struct MeshAsset {
    std::shared_ptr<engine::Mesh> mesh;
    MeshAssetInfo info;

    // Files larger than this are refused unread.
    static constexpr std::uintmax_t kMaxFileBytes = 256u * 1024u * 1024u;

    // Writes atomically (temporary file, then rename); makes the folder when it is missing.
    // Byte-identical output for identical input. Throws MeshAssetError when the file cannot be written.
    static void Write(const std::filesystem::path& file, const engine::Mesh& mesh, const MeshAssetInfo& info);
    // Throws MeshAssetError naming the file and the problem for a missing, damaged or hostile file.
    static MeshAsset Read(const std::filesystem::path& file);
    // Several objects into one file, one node with its own mesh per object (what designers open in a
    // modelling tool). Atomic and reproducible like Write.
    static void WriteScene(const std::filesystem::path& file, const std::vector<MeshAssetNode>& nodes);
};
