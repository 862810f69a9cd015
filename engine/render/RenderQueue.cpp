/*
 * Turns the live cameras, mesh renderers, blob shadows and particle systems into one sorted draw
 * list per camera, without touching the GPU. Build drops the old passes, orders the cameras, sets
 * each pass's viewport and matrices, then calls BuildPass, which culls, makes one item per
 * sub-mesh, sorts the items and counts state changes. The view matrix must be set before
 * BuildPass, because culling and depth sorting read it. Items hold plain pointers to meshes and
 * materials and own neither, so a pass is usable only while those objects live.
 */
#include <engine/core/GameObject.h>
#include <engine/render/BlobShadow.h>
#include <engine/render/GlSpace.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <engine/render/ParticleSystem.h>
#include <engine/render/RenderQueue.h>

#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The common gate for cameras, renderers, shadows and particle systems. An object whose
// destruction has been requested is left out even while its component is still enabled.
bool Drawable(const Component& component) {
    return component.IsActiveAndEnabled() && !component.gameObject().IsTemplate() &&
           !component.gameObject().IsDestroyRequested();
}

bool InMask(const Camera& camera, const GameObject& object) {
    int layer = object.layer();
    // The range test must come first: shifting by a negative count or by 32 and more is undefined.
    // A layer outside 0 to 31 has no mask bit and so counts as visible to each camera; layer 5
    // tests the bit of value 32.
    return layer < 0 || layer >= 32 || (camera.cullingMask & (1u << static_cast<unsigned>(layer))) != 0;
}

// Frustum test of a bounding sphere given in view space.
bool SphereVisible(const glm::vec3& centre, float radius, float tanHalfY, float aspect, float nearPlane,
                   float farPlane) {
    // A sphere that straddles a plane is kept: with the near plane at 0.3, a centre at z = -0.5
    // and radius 1 reaches 0.5 and passes.
    if (centre.z + radius < nearPlane || centre.z - radius > farPlane) {
        return false;
    }
    // With a 90 degree field of view and aspect 1 both tangents are 1, so a sphere of radius 1 at
    // depth 10 stays visible until |x| exceeds 10 + 1.414. Taking |x| covers the left and right
    // planes in one test.
    float tanHalfX = tanHalfY * aspect;
    // Distance from the side planes through the eye: |x| − z·tan ≤ r·sqrt(1 + tan²).
    if (std::fabs(centre.x) - centre.z * tanHalfX > radius * std::sqrt(1.0f + tanHalfX * tanHalfX)) {
        return false;
    }
    return std::fabs(centre.y) - centre.z * tanHalfY <= radius * std::sqrt(1.0f + tanHalfY * tanHalfY);
}

std::shared_ptr<Texture> MakeShadowTexture() {
    constexpr int kSize = 64;
    auto texture = std::make_shared<Texture>(kSize, kSize, Color::Clear());
    texture->name = "BlobShadow";
    texture->wrapMode = Texture::WrapMode::Clamp;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Samples at texel centres, so x = 0 gives -0.984 and x = 63 gives +0.984 and the blob
            // is symmetric.
            float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
            float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
            // The corners lie about 1.39 from the middle; clamping makes them fully transparent
            // instead of negative.
            float falloff = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            // Smoothstep: a falloff of 0.5 gives alpha 0.5 and 0.25 gives 0.156, with zero slope
            // at centre and rim so that no edge shows.
            texture->SetPixel(x, y, Color(0.0f, 0.0f, 0.0f, falloff * falloff * (3.0f - 2.0f * falloff)));
        }
    }
    // SetPixel does not raise the version, so this single call marks all the edits at once.
    texture->Apply();
    return texture;
}

} // namespace

