#pragma once

#include <engine/render/Mesh.h>

#include <memory>
#include <string>
#include <string_view>

namespace ui {

// The minimaps the track previews show: the shipped track "Tracks/" + id built at the coarse minimap
// spacing and merged into one mesh in the track's own space. Built in code the first time one is asked for.
class MinimapBuilder {
public:
    static constexpr const char* kFolder = "Minimaps/";

    // Null (after the loader's error line) when the track resource does not load or builds no mesh.
    static std::shared_ptr<engine::Mesh> Build(std::string_view trackId);
    // Registers "Minimaps/" + id for every track of the game data's race nodes and cups.
    static void RegisterMinimaps();
};

} // namespace ui
