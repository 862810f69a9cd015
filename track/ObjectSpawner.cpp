/*
 * Looks up one template, then walks the ObjectPlacement rows below this object and puts copies of
 * the template across each row as children of it.
 */
#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/resources/Resources.h>
#include <track/ObjectPlacement.h>
#include <track/ObjectSpawner.h>

namespace track {

void ObjectSpawner::Start() {
    const engine::GameObject* original = ObjectToSpawn;
    if (original == nullptr && !ObjectToSpawnPath.empty()) {
        original = engine::Resources::Load(ObjectToSpawnPath);
    }
    if (original == nullptr) {
        return;
    }
    for (ObjectPlacement* placement : GetComponentsInChildren<ObjectPlacement>()) {
        // The rows may start after this spawner; they must stand on the track before they are filled.
        placement->ForceUpdatePosition();
        engine::Transform& pose = placement->transform();
        for (int i = 0; i < placement->ObjectCount(); ++i) {
            // Offsets run along the row's right axis from minus half of Spacing times Count: with
            // Spacing 10 and Count 4, copy 0 stands at -20 and copy 2 at 0.
            float offset = placement->Spacing * static_cast<float>(i) -
                           placement->Spacing * static_cast<float>(placement->Count) * 0.5f;
            engine::Instantiate(*original, pose.Position() + pose.Right() * offset, pose.Rotation(), &pose);
        }
    }
}

} // namespace track