const std::shared_ptr<Mesh>& RenderQueue::ShadowQuad() {
    // Built on the first call and then shared, so all shadows carry the same mesh pointer and can
    // fall into one batch.
    static const std::shared_ptr<Mesh> quad = [] {
        auto mesh = std::make_shared<Mesh>();
        // Unit square in the x-z plane, facing up, lifted a hair to sit over the surface it lies on.
        mesh->SetVertices({{-0.5f, 0.02f, -0.5f}, {-0.5f, 0.02f, 0.5f}, {0.5f, 0.02f, 0.5f}, {0.5f, 0.02f, -0.5f}});
        mesh->SetNormals({Vector3::Up(), Vector3::Up(), Vector3::Up(), Vector3::Up()});
        mesh->SetUVs(0, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        mesh->SetTriangles({0, 1, 2, 0, 2, 3});
        return mesh;
    }();
    return quad;
}

const std::shared_ptr<Material>& RenderQueue::ShadowMaterial() {
    static const std::shared_ptr<Material> material = [] {
        auto shadow =
            std::make_shared<Material>("BlobShadow", Material::Shading::Unlit, Material::BlendMode::Transparent);
        shadow->SetMainTexture(MakeShadowTexture());
        shadow->SetColor(Color::White());
        // Over the opaque ground, under everything that blends.
        shadow->SetRenderQueue(2500);
        return shadow;
    }();
    return material;
}

// An object seen by two cameras counts twice; particle systems are not counted.
int RenderQueue::DrawItemCount() const {
    int count = 0;
    for (const CameraPass& pass : _passes) {
        count += static_cast<int>(pass.items.size());
    }
    return count;
}

void RenderQueue::Build() {
    _passes.clear();
    std::vector<Camera*> cameras;
    for (Camera* camera : Camera::All()) {
        if (Drawable(*camera)) {
            cameras.push_back(camera);
        }
    }
    // A camera with a target texture and depth 5 still precedes a screen camera of depth 0. The
    // stable sort keeps cameras of equal rank in the order of the list.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        bool aTexture = a->targetTexture != nullptr;
        bool bTexture = b->targetTexture != nullptr;
        if (aTexture != bTexture) {
            return aTexture;
        }
        return a->depth < b->depth;
    });
    for (Camera* camera : cameras) {
        CameraPass pass{};
        pass.camera = camera;
        pass.viewport = camera->pixelRect();
        // An empty viewport yields no pass, so there may be fewer passes than drawable cameras.
        if (pass.viewport.width <= 0 || pass.viewport.height <= 0) {
            continue;
        }
        const Transform& eye = camera->gameObject().transform();
        pass.view = GlSpace::ViewMatrix(eye);
        pass.projection = GlSpace::ProjectionMatrix(*camera);
        pass.cameraPosition = eye.Position();
        BuildPass(pass);
        _passes.push_back(std::move(pass));
    }
}

