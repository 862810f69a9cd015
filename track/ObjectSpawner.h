#pragma once

#include <engine/core/Component.h>

#include <string>

namespace engine {
class GameObject;
}

namespace track {

// Fills every ObjectPlacement under it with copies of one template when it starts (the rows of pickup
// boxes along a track).
class ObjectSpawner : public engine::Component {
public:
    // Designer setting: the template, an object of the same file or (when unset) the resource at
    // ObjectToSpawnPath.
    engine::GameObject* ObjectToSpawn = nullptr;
    std::string ObjectToSpawnPath;

    void Start() override;
};

} // namespace track
