#pragma once

#include <engine/core/Component.h>
#include <engine/render/Material.h>

#include <memory>
#include <vector>

namespace engine {

// Draws the mesh of the object's MeshFilter, sub-mesh i with material i (the last material is reused
// when there are more sub-meshes than materials). Hidden while disabled or while its object is
// inactive.
class MeshRenderer : public Component {
public:
    MeshRenderer();
    ~MeshRenderer() override;

    std::vector<std::shared_ptr<Material>> sharedMaterials;
    // Objects far from the camera are fogged; additive and transparent queues sort by this too.
    int sortingOrder = 0;

    std::shared_ptr<Material> sharedMaterial() const;
    // Replaces slot 0 with a material shared with whoever else holds it.
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own copy of material 0, made on first use; writes to it show on this renderer
    // only. Null when the renderer has no material.
    Material* material();
    // Own copies of every slot.
    std::vector<Material*> materials();

    // Every live mesh renderer (the renderer's draw list is built from it).
    static const std::vector<MeshRenderer*>& All();

private:
    std::vector<const Material*> _ownCopies;
    Material* OwnCopy(std::size_t slot);
};

} // namespace engine
