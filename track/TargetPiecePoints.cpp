#include <track/TargetPiecePoints.h>
#include <track/TrackBuilder.h>

namespace track {

namespace {

// Spacing of a build that furniture asks for on a piece nothing has built yet.
constexpr float kBuildPointSeparation = 20.0f;

} // namespace

const curves::CurveDefinitionPtr& TargetPiecePoints::Follow(TrackBuilder& target) {
    if (_definition == nullptr || (_builder != nullptr && _builder != &target) || _version != target.version) {
        if (target.GetCurveDefinition() == nullptr) {
            target.BuildTrackFromCurves(kBuildPointSeparation);
        }
        _definition = target.GetCurveDefinitionPtr();
        _version = target.version;
    }
    _builder = &target;
    return _definition;
}

} // namespace track
