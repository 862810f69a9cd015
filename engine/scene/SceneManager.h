#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Scenes by name ("RaceSelect", "RaceScene_Working"), each made by a registered builder that creates
// the scene's objects in the current world.
//
// Loading a scene destroys every object not kept across loads (World::DestroySceneObjects), makes the
// new name the active one and then runs the builder. While a frame loop exists the load waits for the
// start of its next frame (FrameStart phase), so that a component may ask for a scene change from any
// hook without the objects of the frame vanishing under it; several requests before then: the last
// wins. Without a frame loop (start-up, tools, tests) the load happens at once. A load asked for by a
// builder follows as soon as that builder returns.
class SceneManager {
public:
    using Builder = std::function<void()>;

    // Registers (or replaces) the builder of scene `name`.
    static void Register(std::string name, Builder builder);
    static bool IsRegistered(std::string_view name);
    // An unknown name gives one error line and changes nothing.
    static void LoadScene(std::string_view name);
    // The scene loaded last (empty before the first load).
    static const std::string& ActiveSceneName();
    // Whether a requested load still waits for the next frame.
    static bool IsLoadPending();
};

} // namespace engine
