#pragma once

#include <engine/core/Component.h>
#include <engine/math/Color.h>
#include <engine/math/Vector3.h>
#include <engine/render/Material.h>
#include <engine/render/Mesh.h>

#include <memory>
#include <random>
#include <vector>

namespace engine {

// Emits glowing particles at a rate per second, from its object's position or from the surface of a
// mesh (area-weighted triangles, in the object's space). Particles live in world space and are drawn
// as camera-facing additive quads. It draws from its own generator, never from the game's global
// random stream, so particle effects do not change the game's random sequence.
class ParticleSystem : public Component {
public:
    enum class ShapeType { Point, Mesh };

    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age = 0.0f;
        float lifetime = 1.0f;
        float size = 0.3f;
        Color color;
    };

    ParticleSystem();
    ~ParticleSystem() override;

    // Particles per second.
    float rateOverTime = 10.0f;
    ShapeType shapeType = ShapeType::Point;
    std::shared_ptr<Mesh> shapeMesh;
    float startLifetime = 1.2f;
    // Units per second, along the emitting triangle's normal (straight up for a point).
    float startSpeed = 1.5f;
    float startSize = 0.35f;
    Color startColor{0.4f, 0.9f, 1.0f, 1.0f};
    // Multiples of gravity (9.81 down).
    float gravityModifier = 0.0f;
    int maxParticles = 2000;
    bool playOnAwake = true;
    // Drawn with this material's main colour and texture; a built-in additive glow when null.
    std::shared_ptr<Material> material;

    // Sets the emitter shape to emission from `mesh`.
    void SetShapeMesh(std::shared_ptr<Mesh> mesh);
    void Play() { _playing = true; }
    void Stop() { _playing = false; }
    void Clear() { _particles.clear(); }
    bool isPlaying() const { return _playing; }
    int particleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& particles() const { return _particles; }
    // Advances emission and motion by `seconds` (the frame update calls it with the frame time).
    void Simulate(float seconds);

    void Awake() override;
    void Update() override;

    static const std::vector<ParticleSystem*>& All();

private:
    Vector3 SamplePoint(Vector3& normal);
    void RebuildShapeTable();

    std::vector<Particle> _particles;
    std::vector<float> _cumulativeArea;
    // The shape mesh's triangles (all sub-meshes) and whether it was valid, as of _tableVersion.
    std::vector<int> _shapeIndices;
    bool _tableValid = false;
    std::shared_ptr<Mesh> _tableMesh;
    std::uint64_t _tableVersion = 0;
    float _emitDebt = 0.0f;
    bool _playing = false;
    std::minstd_rand _random{20261223u};
};

} // namespace engine
