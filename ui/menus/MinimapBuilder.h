#pragma once

#include <engine/render/Material.h>
#include <engine/render/Mesh.h>

#include <memory>
#include <string>
#include <string_view>

namespace ui {

// The minimaps the track previews and thumbnails show: the shipped track "Tracks/" + id built at the coarse
// minimap spacing and merged into one mesh in the track's own space. Sub-mesh 0 is the track; sub-mesh 1 the
// start marker, a flat disc lying just above the road where the start piece begins (white in the middle,
// magenta at the rim, by vertex colour). Built in code the first time one is asked for.
class MinimapBuilder {
public:
    static constexpr const char* kFolder = "Minimaps/";
    static constexpr int kTrackSubMesh = 0;
    static constexpr int kStartMarkerSubMesh = 1;

    // Null (after the loader's error line) when the track resource does not load or builds no mesh. A track
    // without a start piece gets no marker (sub-mesh 1 stays empty).
    static std::shared_ptr<engine::Mesh> Build(std::string_view trackId);
    // Registers "Minimaps/" + id for every track of the game data's race nodes and cups.
    static void RegisterMinimaps();
    // Registers "Minimaps/" + trackId.
    static void Register(const std::string& trackId);
    // The material for sub-mesh 1: unlit, both sides, so the marker shows its own white and magenta.
    static std::shared_ptr<engine::Material> StartMarkerMaterial();
};

} // namespace ui
