/*
 * Holds one table of layer names, translates between names, indices and bit masks, and keeps a
 * counter that GameObject::SetLayer advances. The counter has meaning only by comparison with a
 * value read earlier.
 */
#include <engine/core/Layers.h>

#include <array>

namespace engine {

namespace {

std::array<std::string, Layers::kCount>& Names() {
    // Built on first use, so it is ready even for calls made during static initialisation. Entries
    // not set here, such as 3, stay empty.
    static std::array<std::string, Layers::kCount> names = [] {
        std::array<std::string, Layers::kCount> initial{};
        initial[0] = "Default";
        initial[1] = "TransparentFX";
        initial[2] = "Ignore Raycast";
        initial[4] = "Water";
        initial[5] = "UI";
        return initial;
    }();
    return names;
}

} // namespace

void Layers::Define(int layer, std::string name) {
    if (layer >= 0 && layer < kCount) {
        Names()[static_cast<std::size_t>(layer)] = std::move(name);
    }
}

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) {
        return -1;
    }
    const auto& names = Names();
    for (int layer = 0; layer < kCount; ++layer) {
        if (names[static_cast<std::size_t>(layer)] == name) {
            return layer;
        }
    }
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string empty;
    return layer >= 0 && layer < kCount ? Names()[static_cast<std::size_t>(layer)] : empty;
}

namespace {
std::uint64_t gLayerChanges = 0;
} // namespace

std::uint64_t Layers::ChangeCount() {
    return gLayerChanges;
}

void Layers::NoteChange() {
    ++gLayerChanges;
}

std::uint32_t Layers::MaskOf(std::string_view name) {
    int layer = NameToLayer(name);
    // Layer 4 gives 1u << 4 = 16. The unsigned 1 keeps the shift for layer 31 well defined.
    return layer < 0 ? 0u : (1u << layer);
}

} // namespace engine
