#pragma once

#include <engine/math/Color.h>
#include <engine/math/Vector3.h>
#include <track/TrackFindings.h>

#include <string>
#include <vector>

namespace engine {
class Camera;
}

namespace preview {

class PreviewHud;
class PreviewTrack;

// What the preview draws over the track, each part on its own key: the wireframe of every mesh, the
// track graph (pieces coloured by layer, forks, merges, jumps to their landing places), the landing
// trigger boxes, and what the track checks find, marked where it is with the message beside it. The
// racing line is always drawn: it is part of the track as the AI ships see it.
class PreviewOverlays {
public:
    enum class Layer { Wireframe, Graph, Triggers, Findings, Count };

    // "wireframe", "graph", "triggers", "findings".
    static bool LayerNamed(const std::string& name, Layer& layer);
    static const char* Name(Layer layer);
    static engine::Color LayerColour(int graphLayer);

    void Toggle(Layer layer) { _shown[Index(layer)] = !_shown[Index(layer)]; }
    void Show(Layer layer, bool shown) { _shown[Index(layer)] = shown; }
    bool Shown(Layer layer) const { return _shown[Index(layer)]; }

    // One frame's lines into the debug lines and labels into `hud`, from `track` as last built.
    void Draw(const PreviewTrack& track, const engine::Camera& camera, PreviewHud& hud);

    // What the checks found on the latest build (collected when the findings layer was last drawn or refreshed).
    const std::vector<track::TrackFinding>& findings() const { return _findings; }
    // Brings the lists of the layers shown up to date with the track's latest build (Draw does it too);
    // a hidden layer is collected when it is first shown, so that a rebuild pays only for what is seen.
    void Refresh(const PreviewTrack& track);

private:
    static std::size_t Index(Layer layer) { return static_cast<std::size_t>(layer); }
    struct Segment {
        engine::Vector3 from;
        engine::Vector3 to;
        engine::Color colour;
    };
    void CollectWireframe();
    void CollectTriggers(const PreviewTrack& track);
    void CollectRacingLine(const PreviewTrack& track);
    void DrawGraph(const engine::Camera& camera, PreviewHud& hud) const;
    void DrawFindings(const engine::Camera& camera, PreviewHud& hud) const;

    bool _shown[static_cast<std::size_t>(Layer::Count)] = {};
    // The build each layer's list was collected from; the racing line's is the last entry.
    int _collected[static_cast<std::size_t>(Layer::Count) + 1] = {-1, -1, -1, -1, -1};
    std::vector<Segment> _wireframe;
    std::vector<Segment> _triggers;
    std::vector<Segment> _racingLine;
    track::TrackGraphOverlay _graph;
    std::vector<track::TrackFinding> _findings;
};

} // namespace preview
