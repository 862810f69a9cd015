#pragma once

#include "PreviewCamera.h"
#include "PreviewHud.h"
#include "PreviewOverlays.h"
#include "PreviewTrack.h"
#include "TrackWatch.h"

#include <engine/core/World.h>
#include <engine/time/FrameLoop.h>
#include <engine/ui/UiSystem.h>

#include <TrackPicking.h>

#include <optional>
#include <string>

namespace engine {
class Renderer;
class RenderTexture;
} // namespace engine

namespace preview {

class RaceLauncher;

// The track, the view and the overlays in one world of their own, drawn a frame at a time: the window
// and the offscreen screenshots run the same frames.
class PreviewSession {
public:
    static constexpr const char* kHelp =
        "H help   1 orbit   2 fly   3 ride   F frame the whole track   R race this track   Shift+R race from the "
        "picked place   Esc quit\n"
        "orbit: right-drag turns, W/S in and out, A/D spin   fly: WASD, Q/E down and up, right-drag looks, "
        "Shift fast   ride: Up/Down speed\n"
        "X wireframe   G track graph   B trigger boxes   V findings   click: what lies there";

    explicit PreviewSession(const std::string& trackFile);

    // The render phase: the words over the picture, then every camera into `target` (null: the window).
    void AddRenderer(engine::Renderer& renderer, const engine::RenderTexture* target);
    // Builds the track again; the first good build frames the whole track.
    void Rebuild();
    // The window's keys: overlays, help, picking and the race.
    void HandleKeys(RaceLauncher& race, const std::string& game);
    // What lies under the screen point (pixels from the bottom-left), in words; the place is marked in
    // the picture until the next pick or rebuild.
    std::string Pick(float x, float y);
    // The place picked last as `halvane --race --start-at` takes it ("/track/Track/Piece:123.4"); empty when
    // nothing is picked (or the track was rebuilt since).
    std::string PickedStartPlace() const;
    // One frame: a rebuild when a watched file changed, the view (moved by keys and mouse when
    // `interactive`), the overlays and the picture.
    void Frame(float seconds, bool interactive);

    engine::World world;
    engine::FrameLoop loop{world};
    engine::UiSystem ui;
    PreviewTrack track;
    PreviewCamera camera;
    PreviewHud hud;
    PreviewOverlays overlays;
    TrackWatch watch;

private:
    std::optional<tools::TrackPick> _picked;
};

} // namespace preview
