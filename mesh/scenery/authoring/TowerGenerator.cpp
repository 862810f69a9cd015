/*
 * Stacks randomly scaled, randomly shifted copies of a block template under a container. A running
 * base height carries from level to level, so each block rests on the one below whatever its
 * height. Without levels, a template or a container the result is empty and nothing is created.
 */
#include <engine/core/World.h>
#include <engine/math/Quaternion.h>
#include <engine/math/Random.h>
#include <mesh/scenery/TowerGenerator.h>

namespace mesh {

std::vector<engine::GameObject*> TowerGenerator::GenerateTower() {
    std::vector<engine::GameObject*> levels;
    if (numLevels <= 0 || blockTemplate == nullptr || container == nullptr) {
        return levels;
    }
    engine::Vector3 base{0.0f, 0.0f, 0.0f};
    for (int level = 0; level < numLevels; ++level) {
        engine::GameObject* block =
            engine::Instantiate(*blockTemplate, base, engine::Quaternion::Identity(), &container->transform());
        // One width serves x and z; with widthRange 0.2 it lies between 0.8 and 1.2.
        const float w = engine::Random::Range(1.0f - widthRange, 1.0f + widthRange);
        const float h = engine::Random::Range(1.0f - heightRange, 1.0f + heightRange);
        block->transform().SetLocalScale({w, h, w});
        // The origin is the block's centre, so it sits h above the base: at h = 1.2 the centre is
        // 1.2 up and the next base 2.4 up.
        block->transform().SetLocalPosition(base + engine::Vector3{0.0f, h, 0.0f});
        const float angle = engine::Random::Range(0.0f, 360.0f);
        const float distance = engine::Random::Value();
        // A horizontal shift of at most offsetRange in a random direction. It is not added to the
        // base, so shifts do not pile up from level to level.
        const engine::Vector3 sideways = engine::Quaternion::AngleAxis(angle, engine::Vector3::Up()) *
                                         engine::Vector3::Right() * distance * offsetRange;
        block->transform().SetLocalPosition(block->transform().LocalPosition() + sideways);
        // The next block stands on this one: a block template is 2 high at scale 1, centred on its origin.
        base = base + engine::Vector3{0.0f, 2.0f * h, 0.0f};
        levels.push_back(block);
    }
    return levels;
}

} // namespace mesh