void RenderQueue::BuildPass(CameraPass& pass) {
    const Camera& camera = *pass.camera;
    float tanHalfY = std::tan(camera.fieldOfView * Mathf::Deg2Rad * 0.5f);
    float aspect = camera.aspect();

    auto addItems = [&](const Mesh& mesh, const std::vector<std::shared_ptr<Material>>& materials,
                        const glm::mat4& model, const Vector3& lossyScale, Color tint) {
        Vector3 lo = mesh.boundsMin();
        Vector3 hi = mesh.boundsMax();
        glm::vec4 centre = model * glm::vec4((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f, 1.0f);
        // The largest axis scale keeps the sphere around the mesh under uneven scaling, and the
        // absolute value handles mirrored objects. A 2x2x2 box scaled by (1, 3, 1) gets radius
        // 1.732 * 3 = 5.196.
        float scale = std::max({std::fabs(lossyScale.x), std::fabs(lossyScale.y), std::fabs(lossyScale.z)});
        float radius = (hi - lo).Magnitude() * 0.5f * scale;
        glm::vec3 viewCentre = glm::vec3(pass.view * centre);
        if (!SphereVisible(viewCentre, radius, tanHalfY, aspect, camera.nearClipPlane, camera.farClipPlane)) {
            return;
        }
        for (int subMesh = 0; subMesh < mesh.subMeshCount(); ++subMesh) {
            if (mesh.GetTriangles(subMesh).empty()) {
                continue;
            }
            // Sub-meshes beyond the material list reuse its last entry: two materials on four
            // sub-meshes give slots 0, 1, 1, 1. The list must not be empty, since size() - 1 would
            // wrap; the renderer loop below checks this and the shadow list has one entry.
            std::size_t slot = std::min(static_cast<std::size_t>(subMesh), materials.size() - 1);
            const Material* material = materials[slot].get();
            if (material == nullptr) {
                continue;
            }
            // The depth is that of the bounds' centre, shared by all sub-meshes of the object;
            // blended ones therefore tie and keep their sub-mesh order.
            pass.items.push_back({&mesh, material, subMesh, model, tint, viewCentre.z});
        }
    };

    for (MeshRenderer* renderer : MeshRenderer::All()) {
        if (!Drawable(*renderer) || renderer->sharedMaterials.empty() || !InMask(camera, renderer->gameObject())) {
            continue;
        }
        const MeshFilter* filter = renderer->GetComponent<MeshFilter>();
        if (filter == nullptr || filter->mesh == nullptr || filter->mesh->vertexCount() == 0) {
            continue;
        }
        const Transform& t = renderer->gameObject().transform();
        addItems(*filter->mesh, renderer->sharedMaterials, GlSpace::ModelMatrix(t), t.LossyScale(), Color::White());
    }

    static const std::vector<std::shared_ptr<Material>> shadowMaterials{ShadowMaterial()};
    for (BlobShadow* shadow : BlobShadow::All()) {
        if (!Drawable(*shadow) || !InMask(camera, shadow->gameObject())) {
            continue;
        }
        const Transform& t = shadow->gameObject().transform();
        // The quad is one unit wide, so width and length become its size in x and z: a lossy scale
        // of (2, 2, 2) with width 1.5 and length 3 gives (3, 2, 6). The same vector feeds the
        // culling radius.
        Vector3 scale = Vector3::Scale(t.LossyScale(), Vector3{shadow->width, 1.0f, shadow->length});
        addItems(*ShadowQuad(), shadowMaterials, GlSpace::ModelMatrix(t.Position(), t.Rotation(), scale), scale,
                 Color(1.0f, 1.0f, 1.0f, Mathf::Clamp01(shadow->opacity)));
    }

    for (ParticleSystem* system : ParticleSystem::All()) {
        // Particle systems skip the frustum test and stay outside the sorted items.
        if (Drawable(*system) && system->particleCount() > 0 && InMask(camera, system->gameObject())) {
            pass.particleSystems.push_back(system);
        }
    }

    // Pointer order among opaque items has no meaning of its own; it only brings equal materials,
    // then equal meshes, together. Blended items must ignore it and go by depth, or nearer
    // surfaces would be drawn under farther ones.
    std::stable_sort(pass.items.begin(), pass.items.end(), [](const DrawItem& a, const DrawItem& b) {
        int queueA = a.material->renderQueue();
        int queueB = b.material->renderQueue();
        if (queueA != queueB) {
            return queueA < queueB;
        }
        bool aBlended = a.material->blendMode != Material::BlendMode::Opaque;
        bool bBlended = b.material->blendMode != Material::BlendMode::Opaque;
        if (aBlended != bBlended) {
            return bBlended;
        }
        if (aBlended) {
            return a.viewDepth > b.viewDepth;
        }
        if (a.material != b.material) {
            return a.material < b.material;
        }
        return a.mesh < b.mesh;
    });
    const Material* lastMaterial = nullptr;
    const Mesh* lastMesh = nullptr;
    const DrawItem* previous = nullptr;
    for (const DrawItem& item : pass.items) {
        // The first item counts as a change in all three counters. Items (material, mesh) M1-A,
        // M1-B, M2-B, all of sub-mesh 0, give 3 batches, 2 material changes and 2 mesh changes.
        // Model and tint may differ within a batch.
        if (previous == nullptr || previous->material != item.material || previous->mesh != item.mesh ||
            previous->subMesh != item.subMesh) {
            ++pass.batches;
        }
        previous = &item;
        if (item.material != lastMaterial) {
            ++pass.materialChanges;
            lastMaterial = item.material;
        }
        if (item.mesh != lastMesh) {
            ++pass.meshChanges;
            lastMesh = item.mesh;
        }
    }
}

} // namespace engine
