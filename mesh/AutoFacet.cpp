/*
 * Swaps the mesh in the object's own MeshFilter for a faceted one, so a second call facets the
 * first result.
 */
#include <engine/core/GameObject.h>
#include <engine/render/MeshFilter.h>
#include <mesh/AutoFacet.h>
#include <mesh/MeshUtils.h>

namespace mesh {

void AutoFacet::Facet() {
    auto* filter = GetComponent<engine::MeshFilter>();
    if (filter == nullptr || filter->mesh == nullptr) {
        return;
    }
    filter->mesh = MeshUtils::GenerateFacetedMesh(*filter->mesh, true);
}

} // namespace mesh
