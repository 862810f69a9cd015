#pragma once

#include <engine/core/Component.h>
#include <engine/core/GameObject.h>
#include <engine/math/Color.h>
#include <engine/ui/Canvas.h>

#include <string>

namespace ui {

// Small helpers the menu widgets share; every one of them accepts a widget the scene left unset.
class MenuUtils {
public:
    static void SetShown(engine::GameObject* object, bool shown) {
        if (object != nullptr && object->activeSelf() != shown) {
            object->SetActive(shown);
        }
    }
    static void SetShown(const engine::Component* component, bool shown) {
        if (component != nullptr) {
            SetShown(&component->gameObject(), shown);
        }
    }
    // A file name of its own, for the picture writers: no folder parts, nothing that climbs out of the folder.
    static bool IsPlainFileName(const std::string& name) {
        return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
               name.find('\\') == std::string::npos;
    }
    // The green of a requirement the player's trophies meet.
    static constexpr engine::Color kRequirementMet{0.0f, 1.0f, 0.0f, 1.0f};
};

} // namespace ui
