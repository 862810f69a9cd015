/*
 * Builds the barrier ribbons of a track piece and drives the hit flash on their materials.
 * GenerateBarriers finds or creates one child object per side, and CreateBarrier fills each with a
 * mesh made from the curve points flagged for that side. Start then takes the materials from those
 * children, so the ribbons have to exist first. After that, SetBarrierOffset records a hit and
 * Update lowers the stored offset frame by frame.
 */
#include <engine/core/GameObject.h>
#include <engine/core/Transform.h>
#include <engine/log/Log.h>
#include <engine/math/Color.h>
#include <engine/math/Quaternion.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <engine/resources/Resources.h>
#include <mesh/BarrierMesh.h>

#include <algorithm>
#include <vector>

namespace mesh {

using curves::CurvePoint;
using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

// The ribbon stands this far above the track edge along up (the drawn surface is 1 below the plane).
constexpr float kLowerHeight = 0.4f;
// With the lower edge at 0.4, the ribbon is 1.5 tall.
constexpr float kUpperHeight = 1.9f;
// The lower and upper normals lean away from each other about the tangent, so the ribbon catches light.
constexpr float kNormalLean = 20.0f;

GameObject* MakeRibbonObject(const char* name, engine::Transform& parent) {
    GameObject* object = GameObject::Create(name, &parent);
    object->AddComponent<engine::MeshFilter>();
    object->AddComponent<engine::MeshRenderer>();
    return object;
}

// Gives null both when the child is missing and when it has no renderer, so callers need a single
// check.
engine::MeshRenderer* RendererOf(engine::Transform& parent, const char* name) {
    engine::Transform* child = parent.Find(name);
    return child != nullptr ? child->gameObject().GetComponent<engine::MeshRenderer>() : nullptr;
}

} // namespace

void BarrierMesh::GenerateBarriers(const curves::CurvePointList& curvePoints) {
    // A piece built before keeps its ribbon objects; only their meshes are replaced.
    engine::Transform* existingLeft = transform().Find(kLeftBarrierName);
    engine::Transform* existingRight = transform().Find(kRightBarrierName);
    GameObject* left =
        existingLeft != nullptr ? &existingLeft->gameObject() : MakeRibbonObject(kLeftBarrierName, transform());
    GameObject* right =
        existingRight != nullptr ? &existingRight->gameObject() : MakeRibbonObject(kRightBarrierName, transform());

    // Both sides get the same setup. A ribbon object that was found without a renderer is given
    // one here.
    for (auto [object, path] : {std::pair{left, kLeftMaterialPath}, std::pair{right, kRightMaterialPath}}) {
        auto* renderer = object->GetComponent<engine::MeshRenderer>();
        if (renderer == nullptr) {
            renderer = object->AddComponent<engine::MeshRenderer>();
        }
        renderer->SetSharedMaterial(engine::Resources::LoadAsset<engine::Material>(path));
        object->transform().SetParent(&transform());
        // The mesh vertices are already in world space, so the object must not add the piece's own
        // position and rotation to them. The pose is set after the parent for that reason.
        object->transform().SetPositionAndRotation(Vector3::Zero(), Quaternion::Identity());
    }
    CreateBarrier(curvePoints, *left, true);
    CreateBarrier(curvePoints, *right, false);
}

