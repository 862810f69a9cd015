/*
 * Ties track, camera, overlays and HUD together into frames and answers keys and picks. Frame
 * rebuilds if a watched file changed, moves the camera, queues labels and debug lines for that
 * view, then runs the frame loop, whose render step draws them. Pick stores the place hit in
 * `_picked`, which Frame marks and PickedStartPlace turns into a starting place for a race; a
 * successful rebuild clears it.
 */
#include "PreviewSession.h"

#include "RaceLauncher.h"

#include <engine/input/Input.h>
#include <engine/render/Camera.h>
#include <engine/render/DebugLines.h>
#include <engine/render/Renderer.h>
#include <engine/render/Screen.h>
#include <engine/time/Time.h>

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace preview {

namespace {

using engine::Input;
using engine::KeyCode;

// The picked place is marked in the colour of the words that name it.
const engine::Color kPickColour{1.0f, 0.95f, 0.5f, 1.0f};

} // namespace

// The debug lines are ended in the loop's last phase, after rendering, so lines queued earlier in
// the frame are still there to be drawn.
PreviewSession::PreviewSession(const std::string& trackFile) : track(trackFile), watch(trackFile) {
    loop.AddSystem(engine::FrameLoop::Phase::EndOfFrame,
                   [] { engine::DebugLines::EndFrame(engine::Time::UnscaledDeltaTime()); });
    hud.SetHelp(kHelp);
}

// The step captures this session and the renderer by reference, so neither may move or go away
// while the loop can still run. The UI is written into the renderer's overlay first, because
// Render then draws it.
void PreviewSession::AddRenderer(engine::Renderer& renderer, const engine::RenderTexture* target) {
    loop.AddSystem(engine::FrameLoop::Phase::Render, [this, &renderer, target] {
        ui.Draw(renderer.overlay());
        renderer.Render(target);
    });
}

void PreviewSession::Rebuild() {
    // Asked before building, since afterwards a first build looks like any other. Later builds do
    // not reframe, so the designer keeps the current view.
    const bool firstBuild = !track.HasBuild();
    if (track.Rebuild()) {
        // The place picked on the old build may no longer be on the track.
        _picked.reset();
        camera.TrackRebuilt(track);
        if (firstBuild) {
            camera.FrameWholeTrack(track);
        }
    }
    // Set on success as well: a clean build clears the old message, and a track that loaded with
    // errors still shows them.
    hud.SetError(track.error());
}

void PreviewSession::HandleKeys(RaceLauncher& race, const std::string& game) {
    const std::pair<KeyCode, PreviewOverlays::Layer> toggles[] = {{KeyCode::X, PreviewOverlays::Layer::Wireframe},
                                                                  {KeyCode::G, PreviewOverlays::Layer::Graph},
                                                                  {KeyCode::B, PreviewOverlays::Layer::Triggers},
                                                                  {KeyCode::V, PreviewOverlays::Layer::Findings}};
    for (const auto& [key, layer] : toggles) {
        if (Input::GetKeyDown(key)) {
            overlays.Toggle(layer);
        }
    }
    if (Input::GetKeyDown(KeyCode::H)) {
        hud.ToggleHelp();
    }
    if (Input::GetMouseButtonDown(0)) {
        // The mouse counts rows from the top, the camera from the bottom.
        const engine::Vector2 mouse = Input::MousePosition();
        // In a window 720 high, a click at row 100 is picked at 620.
        hud.SetPick(Pick(mouse.x, static_cast<float>(engine::Screen::height()) - mouse.y));
    }
    if (Input::GetKeyDown(KeyCode::R)) {
        const bool fromPick = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
        const std::string place = fromPick ? PickedStartPlace() : std::string{};
        std::string error;
        // An empty place is refused only with Shift; plain R passes it on to race without a chosen
        // place.
        if (fromPick && place.empty()) {
            hud.SetPick("Click the track first: Shift+R races from the place picked");
        } else if (race.Start(RaceLauncher::GameProgram(game), track.file(), place, error)) {
            hud.SetPick("Racing " + track.file() + (place.empty() ? std::string{} : " from " + place) +
                        ": the preview carries on when the race window closes");
        } else {
            hud.SetPick(error);
        }
    }
}

// Casts a ray from the point on the near plane through the same point on the far plane. The old
// pick is dropped first, so a miss leaves neither a mark nor a place to race from. The sign of the
// lateral offset becomes a word: -2.3 reads "2.3 left", and 0 counts as right.
std::string PreviewSession::Pick(float x, float y) {
    _picked.reset();
    if (!track.HasBuild()) {
        return "No track built to pick on";
    }
    const engine::Camera& view = camera.camera();
    const engine::Vector3 origin = view.ScreenToWorldPoint({x, y, view.nearClipPlane});
    const engine::Vector3 direction = (view.ScreenToWorldPoint({x, y, view.farClipPlane}) - origin).Normalized();
    std::optional<tools::TrackPick> pick = tools::PickTrackSurface(*track.root(), *track.resource(), origin, direction);
    if (!pick) {
        return "Nothing of the track lies there";
    }
    _picked = pick;
    return fmt::format("{}: segment {}, {:.1f} along it; piece {}, {:.1f} along it; {:.1f} {} of the centre",
                       pick->object, pick->segment, pick->distanceAlongSegment, pick->piece, pick->distanceAlongPiece,
                       std::abs(pick->lateral), pick->lateral >= 0.0f ? "right" : "left");
}

std::string PreviewSession::PickedStartPlace() const {
    // The race puts the ship on the middle of the surface there, whatever the side picked.
    return _picked ? fmt::format("{}:{:.1f}", _picked->piece, _picked->distanceAlongPiece) : std::string{};
}

// The order matters: the rebuild comes first so that all that follows sees the new track, and the
// camera settles before the overlays are drawn for its view.
void PreviewSession::Frame(float seconds, bool interactive) {
    if (watch.Changed()) {
        Rebuild();
    }
    if (interactive) {
        camera.HandleInput(track, seconds);
    }
    camera.Advance(track, seconds);
    camera.FitFog(track);
    hud.SetStatus(fmt::format("{}   camera: {}{}", track.file(), PreviewCamera::Name(camera.mode()),
                              camera.mode() == PreviewCamera::Mode::Ride
                                  ? fmt::format(" at {:.0f} units/s", camera.rideSpeed())
                                  : std::string{}));
    hud.Layout(engine::Screen::width(), engine::Screen::height());
    // Overlay labels are added between BeginLabels and EndLabels, after Layout has been given the
    // current screen size.
    hud.BeginLabels();
    overlays.Draw(track, camera.camera(), hud);
    hud.EndLabels();
    if (_picked) {
        const engine::Vector3& at = _picked->point;
        // Each arm is 1% of the camera's distance, so the cross stays visible from afar: 4 units
        // at 400 away, but never under 1.5, which applies below 150.
        const float size =
            std::max(1.5f, 0.01f * engine::Vector3::Distance(camera.camera().transform().Position(), at));
        for (const engine::Vector3& axis :
             {engine::Vector3::Right(), engine::Vector3::Up(), engine::Vector3::Forward()}) {
            engine::DebugLines::DrawLine(at - axis * size, at + axis * size, kPickColour);
        }
    }
    // Last, because rendering happens in here: lines queued after it would miss this frame's
    // picture.
    loop.RunFrame(seconds);
}

} // namespace preview
