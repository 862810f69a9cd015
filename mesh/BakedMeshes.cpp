/*
 * Connects mesh fields in object trees to baked mesh files. RegisterField installs a converter
 * whose read side calls Load with the stored path and whose write side gives back the mesh's asset
 * path, so that path is what survives a load and save.
 */
#include <engine/log/Log.h>
#include <engine/resources/FieldConverters.h>
#include <engine/resources/Resources.h>
#include <mesh/BakedMeshes.h>
#include <mesh/MeshAsset.h>

#include <nlohmann/json.hpp>

#include <string>

namespace mesh {

std::shared_ptr<engine::Mesh> BakedMeshes::Load(std::string_view path) {
    // Made before anything can fail, so that both failure exits return a non-null mesh that still
    // knows its path.
    auto placeholder = std::make_shared<engine::Mesh>();
    placeholder->SetAssetPath(std::string(path));
    std::optional<std::filesystem::path> file = engine::Resources::Resolve(path);
    if (!file) {
        return placeholder; // Resolve has said why
    }
    try {
        MeshAsset asset = MeshAsset::Read(*file);
        asset.mesh->SetAssetPath(std::string(path));
        return asset.mesh;
    } catch (const MeshAssetError& error) {
        engine::Log::Error("Baked mesh \"{0}\" not loaded: {1}", path, error.what());
        return placeholder;
    }
}

void BakedMeshes::RegisterField() {
    using Pointer = std::shared_ptr<engine::Mesh>;
    engine::FieldConverter converter;
    converter.read = [](const nlohmann::json& value, void* field, engine::FieldReadError& error) {
        if (value.is_null()) {
            *static_cast<Pointer*>(field) = nullptr;
            return true;
        }
        // Only a value of the wrong kind fails the read. A missing or damaged file does not,
        // because Load then returns its placeholder and the field is still filled.
        if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
            error = {"", "expected the path of a mesh file, got " + engine::FieldConverters::Describe(value)};
            return false;
        }
        *static_cast<Pointer*>(field) = Load(value.get_ref<const std::string&>());
        return true;
    };
    converter.write = [](const void* field, nlohmann::json& out) {
        const Pointer& mesh = *static_cast<const Pointer*>(field);
        if (mesh != nullptr && !mesh->assetPath().empty()) {
            out = mesh->assetPath();
        } else {
            out = nullptr;
        }
    };
    engine::FieldConverters::Register(typeid(Pointer), std::move(converter));
}

} // namespace mesh
