#include <engine/core/Component.h>
#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <race/CombatLookup.h>
#include <race/ICombatRace.h>

namespace race {

ICombatRace* ICombatRace::Current() {
    // One race per world; the weak link lapses with the race's object (a new scene, a new test world).
    static engine::WeakRef<engine::Component> remembered;
    if (engine::Component* component = remembered.Get();
        component != nullptr && !component->gameObject().IsDestroyRequested()) {
        return dynamic_cast<ICombatRace*>(component);
    }
    engine::World* world = engine::World::CurrentOrNull();
    if (world == nullptr) {
        return nullptr;
    }
    ICombatRace* found = nullptr;
    world->ForEachObject([&found](const engine::GameObject& object) {
        if (found == nullptr) {
            found = FindInterface<ICombatRace>(object);
        }
    });
    remembered = dynamic_cast<engine::Component*>(found);
    return found;
}

} // namespace race
