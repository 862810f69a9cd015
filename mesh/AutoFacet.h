#pragma once

#include <engine/core/Component.h>

namespace mesh {

// The designer's "AutoFacet" command on any object with a mesh: the mesh shown by the object's
// MeshFilter is replaced by its flat-shaded copy (MeshUtils::GenerateFacetedMesh, normals tilted).
// No fields; the race never runs it (`halvane-tools mesh facet` does).
class AutoFacet : public engine::Component {
public:
    // Does nothing when the object has no MeshFilter or it holds no mesh.
    void Facet();
};

} // namespace mesh
