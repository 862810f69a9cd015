/*
 * Runs the angle pass template through the curve interface, and gives the exact angle between two
 * vectors.
 */
#include <curves/AnglePass.h>

namespace curves {

void IFormulaicCurve::AnglePass(std::vector<sampling::Sample>& samples) const {
    sampling::AnglePassOf(*this, samples);
}

namespace sampling {

float ExactBend(const engine::Vector3& a, const engine::Vector3& b) {
    return engine::Vector3::Angle(a, b);
}

} // namespace sampling
} // namespace curves
