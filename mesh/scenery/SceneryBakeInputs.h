#pragma once

#include <string>

namespace engine {
class Component;
class GameObject;
} // namespace engine

namespace mesh {

// What a scenery bake is made from, so that `track validate` can tell a stale one.
struct SceneryBakeInputs {
    // The scenery generator on `object` (the first, when a file gives it several), or null.
    static const engine::Component* Generator(const engine::GameObject& object);
    // The object whose MeshFilter names the bake: the generator's own, or a tower's container (null
    // when the tower has none).
    static const engine::GameObject* MeshObject(const engine::Component& generator);
    // 16 hex digits hashing the generator's designer fields (references by their targets' names) and,
    // for a tower, its block template as a track body's inputs are hashed.
    static std::string InputHash(const engine::Component& generator);
};

} // namespace mesh
