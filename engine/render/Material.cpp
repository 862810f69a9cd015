/*
 * Stores a material's colours, floats and textures in three separate lists, searched by name.
 * Getters fall back to a default when the name is absent and add nothing, while setters overwrite
 * the entry found or append a new one, then raise the version. A texture's tiling and offset live
 * in the same entry as the texture itself, so the three can be set in any order.
 */
#include <engine/render/Material.h>

#include <algorithm>

namespace engine {

namespace {

// Linear search that gives null when no name matches. The return type follows the list, so a const
// list yields a pointer to const. The pointer holds only until the list next grows.
template <typename List>
auto FindEntry(List& list, std::string_view name) -> decltype(&list.front()) {
    auto found = std::find_if(list.begin(), list.end(), [name](const auto& entry) { return entry.name == name; });
    return found != list.end() ? &*found : nullptr;
}

} // namespace

Material::Material(std::string materialName, Shading shadingMode, BlendMode blend)
    : name(std::move(materialName)), shading(shadingMode), blendMode(blend) {}

// The property values are copied but the textures stay shared, since only their pointers are. The
// version is left out and starts again at 1. Copying a copy adds the suffix twice.
Material::Material(const Material& other)
    : name(other.name + " (Instance)"), shading(other.shading), blendMode(other.blendMode),
      doubleSided(other.doubleSided), _colors(other._colors), _floats(other._floats), _textures(other._textures),
      _renderQueue(other._renderQueue) {}

int Material::renderQueue() const {
    // Negative means unset, so an explicit queue of 0 still overrides the blend mode's default.
    if (_renderQueue >= 0) {
        return _renderQueue;
    }
    switch (blendMode) {
    case BlendMode::Opaque:
        return 2000;
    case BlendMode::Transparent:
        return 3000;
    case BlendMode::Additive:
        return 3100;
    }
    return 2000;
}

bool Material::HasProperty(std::string_view property) const {
    // A texture entry counts even while its texture is null, for instance after only its scale was
    // set.
    return FindEntry(_colors, property) != nullptr || FindEntry(_floats, property) != nullptr ||
           FindTexture(property) != nullptr;
}

Color Material::GetColor(std::string_view property) const {
    const auto* entry = FindEntry(_colors, property);
    return entry != nullptr ? entry->value : Color::White();
}

void Material::SetColor(std::string_view property, Color value) {
    if (auto* entry = FindEntry(_colors, property)) {
        entry->value = value;
    } else {
        _colors.push_back({std::string(property), value});
    }
    ++_version;
}

float Material::GetFloat(std::string_view property) const {
    const auto* entry = FindEntry(_floats, property);
    return entry != nullptr ? entry->value : 0.0f;
}

void Material::SetFloat(std::string_view property, float value) {
    if (auto* entry = FindEntry(_floats, property)) {
        entry->value = value;
    } else {
        _floats.push_back({std::string(property), value});
    }
    ++_version;
}

Material::TextureEntry* Material::FindTexture(std::string_view property) {
    return FindEntry(_textures, property);
}

const Material::TextureEntry* Material::FindTexture(std::string_view property) const {
    return FindEntry(_textures, property);
}

Material::TextureEntry& Material::TextureSlot(std::string_view property) {
    if (TextureEntry* entry = FindTexture(property)) {
        return *entry;
    }
    // The new entry keeps the default scale and offset. The returned reference is good only until
    // another texture property is added, as that may move the list.
    _textures.push_back({std::string(property), nullptr});
    return _textures.back();
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
    const TextureEntry* entry = FindTexture(property);
    return entry != nullptr ? entry->texture : nullptr;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    TextureSlot(property).texture = std::move(texture);
    ++_version;
}

Vector2 Material::GetTextureScale(std::string_view property) const {
    const TextureEntry* entry = FindTexture(property);
    return entry != nullptr ? entry->scale : Vector2::One();
}

void Material::SetTextureScale(std::string_view property, Vector2 scale) {
    TextureSlot(property).scale = scale;
    ++_version;
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
    const TextureEntry* entry = FindTexture(property);
    return entry != nullptr ? entry->offset : Vector2::Zero();
}

void Material::SetTextureOffset(std::string_view property, Vector2 offset) {
    TextureSlot(property).offset = offset;
    ++_version;
}

} // namespace engine
