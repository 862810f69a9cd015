#pragma once

namespace engine {
class GameObject;
}

namespace mesh {

// Scenery objects carry only their baked mesh in track files (a MeshFilter naming a .glb beside the
// track); the look is given when they load. Every scenery component calls this when it wakes.
struct SceneryRenderer {
    // When `object` shows a mesh with triangles and has no renderer (or one without materials), gives
    // it a MeshRenderer with the scenery materials, "Scenery" for sub-mesh 0 and "SceneryAccent" for
    // the others. Lit and fogged like the rest of the world.
    static void Show(engine::GameObject& object);
};

} // namespace mesh
