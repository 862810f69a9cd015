/*
 * Draws the racing line and the switchable layers over the track as debug lines, with labels
 * placed through PreviewHud. Draw first calls Refresh, which collects the racing line and each
 * shown layer once per track generation; after that the stored data is drawn again each frame. The
 * racing line, wireframe and triggers are stored as finished world-space segments, while the graph
 * and the findings are kept as data, because their labels depend on the camera. Draw does not call
 * the hud's BeginLabels or EndLabels, so the caller has to put it between them.
 */
#include "PreviewOverlays.h"

#include "PreviewHud.h"
#include "PreviewTrack.h"
#include "RacingLine.h"

#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/physics/BoxCollider.h>
#include <engine/render/Camera.h>
#include <engine/render/DebugLines.h>
#include <engine/render/MeshFilter.h>
#include <mesh/CollisionMesh.h>
#include <track/MasterTrackBuilder.h>
#include <track/TrackBuilder.h>

#include <TrackFindingLimits.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace preview {

namespace {

using engine::Color;
using engine::Vector3;

// A name's position is its Layer value: LayerNamed casts the index to a Layer and Name looks it
// up, so the order must follow the enum.
constexpr std::array<const char*, 4> kLayerNames{"wireframe", "graph", "triggers", "findings"};

const Color kRacingLineColour{1.0f, 0.85f, 0.2f, 1.0f};
const Color kWireColour{0.3f, 1.0f, 0.6f, 0.55f};
const Color kTriggerColour{1.0f, 0.55f, 0.1f, 1.0f};
const Color kFindingColour{1.0f, 0.25f, 0.3f, 1.0f};
const Color kForkColour{0.2f, 1.0f, 0.4f, 1.0f};
const Color kMergeColour{0.4f, 0.6f, 1.0f, 1.0f};
const Color kJumpColour{1.0f, 0.3f, 0.9f, 1.0f};
// Lines float this far over the surface, so that the surface does not hide them.
constexpr float kLift = 0.4f;
// The findings' marker: a post this tall with a cross at its foot.
constexpr float kMarkerHeight = 25.0f;
// The reach to each side of the centre, so the lines of the cross are twice this long.
constexpr float kMarkerCross = 6.0f;

void Line(const Vector3& from, const Vector3& to, const Color& colour) {
    engine::DebugLines::DrawLine(from, to, colour);
}

// A jump's flight drawn as an arc that rises over the straight line between take-off and landing.
void Arc(const Vector3& from, const Vector3& to, const Color& colour) {
    constexpr int kSteps = 16;
    // The factor 4t(1 - t) below is 0 at both ends and 1 in the middle, so the arc meets both
    // points exactly and is highest halfway: a jump of 100 units rises 20.
    const float rise = 0.2f * Vector3::Distance(from, to);
    Vector3 last = from;
    for (int step = 1; step <= kSteps; ++step) {
        const float t = static_cast<float>(step) / kSteps;
        const Vector3 next = Vector3::Lerp(from, to, t) + Vector3::Up() * (4.0f * rise * t * (1.0f - t));
        Line(last, next, colour);
        last = next;
    }
}

void Cross(const Vector3& at, float size, const Color& colour) {
    Line(at - Vector3{size, 0.0f, 0.0f}, at + Vector3{size, 0.0f, 0.0f}, colour);
    Line(at - Vector3{0.0f, 0.0f, size}, at + Vector3{0.0f, 0.0f, size}, colour);
    Line(at - Vector3{0.0f, size, 0.0f}, at + Vector3{0.0f, size, 0.0f}, colour);
}

// Where a world point lies on screen; false when it is behind the camera.
bool OnScreen(const engine::Camera& camera, const Vector3& world, engine::Vector2& screen) {
    // The z of the result is the depth in front of the camera. `screen` is written even for a
    // point behind it, so it is to be used only when this returns true.
    const Vector3 point = camera.WorldToScreenPoint(world);
    screen = {point.x, point.y};
    return point.z > 0.0f;
}

// The last `names` names of an object path ("Landing/Return" for two of "/dock/Landing/Return").
std::string ShortName(const std::string& path, int names = 1) {
    // Steps back one slash for each name. For two names of "/dock/Landing/Return" it stops at the
    // slash before "Landing". A path with fewer names gives what it has: "/Return" gives "Return",
    // and a path without a slash comes back whole.
    std::size_t start = path.size();
    for (int i = 0; i < names && start > 0; ++i) {
        const std::size_t slash = path.rfind('/', start - 1);
        if (slash == std::string::npos) {
            return path;
        }
        start = slash;
    }
    return path.substr(start + 1);
}

} // namespace

