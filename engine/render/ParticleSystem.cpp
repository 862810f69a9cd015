/*
 * Emits, moves and retires particles on the CPU. Update passes the frame time to Simulate, which
 * ages and moves the living particles, removes the expired ones and then emits new ones at points
 * from SamplePoint. For a mesh shape, SamplePoint relies on a table of running triangle areas,
 * rebuilt when the mesh pointer or its version changes.
 */
#include <engine/core/GameObject.h>
#include <engine/render/ParticleSystem.h>
#include <engine/render/RenderComponents.h>
#include <engine/time/Time.h>

#include <algorithm>

namespace engine {

namespace {

std::vector<ParticleSystem*>& Registry() {
    static std::vector<ParticleSystem*> systems;
    return systems;
}

} // namespace

ParticleSystem::ParticleSystem() {
    RegisterRenderComponents();
    Registry().push_back(this);
}

ParticleSystem::~ParticleSystem() {
    std::erase(Registry(), this);
}

const std::vector<ParticleSystem*>& ParticleSystem::All() {
    return Registry();
}

void ParticleSystem::SetShapeMesh(std::shared_ptr<Mesh> mesh) {
    shapeType = ShapeType::Mesh;
    shapeMesh = std::move(mesh);
}

void ParticleSystem::Awake() {
    if (playOnAwake) {
        _playing = true;
    }
}

void ParticleSystem::Update() {
    Simulate(Time::DeltaTime());
}

void ParticleSystem::RebuildShapeTable() {
    _cumulativeArea.clear();
    _shapeIndices.clear();
    // Pointer and version are stored before the validity test, so an invalid mesh is remembered
    // too and not checked again for each particle. Holding the shared pointer also keeps the old
    // mesh's address from being reused by a new one.
    _tableMesh = shapeMesh;
    _tableVersion = shapeMesh != nullptr ? shapeMesh->version() : 0;
    _tableValid = shapeMesh != nullptr && shapeMesh->IsValid();
    if (!_tableValid) {
        return;
    }
    const auto& vertices = shapeMesh->vertices();
    _shapeIndices = shapeMesh->triangles();
    const std::vector<int>& indices = _shapeIndices;
    float total = 0.0f;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vector3& a = vertices[static_cast<std::size_t>(indices[i])];
        const Vector3& b = vertices[static_cast<std::size_t>(indices[i + 1])];
        const Vector3& c = vertices[static_cast<std::size_t>(indices[i + 2])];
        // Half the cross product's length is the triangle's area. Areas of 1 and 3 store 1 and 4,
        // one entry per index triple.
        total += Vector3::Cross(b - a, c - a).Magnitude() * 0.5f;
        _cumulativeArea.push_back(total);
    }
}

Vector3 ParticleSystem::SamplePoint(Vector3& normal) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    normal = Vector3::Up();
    if (shapeType != ShapeType::Mesh || shapeMesh == nullptr) {
        return Vector3::Zero();
    }
    // The mesh is checked and its triangles gathered once per change of it, not per particle.
    if (_tableMesh != shapeMesh || _tableVersion != shapeMesh->version()) {
        RebuildShapeTable();
    }
    if (!_tableValid) {
        return Vector3::Zero();
    }
    // Without any area there is nothing to weigh, so emission falls back to the first vertex, with
    // the normal still up.
    if (_cumulativeArea.empty() || _cumulativeArea.back() <= 0.0f) {
        return shapeMesh->vertexCount() > 0 ? shapeMesh->vertices().front() : Vector3::Zero();
    }
    float pick = unit(_random) * _cumulativeArea.back();
    // Finds the first running sum that reaches the pick. With sums 1 and 4, a pick of 2.5 gives
    // triangle 1, which is thus chosen three times as often as triangle 0.
    auto triangle = static_cast<std::size_t>(std::lower_bound(_cumulativeArea.begin(), _cumulativeArea.end(), pick) -
                                             _cumulativeArea.begin());
    triangle = std::min(triangle, _cumulativeArea.size() - 1);
    const std::vector<int>& indices = _shapeIndices;
    const auto& vertices = shapeMesh->vertices();
    const Vector3& a = vertices[static_cast<std::size_t>(indices[triangle * 3])];
    const Vector3& b = vertices[static_cast<std::size_t>(indices[triangle * 3 + 1])];
    const Vector3& c = vertices[static_cast<std::size_t>(indices[triangle * 3 + 2])];
    float u = unit(_random);
    float v = unit(_random);
    // u and v span a parallelogram; points in its far half are folded back into the triangle, so
    // 0.7 and 0.6 become 0.3 and 0.4, and the spread stays even.
    if (u + v > 1.0f) {
        u = 1.0f - u;
        v = 1.0f - v;
    }
    normal = Vector3::Cross(b - a, c - a).Normalized();
    return a + (b - a) * u + (c - a) * v;
}

void ParticleSystem::Simulate(float seconds) {
    if (seconds <= 0.0f) {
        return;
    }
    Vector3 gravity = Vector3{0.0f, -9.81f, 0.0f} * gravityModifier;
    for (Particle& particle : _particles) {
        particle.age += seconds;
        // Velocity changes before position, so gravity already counts in the same step. At
        // modifier 1, a step of 0.1 takes a particle at rest to -0.981 and moves it by -0.0981.
        particle.velocity += gravity * seconds;
        particle.position += particle.velocity * seconds;
    }
    std::erase_if(_particles, [](const Particle& particle) { return particle.age >= particle.lifetime; });

    // Stopping ends emission only; living particles were moved above and run out their lifetimes.
    // Dropping the debt means a later Play() starts from zero.
    if (!_playing || rateOverTime <= 0.0f) {
        _emitDebt = 0.0f;
        return;
    }
    // The fraction carries over between steps: a rate of 10 over 0.25 seconds owes 2.5, which
    // emits two now and leaves 0.5 for the next step.
    _emitDebt += rateOverTime * seconds;
    const Transform& t = gameObject().transform();
    std::uniform_real_distribution<float> spread(0.8f, 1.2f);
    while (_emitDebt >= 1.0f) {
        _emitDebt -= 1.0f;
        // At the limit the debt is still paid off, without a particle. Otherwise it would build up
        // and burst out as soon as there was room.
        if (static_cast<int>(_particles.size()) >= maxParticles) {
            continue;
        }
        Vector3 normal;
        Vector3 local = SamplePoint(normal);
        Particle particle;
        // Placed in world space once, at birth, so moving the object later does not drag its
        // particles along.
        particle.position = t.TransformPoint(local);
        particle.velocity = t.TransformDirection(normal) * (startSpeed * spread(_random));
        particle.lifetime = startLifetime * spread(_random);
        particle.size = startSize * spread(_random);
        particle.color = startColor;
        _particles.push_back(particle);
    }
}

} // namespace engine
