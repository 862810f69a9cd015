#pragma once

#include <curves/CurveDefinition.h>
#include <curves/CurveInterfaces.h>
#include <engine/core/Component.h>

namespace mesh {
class CollisionMesh;
}

namespace track {

// One formula segment of a track piece: samples its shape formula with its width and roll profiles into
// curve points (in the segment's own frame), gives them the segment's barrier flags, and builds the
// segment's surface mesh and landing boxes from them.
class Curve : public engine::Component {
public:
    // Designer settings.
    // Rebuild every authoring frame after a value changed (see EditorUpdate).
    bool autoUpdate = true;
    // The shape formula is an IExplicitCurve that brings its own rotation.
    bool explicitCurve = false;
    bool HasLeftBarriers = true;
    bool HasRightBarriers = true;

    // Builds the segment. The surface mesh always uses a spacing of 10, whatever `pointSeparation` says.
    void Init(float pointSeparation);
    // Destroys the object of the segment's landing boxes at once: without jumps no ship ever lands.
    void DestroyColliders();
    // The definition of the last build, still in the segment's local frame until the piece converts it.
    const curves::CurveDefinitionPtr& GetCurveDef() const { return _curveDef; }
    // The width profile on this object, remembered on first use.
    curves::IFormulaicWidth* GetWidthFormula();
    mesh::CollisionMesh* GetCollisionMesh() const { return _collisionMesh.Get(); }

    // Authoring only: a designer changed a value.
    void MarkEdited() { _update = true; }
    // Called every authoring frame (never while racing): an edited segment with autoUpdate keeps
    // rebuilding, so the designer sees it follow every change.
    void EditorUpdate();

private:
    curves::IFormulaicCurve* _curveFormula = nullptr;
    curves::IFormulaicRotation* _rotationFormula = nullptr;
    curves::IFormulaicWidth* _widthFormula = nullptr;
    curves::CurveDefinitionPtr _curveDef;
    // Weak: another segment on the same object finds the same holder and may destroy it first.
    engine::WeakRef<mesh::CollisionMesh> _collisionMesh;
    bool _update = false;
};

} // namespace track