// `layer` is left as it was when the name is unknown.
bool PreviewOverlays::LayerNamed(const std::string& name, Layer& layer) {
    for (std::size_t i = 0; i < kLayerNames.size(); ++i) {
        if (name == kLayerNames[i]) {
            layer = static_cast<Layer>(i);
            return true;
        }
    }
    return false;
}

const char* PreviewOverlays::Name(Layer layer) {
    // at() throws for a value past the last name instead of reading beyond the array.
    return kLayerNames.at(Index(layer));
}

Color PreviewOverlays::LayerColour(int graphLayer) {
    // Neighbouring layers differ in hue; the palette repeats after eight.
    static const std::array<Color, 8> kPalette{Color{0.0f, 0.9f, 1.0f, 1.0f},  Color{1.0f, 0.2f, 0.8f, 1.0f},
                                               Color{1.0f, 0.85f, 0.1f, 1.0f}, Color{0.3f, 1.0f, 0.3f, 1.0f},
                                               Color{1.0f, 0.5f, 0.1f, 1.0f},  Color{0.6f, 0.4f, 1.0f, 1.0f},
                                               Color{1.0f, 1.0f, 1.0f, 1.0f},  Color{0.2f, 0.5f, 1.0f, 1.0f}};
    const int count = static_cast<int>(kPalette.size());
    // The second remainder keeps negative layers inside the palette: -1 % 8 is -1, plus 8 gives 7,
    // while 9 gives 1.
    return kPalette[static_cast<std::size_t>(((graphLayer % count) + count) % count)];
}

void PreviewOverlays::Refresh(const PreviewTrack& track) {
    // Asking also marks the list as collected for this generation, so a true answer must be
    // followed by collecting. That is why the conditions below test Shown first: a hidden layer
    // stays stale and is collected once it is shown.
    auto stale = [&](std::size_t list) {
        if (_collected[list] == track.generation()) {
            return false;
        }
        _collected[list] = track.generation();
        return true;
    };
    // The racing line is no switchable layer, so it uses the slot after the last one; _collected
    // needs room for one entry more than there are layers.
    const std::size_t racingLine = Index(Layer::Count);
    if (stale(racingLine)) {
        _racingLine.clear();
        // Without a build the list stays empty, so lines of an earlier track do not linger.
        if (track.HasBuild()) {
            CollectRacingLine(track);
        }
    }
    if (Shown(Layer::Wireframe) && stale(Index(Layer::Wireframe))) {
        _wireframe.clear();
        if (track.HasBuild()) {
            CollectWireframe();
        }
    }
    if (Shown(Layer::Triggers) && stale(Index(Layer::Triggers))) {
        _triggers.clear();
        if (track.HasBuild()) {
            CollectTriggers(track);
        }
    }
    if (Shown(Layer::Graph) && stale(Index(Layer::Graph))) {
        _graph = track.HasBuild() ? track::TrackFindings::GraphOverlay(*track.root(), track.masters())
                                  : track::TrackGraphOverlay{};
    }
    if (Shown(Layer::Findings) && stale(Index(Layer::Findings))) {
        _findings.clear();
        if (track.HasBuild()) {
            _findings = tools::CollectTrackFindings(track.file(), *track.resource(), *track.root(), track.masters(),
                                                    track.start(), 0);
        }
    }
}

