#pragma once

#include <engine/render/Mesh.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

// Baked meshes stored beside their track as binary glTF 2.0 (.glb): one primitive per sub-mesh, the
// frame converted between the game's left-handed axes and glTF's right-handed ones on write and read.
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

struct MeshAsset {
    std::shared_ptr<engine::Mesh> mesh;
    MeshAssetInfo info;

    // Writes atomically (temporary file, then rename). Byte-identical output for identical input.
    static void Write(const std::filesystem::path& file, const engine::Mesh& mesh, const MeshAssetInfo& info);
    // Throws MeshAssetError naming the file and the problem for a missing, damaged or hostile file.
    static MeshAsset Read(const std::filesystem::path& file);
};
