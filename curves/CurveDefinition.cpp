#include <curves/CurveDefinition.h>

#include <fmt/core.h>

namespace curves {

std::string CurveDefinition::ToString() const {
    float length = curvePoints.empty() ? 0.0f : curvePoints.back()->cumDist;
    return fmt::format("CurveDefinition(Uid {}, graphLayer {}, isStartSegment {}, points {}, length {}, children {})",
                       Uid, graphLayer, isStartSegment, curvePoints.size(), length, childCurveDefinitions.size());
}

} // namespace curves