void BarrierMesh::CreateBarrier(const curves::CurvePointList& curvePoints, GameObject& parentObject, bool isLeft) {
    std::vector<Vector3> vertices;
    std::vector<Vector2> uvs;
    std::vector<int> triangles;
    std::vector<Vector3> normals;
    std::vector<Color> colors;
    auto flagged = [isLeft](const CurvePoint& cp) { return isLeft ? cp.hasLeftBarriers : cp.hasRightBarriers; };
    // Counts the points that received vertices, not the points visited. Each takes four vertices,
    // so the block of the k-th one starts at 4 * k even when points without a barrier lie between.
    int k = 0;
    for (std::size_t i = 0; i < curvePoints.size(); ++i) {
        const CurvePoint& cp = *curvePoints[i];
        if (!flagged(cp)) {
            continue;
        }
        // Joins a point only to its direct neighbour, which leaves a gap where the barrier stops.
        // With points 0, 1 and 3 flagged, k runs 0, 1, 2, but only 0 and 1 are joined: p = 0 and c
        // = 4 give the triangles 0 1 4, 1 5 4, 3 2 6 and 3 6 7.
        if (i > 0 && flagged(*curvePoints[i - 1])) {
            int p = 4 * (k - 1);
            int c = 4 * k;
            // The second quad repeats the first on the duplicate vertices with the opposite winding, so
            // the ribbon shows from both sides.
            triangles.insert(triangles.end(), {p, p + 1, c, p + 1, c + 1, c, p + 3, p + 2, c + 2, p + 3, c + 2, c + 3});
        }
        // left points to one side of the track only, so the right edge is reached by subtracting
        // it, with its own width.
        Vector3 edge = isLeft ? cp.position + cp.left * cp.leftWidth : cp.position - cp.left * cp.rightWidth;
        Vector3 lower = edge + cp.up * kLowerHeight;
        Vector3 upper = edge + cp.up * kUpperHeight;
        // Flips the normals on the right, so that on either side they point away from the middle
        // of the track.
        float side = isLeft ? 1.0f : -1.0f;
        Vector3 lowerNormal = Quaternion::AngleAxis(kNormalLean, cp.tangent) * cp.left * side;
        Vector3 upperNormal = Quaternion::AngleAxis(-kNormalLean, cp.tangent) * cp.left * side;
        // The red channel carries the point's dist, which the hit flash compares with "_Position".
        Color color{cp.dist, 0.0f, 0.0f, 1.0f};
        // The order of pushes fixes the layout the triangles above count on: lower, upper, then
        // the same two again for the back face.
        for (int copy = 0; copy < 2; ++copy) {
            vertices.push_back(lower);
            vertices.push_back(upper);
            normals.push_back(lowerNormal);
            normals.push_back(upperNormal);
            uvs.push_back({cp.cumDist, 0.0f});
            uvs.push_back({cp.cumDist, 1.0f});
            colors.push_back(color);
            colors.push_back(color);
        }
        ++k;
    }
    // With no flagged point the lists are empty, and the empty mesh still replaces the earlier
    // one, so a rebuilt piece does not keep an old ribbon.
    auto ribbon = std::make_shared<engine::Mesh>();
    ribbon->SetVertices(std::move(vertices));
    ribbon->SetUVs(0, std::move(uvs));
    ribbon->SetTriangles(std::move(triangles));
    ribbon->SetNormals(std::move(normals));
    ribbon->SetColors(std::move(colors));
    auto* filter = parentObject.GetComponent<engine::MeshFilter>();
    if (filter == nullptr) {
        filter = parentObject.AddComponent<engine::MeshFilter>();
    }
    filter->mesh = std::move(ribbon);
}

// Writes the hit to the material at once and also stores the offset, which Update fades from.
// Before Start has found a material, only the offset is stored.
void BarrierMesh::SetBarrierOffset(float barrierOffset, float position, bool isLeft) {
    engine::Material* material = isLeft ? LeftFunkyMaterial.get() : RightFunkyMaterial.get();
    if (material != nullptr) {
        material->SetFloat("_Ammount", barrierOffset);
        material->SetFloat("_Position", position);
    }
    (isLeft ? _leftOffset : _rightOffset) = barrierOffset;
}

// A side whose ribbon or renderer is missing keeps its material field as it was, and the later
// steps skip it when that is null.
void BarrierMesh::Start() {
    if (auto* renderer = RendererOf(transform(), kLeftBarrierName)) {
        LeftFunkyMaterial = renderer->sharedMaterial();
    }
    if (auto* renderer = RendererOf(transform(), kRightBarrierName)) {
        RightFunkyMaterial = renderer->sharedMaterial();
    }
    if (LeftFunkyMaterial != nullptr) {
        LeftFunkyMaterial->SetColor("Base Color", Color{0.0f, 1.0f, 1.0f, 1.0f});
    }
    if (RightFunkyMaterial != nullptr) {
        RightFunkyMaterial->SetColor("Base Color", Color{1.0f, 0.0f, 1.0f, 1.0f});
    }
    engine::Log::Info("Initing the line shader colors");
}

void BarrierMesh::Update() {
    _leftOffset = std::max(0.0f, _leftOffset - kFadePerFrame);
    _rightOffset = std::max(0.0f, _rightOffset - kFadePerFrame);
    if (LeftFunkyMaterial != nullptr) {
        LeftFunkyMaterial->SetFloat("_Ammount", _leftOffset);
    }
    if (RightFunkyMaterial != nullptr) {
        RightFunkyMaterial->SetFloat("_Ammount", _rightOffset);
    }
}

} // namespace mesh