void PreviewOverlays::CollectWireframe() {
    // Looks through the mesh filters of the whole world, not only those below the track's root.
    for (const engine::MeshFilter* filter : engine::FindObjectsOfType<engine::MeshFilter>()) {
        if (filter->mesh == nullptr) {
            continue;
        }
        const engine::Transform& place = filter->transform();
        const std::vector<Vector3>& vertices = filter->mesh->vertices();
        // Each edge once, though the two triangles beside it both name it.
        std::vector<std::pair<int, int>> edges;
        for (int subMesh = 0; subMesh < filter->mesh->subMeshCount(); ++subMesh) {
            const std::vector<int>& triangles = filter->mesh->GetTriangles(subMesh);
            for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
                for (int corner = 0; corner < 3; ++corner) {
                    int a = triangles[i + static_cast<std::size_t>(corner)];
                    int b = triangles[i + static_cast<std::size_t>((corner + 1) % 3)];
                    // With the smaller index first, 2-5 and 5-2 become the same pair. The sort
                    // then brings equal pairs together, which std::unique needs in order to drop
                    // the repeats.
                    edges.emplace_back(std::min(a, b), std::max(a, b));
                }
            }
        }
        std::sort(edges.begin(), edges.end());
        edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
        for (const auto& [a, b] : edges) {
            // Since b is the larger index, testing it against the size covers a as well.
            if (a >= 0 && b >= 0 && static_cast<std::size_t>(b) < vertices.size()) {
                _wireframe.push_back({place.TransformPoint(vertices[static_cast<std::size_t>(a)]),
                                      place.TransformPoint(vertices[static_cast<std::size_t>(b)]), kWireColour});
            }
        }
    }
}

void PreviewOverlays::CollectTriggers(const PreviewTrack& track) {
    for (const mesh::CollisionMesh* collision : track.root()->GetComponentsInChildren<mesh::CollisionMesh>()) {
        // A collision mesh without a holder has no boxes to draw.
        if (collision->CollisionHolder() == nullptr) {
            continue;
        }
        for (const engine::BoxCollider* box :
             collision->CollisionHolder()->GetComponentsInChildren<engine::BoxCollider>()) {
            const engine::Transform& place = box->transform();
            const Vector3 half = box->Size() * 0.5f;
            Vector3 corners[8];
            for (int i = 0; i < 8; ++i) {
                // The bits of the corner's number choose the sides: 1 for x, 2 for y, 4 for z, so
                // corner 5 is at +x, -y, +z. The centre and half size are in the box's own space,
                // and TransformPoint then applies the object's place and turn.
                const Vector3 local{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z};
                corners[i] = place.TransformPoint(box->Center() + local);
            }
            // The twelve edges: corners that differ in exactly one axis.
            for (int i = 0; i < 8; ++i) {
                for (int bit : {1, 2, 4}) {
                    // Taking an edge only from the corner where the bit is clear draws it once:
                    // corner 1 leads to 3 and 5, and corner 0 has already drawn the edge to 1.
                    if ((i & bit) == 0) {
                        _triggers.push_back({corners[i], corners[i | bit], kTriggerColour});
                    }
                }
            }
        }
    }
}

void PreviewOverlays::CollectRacingLine(const PreviewTrack& track) {
    for (const track::MasterTrackBuilder* master : track.masters()) {
        for (const track::TrackBuilder* builder : master->GetComponentsInChildren<track::TrackBuilder>()) {
            const curves::CurveDefinition* piece = builder->GetCurveDefinition();
            if (piece == nullptr) {
                continue;
            }
            // Starts at the second point, so a piece with fewer than two points adds nothing.
            for (std::size_t i = 1; i < piece->curvePoints.size(); ++i) {
                const curves::CurvePoint& a = *piece->curvePoints[i - 1];
                const curves::CurvePoint& b = *piece->curvePoints[i];
                // Each point is lifted along its own up, so the line stays over the surface where
                // the track banks.
                _racingLine.push_back({RacingLine::PointAt(a) + a.up.Normalized() * kLift,
                                       RacingLine::PointAt(b) + b.up.Normalized() * kLift, kRacingLineColour});
            }
        }
    }
}

void PreviewOverlays::Draw(const PreviewTrack& track, const engine::Camera& camera, PreviewHud& hud) {
    Refresh(track);
    for (const Segment& segment : _racingLine) {
        Line(segment.from, segment.to, segment.colour);
    }
    if (Shown(Layer::Wireframe)) {
        for (const Segment& segment : _wireframe) {
            Line(segment.from, segment.to, segment.colour);
        }
    }
    if (Shown(Layer::Triggers)) {
        for (const Segment& segment : _triggers) {
            Line(segment.from, segment.to, segment.colour);
        }
    }
    if (Shown(Layer::Graph)) {
        DrawGraph(camera, hud);
    }
    if (Shown(Layer::Findings)) {
        DrawFindings(camera, hud);
    }
}

