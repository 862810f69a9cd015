#pragma once

#include <engine/core/Component.h>
#include <engine/core/GameObject.h>
#include <mesh/scenery/SceneryRenderer.h>

#include <vector>

namespace mesh {

// Scenery: a stack of numLevels copies of a block template, each scaled by random width and height
// factors and pushed sideways by a random offset, put under the container. Built by the authoring
// tools (halvane_mesh_scenery_authoring).
class TowerGenerator : public engine::Component {
public:
    engine::GameObject* blockTemplate = nullptr;
    engine::GameObject* container = nullptr;
    int numLevels = 0;
    float widthRange = 0.0f;
    float heightRange = 0.0f;
    float offsetRange = 0.0f;

    // The tools bake the stack into one mesh on the container; it gets its look when the track loads.
    void Awake() override {
        if (container != nullptr) {
            SceneryRenderer::Show(*container);
        }
    }

    // The command "Generate Tower": returns the copies it made, bottom level first. Nothing happens
    // when numLevels <= 0 or the template or container is missing. Draws, per level: width, height,
    // offset angle, offset distance.
    std::vector<engine::GameObject*> GenerateTower();
};

} // namespace mesh
