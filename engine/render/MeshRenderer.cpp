/*
 * Keeps the list of live mesh renderers and decides when a renderer needs a private copy of a
 * material. Constructors add to the list and destructors remove from it, while material() and
 * materials() both go through OwnCopy, which replaces a shared slot by a copy the first time it is
 * asked for.
 */
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <engine/render/RenderComponents.h>

#include <algorithm>

namespace engine {

namespace {

std::vector<MeshRenderer*>& Registry() {
    static std::vector<MeshRenderer*> renderers;
    return renderers;
}

} // namespace

MeshFilter::MeshFilter() {
    RegisterRenderComponents();
}

MeshRenderer::MeshRenderer() {
    RegisterRenderComponents();
    Registry().push_back(this);
}

MeshRenderer::~MeshRenderer() {
    std::erase(Registry(), this);
}

const std::vector<MeshRenderer*>& MeshRenderer::All() {
    // This is the live list itself, so creating or destroying a mesh renderer while looping over
    // it invalidates the loop's iterators.
    return Registry();
}

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (sharedMaterials.empty()) {
        sharedMaterials.push_back(std::move(material));
    } else {
        sharedMaterials.front() = std::move(material);
    }
}

Material* MeshRenderer::OwnCopy(std::size_t slot) {
    if (slot >= sharedMaterials.size() || sharedMaterials[slot] == nullptr) {
        return nullptr;
    }
    if (_ownCopies.size() < sharedMaterials.size()) {
        // New entries are null, which matches no material, so those slots count as shared until
        // copied.
        _ownCopies.resize(sharedMaterials.size(), nullptr);
    }
    // A slot is this renderer's own when it still holds the copy made for it; anything assigned since
    // (or inherited from a copied object) is shared and gets copied now.
    if (_ownCopies[slot] != sharedMaterials[slot].get()) {
        sharedMaterials[slot] = std::make_shared<Material>(*sharedMaterials[slot]);
        // The raw pointer serves only for the comparison above; the slot's shared pointer owns the
        // copy.
        _ownCopies[slot] = sharedMaterials[slot].get();
    }
    return sharedMaterials[slot].get();
}

Material* MeshRenderer::material() {
    return OwnCopy(0);
}

std::vector<Material*> MeshRenderer::materials() {
    std::vector<Material*> own;
    for (std::size_t i = 0; i < sharedMaterials.size(); ++i) {
        own.push_back(OwnCopy(i));
    }
    return own;
}

} // namespace engine