void PreviewOverlays::DrawGraph(const engine::Camera& camera, PreviewHud& hud) const {
    // Three times the racing line's lift, so that the graph stands above it on level track.
    const Vector3 lift = Vector3::Up() * (kLift * 3.0f);
    // Two track objects may each have a piece of one name: those are named with their track object.
    std::map<std::string, int> named;
    for (const track::TrackGraphOverlay::Piece& piece : _graph.pieces) {
        // The names are counted in a pass of their own, because the first label already has to
        // know whether its name occurs again: "/A/Main" and "/B/Main" are labelled "A/Main" and
        // "B/Main".
        ++named[ShortName(piece.object)];
    }
    for (const track::TrackGraphOverlay::Piece& piece : _graph.pieces) {
        const Color colour = LayerColour(piece.layer);
        for (std::size_t i = 1; i < piece.line.size(); ++i) {
            Line(piece.line[i - 1] + lift, piece.line[i] + lift, colour);
        }
        if (piece.line.empty()) {
            continue;
        }
        // The middle by count of points, not by length, so the label sits off centre where the
        // points are unevenly spaced.
        const Vector3 middle = piece.line[piece.line.size() / 2] + lift;
        engine::Vector2 screen;
        if (OnScreen(camera, middle, screen)) {
            const std::string name =
                named[ShortName(piece.object)] > 1 ? ShortName(piece.object, 2) : ShortName(piece.object);
            hud.Label(screen, name + " (layer " + std::to_string(piece.layer) + (piece.isStart ? ", start)" : ")"),
                      colour);
        }
    }
    for (const track::TrackGraphOverlay::Link& link : _graph.links) {
        // The cross marks the end that matters: where a fork leaves, where a merge joins and where
        // a jump lands. Plain exits get none.
        switch (link.kind) {
        case track::TrackGraphOverlay::LinkKind::Exit:
            Line(link.start + lift, link.end + lift, Color::White());
            break;
        case track::TrackGraphOverlay::LinkKind::Fork:
            Line(link.start + lift, link.end + lift, kForkColour);
            Cross(link.start + lift, 4.0f, kForkColour);
            break;
        case track::TrackGraphOverlay::LinkKind::Merge:
            Line(link.start + lift, link.end + lift, kMergeColour);
            Cross(link.end + lift, 4.0f, kMergeColour);
            break;
        case track::TrackGraphOverlay::LinkKind::Jump:
            Arc(link.start + lift, link.end + lift, kJumpColour);
            Cross(link.end + lift, 6.0f, kJumpColour);
            break;
        }
    }
}

void PreviewOverlays::DrawFindings(const engine::Camera& camera, PreviewHud& hud) const {
    const Vector3 eye = camera.transform().Position();
    for (const track::TrackFinding& finding : _findings) {
        // Markers keep about the same size on screen however far the view is.
        const float scale = std::max(1.0f, 0.003f * Vector3::Distance(eye, finding.position));
        // The scale stays at 1 up to about 333 units from the eye and then grows with distance: at
        // 1000 it is 3, and the post is 75 tall.
        const Vector3 top = finding.position + Vector3::Up() * (kMarkerHeight * scale);
        // Three lines side by side make the post look thicker than a single line.
        for (float side : {-0.15f, 0.0f, 0.15f}) {
            const Vector3 offset{side * scale, 0.0f, 0.0f};
            Line(finding.position + offset, top + offset, kFindingColour);
        }
        Cross(finding.position, kMarkerCross * scale, kFindingColour);
        // Some findings name a second place; a line leads there, to a cross half the size.
        if (finding.target) {
            Line(finding.position, *finding.target, kFindingColour);
            Cross(*finding.target, kMarkerCross * 0.5f * scale, kFindingColour);
        }
        engine::Vector2 screen;
        // The label hangs at the top of the post. When that point is behind the camera only the
        // label is left out; the lines are drawn all the same.
        if (OnScreen(camera, top, screen)) {
            std::string text = std::string(track::TrackFindings::KindName(finding.kind)) + ": " + finding.message;
            if (!finding.object.empty()) {
                text += " [" + finding.object + "]";
            }
            hud.Label(screen, text, kFindingColour);
        }
    }
}

} // namespace preview
