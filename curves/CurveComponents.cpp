/*
 * Registers the designer components of track segments with the engine's component registry, giving
 * most numeric fields a range, and checks a component's values before it is sampled.
 * RegisterChecked ties the two halves together: it installs ValidateCurveComponent as the
 * validator of a type, and RegisterCurveComponents then chains the fields onto the builder it
 * returns. When the validator runs, it looks the type up in the same registry singleton and walks
 * the field table built here, so a field added to a chain is covered by the finite test without
 * further code. The component's own Validate has the last word.
 */
#include <curves/CurveInterfaces.h>
#include <curves/ExplicitFormulas.h>
#include <curves/Profiles.h>
#include <curves/ShapeFormulas.h>
#include <engine/core/ComponentRegistry.h>

#include <cmath>

namespace curves {

using engine::ComponentRegistry;

namespace {

// Every curve component is checked when a track file sets it, so a divisor of 0 never reaches the sampler.
template <typename T>
engine::ComponentTypeBuilder<T> RegisterChecked(ComponentRegistry& registry, std::string name) {
    // The validator goes in before the caller adds any field. That order is harmless because
    // ValidateCurveComponent reads the field table when it is called, not when it is installed.
    engine::ComponentTypeBuilder<T> builder = registry.Register<T>(std::move(name));
    builder.Validate([](const T& component) { return ValidateCurveComponent(component); });
    return builder;
}

// Bounds of the designer numbers, generous around what the designers use (the shipped tracks have
// segments up to 1,200 long, radii up to 300, widths up to 50 and turns up to two revolutions; the
// helix's default is ten). A value beyond them is a slip of the keyboard; within them every formula
// stays finite and a segment samples into a bounded number of points.
constexpr engine::FieldRange kLength{-10000, 10000};
// Negative radii are within range, so a formula that takes one must cope with either sign.
constexpr engine::FieldRange kRadius{-5000, 5000};
constexpr engine::FieldRange kSize{-5000, 5000};
// Twenty turns.
constexpr engine::FieldRange kDegrees{-7200, 7200};
// Both signs are accepted, so a helix may climb as well as drop.
constexpr engine::FieldRange kDrop{-1000, 1000};
// Shared by offsets of position and of phase, in shapes, widths and rolls alike; narrowing it for
// one of them narrows it for the others.
constexpr engine::FieldRange kOffset{-10000, 10000};
// For shape formulas. The amplitudes of width profiles are bounded by kWidth and those of roll
// profiles by kRoll, because they are measured in those units.
constexpr engine::FieldRange kAmplitude{-1000, 1000};
constexpr engine::FieldRange kFactor{-10, 10};
// Divisors: a tiny one turns the phase of a sine infinite.
constexpr engine::FieldRange kWavelength{-10000, 10000, 0.001};
// Wavelengths along the track in world units: a sine of a shorter wave folds into millions of points.
constexpr engine::FieldRange kDistanceWavelength{-10000, 10000, 1};
// The third number keeps a frequency away from 0, as it does for the wavelengths above.
constexpr engine::FieldRange kFrequency{-100, 100, 0.001};
// e^(-s / k) on s up to 1 must stay finite for a negative k too.
constexpr engine::FieldRange kDecay{-100, 100, 0.1};
// Distances from the centre line to an edge, and whole widths.
constexpr engine::FieldRange kWidth{-500, 500};
// Fractions along the segment (the designers' inspector offers -0.2 to 1.2).
constexpr engine::FieldRange kFraction{-10, 10};
constexpr engine::FieldRange kSteepness{-1000, 1000};
// Roll angles in degrees.
constexpr engine::FieldRange kRoll{-7200, 7200};
constexpr engine::FieldRange kPosition{-100000, 100000};
// Unit length is not asked for: the range accepts numbers up to 100 either way.
constexpr engine::FieldRange kDirection{-100, 100};

} // namespace

// Fills the registry type by type. The quoted strings are the names the registry knows, and
// ValidateCurveComponent repeats the field names in its messages, so a C++ member can be renamed
// while its string stays as it is.
void RegisterCurveComponents() {
    ComponentRegistry& registry = ComponentRegistry::Instance();

    RegisterChecked<Straight>(registry, "Straight").Field("length", &Straight::length, kLength);
    RegisterChecked<Circle>(registry, "Circle")
        .Field("radius", &Circle::radius, kRadius)
        .Field("degrees", &Circle::degrees, kDegrees);
    RegisterChecked<Ellipse>(registry, "Ellipse")
        .Field("radius1", &Ellipse::radius1, kRadius)
        .Field("radius2", &Ellipse::radius2, kRadius)
        .Field("startTheta", &Ellipse::startTheta, kDegrees)
        .Field("degrees", &Ellipse::degrees, kDegrees);
    // The bound of 7200 degrees is 7200 / 360 = 20 turns, which leaves the default of ten turns
    // (3600) well inside.
    RegisterChecked<Helix>(registry, "Helix")
        .Field("radius", &Helix::radius, kRadius)
        .Field("degrees", &Helix::degrees, kDegrees)
        .Field("dropPerRevolution", &Helix::dropPerRevolution, kDrop);
    RegisterChecked<SineCurve>(registry, "SineCurve")
        .Field("length", &SineCurve::length, kLength)
        .Field("offset", &SineCurve::offset, kOffset)
        .Field("wavelength", &SineCurve::wavelength, kDistanceWavelength)
        .Field("amplitude", &SineCurve::amplitude, kAmplitude)
        .Field("multiplicationFactor", &SineCurve::multiplicationFactor, kFactor);
    // Each frequency is bounded on its own; a rule that relates the two belongs in the component's
    // Validate, since a range sees one field at a time.
    RegisterChecked<CrazySine>(registry, "CrazySine")
        .Field("length", &CrazySine::length, kLength)
        .Field("min_freq", &CrazySine::min_freq, kFrequency)
        .Field("max_freq", &CrazySine::max_freq, kFrequency)
        .Field("base_amplitude", &CrazySine::base_amplitude, kAmplitude);
    // With the smallest decay of -0.1 and s = 1 the exponent is 1 / 0.1 = 10, and e^10 is about
    // 22,026. Times the largest amplitude of 1000 that is about 22 million, which a float holds
    // easily.
    RegisterChecked<ExponentialSine>(registry, "ExponentialSine")
        .Field("length", &ExponentialSine::length, kLength)
        .Field("offset", &ExponentialSine::offset, kOffset)
        .Field("wavelength", &ExponentialSine::wavelength, kWavelength)
        .Field("amplitude", &ExponentialSine::amplitude, kAmplitude)
        .Field("exponentialConstant", &ExponentialSine::exponentialConstant, kDecay);
    // Both axes take the stricter wavelength bound. The longest segment, 10,000, then holds at
    // most 10,000 / 1 = 10,000 waves per axis, where the 0.001 of kWavelength would let through
    // ten million.
    RegisterChecked<OrthogonalSine>(registry, "OrthogonalSine")
        .Field("length", &OrthogonalSine::length, kLength)
        .Field("offset_x", &OrthogonalSine::offset_x, kOffset)
        .Field("wavelength_x", &OrthogonalSine::wavelength_x, kDistanceWavelength)
        .Field("amplitude_x", &OrthogonalSine::amplitude_x, kAmplitude)
        .Field("offset_y", &OrthogonalSine::offset_y, kOffset)
        .Field("wavelength_y", &OrthogonalSine::wavelength_y, kDistanceWavelength)
        .Field("amplitude_y", &OrthogonalSine::amplitude_y, kAmplitude);
    RegisterChecked<Sinc>(registry, "Sinc")
        .Field("length", &Sinc::length, kLength)
        .Field("wavelength1", &Sinc::wavelength1, kWavelength)
        .Field("wavelength2", &Sinc::wavelength2, kWavelength)
        .Field("amplitude", &Sinc::amplitude, kAmplitude);
    RegisterChecked<Figure8Curve>(registry, "Figure8Curve")
        .Field("width", &Figure8Curve::width, kSize)
        .Field("height", &Figure8Curve::height, kSize)
        .Field("bridgeHeight", &Figure8Curve::bridgeHeight, kSize);
    RegisterChecked<PolarFigureEight>(registry, "PolarFigureEight").Field("size", &PolarFigureEight::size, kSize);
    RegisterChecked<Parabola>(registry, "Parabola").Field("length", &Parabola::length, kLength);
    // Has no designer fields, so the finite test finds nothing to look at and the verdict is that
    // of the component's own Validate.
    RegisterChecked<RandomCurve>(registry, "RandomCurve");
    // parabolicHeight is registered without a range, unlike its neighbours; for a float or Vector3
    // field the finite test would still apply.
    RegisterChecked<CircleParabolicHeight>(registry, "CircleParabolicHeight")
        .Field("radius", &CircleParabolicHeight::radius, kRadius)
        .Field("degrees", &CircleParabolicHeight::degrees, kDegrees)
        .Field("initialPosition", &CircleParabolicHeight::initialPosition, kPosition)
        .Field("initialUpVector", &CircleParabolicHeight::initialUpVector, kDirection)
        .Field("initialRightVector", &CircleParabolicHeight::initialRightVector, kDirection)
        .Field("parabolicHeight", &CircleParabolicHeight::parabolicHeight);
    // The two points carry no range. The finite test looks at float and Vector3 fields and passes
    // over other types, so a problem such as a missing marker has to be reported by the
    // component's Validate.
    RegisterChecked<BezierCurveSimple>(registry, "BezierCurveSimple")
        .Field("lengthOfHandles", &BezierCurveSimple::lengthOfHandles, kLength)
        .Field("startPoint", &BezierCurveSimple::startPoint)
        .Field("endPoint", &BezierCurveSimple::endPoint);
    RegisterChecked<CurveCombiner>(registry, "CurveCombiner")
        .Field("curve1", &CurveCombiner::curve1)
        .Field("curve2", &CurveCombiner::curve2);

    // There is no startPoint here, in keeping with the rule that an explicit curve starts at the
    // origin facing +z.
    RegisterChecked<BezierCurveExplicit>(registry, "BezierCurveExplicit")
        .Field("lengthOfHandles", &BezierCurveExplicit::lengthOfHandles, kLength)
        .Field("endPoint", &BezierCurveExplicit::endPoint);
    // Same fields and ranges as CircleParabolicHeight; change the two together so that a value
    // accepted by one is accepted by the other.
    RegisterChecked<CircleParabolicHeightExplicit>(registry, "CircleParabolicHeightExplicit")
        .Field("radius", &CircleParabolicHeightExplicit::radius, kRadius)
        .Field("degrees", &CircleParabolicHeightExplicit::degrees, kDegrees)
        .Field("initialPosition", &CircleParabolicHeightExplicit::initialPosition, kPosition)
        .Field("initialUpVector", &CircleParabolicHeightExplicit::initialUpVector, kDirection)
        .Field("initialRightVector", &CircleParabolicHeightExplicit::initialRightVector, kDirection)
        .Field("parabolicHeight", &CircleParabolicHeightExplicit::parabolicHeight);

    RegisterChecked<WidthFixed>(registry, "WidthFixed").Field("width", &WidthFixed::width, kWidth);
    RegisterChecked<WidthLinear>(registry, "WidthLinear")
        .Field("startingWidth", &WidthLinear::startingWidth, kWidth)
        .Field("endingWidth", &WidthLinear::endingWidth, kWidth);
    // amplitude and vertical_offset are distances across the track and take kWidth, while
    // phase_offset shifts the wave and takes kOffset.
    RegisterChecked<WidthSine>(registry, "WidthSine")
        .Field("amplitude", &WidthSine::amplitude, kWidth)
        .Field("vertical_offset", &WidthSine::vertical_offset, kWidth)
        .Field("phase_offset", &WidthSine::phase_offset, kOffset)
        .Field("wavelength", &WidthSine::wavelength, kWavelength);
    // The four settings of WidthSine, once for each side, with the same ranges.
    RegisterChecked<WidthAsymeticalSine>(registry, "WidthAsymeticalSine")
        .Field("left_amplitude", &WidthAsymeticalSine::left_amplitude, kWidth)
        .Field("left_vertical_offset", &WidthAsymeticalSine::left_vertical_offset, kWidth)
        .Field("left_phase_offset", &WidthAsymeticalSine::left_phase_offset, kOffset)
        .Field("left_wavelength", &WidthAsymeticalSine::left_wavelength, kWavelength)
        .Field("right_amplitude", &WidthAsymeticalSine::right_amplitude, kWidth)
        .Field("right_vertical_offset", &WidthAsymeticalSine::right_vertical_offset, kWidth)
        .Field("right_phase_offset", &WidthAsymeticalSine::right_phase_offset, kOffset)
        .Field("right_wavelength", &WidthAsymeticalSine::right_wavelength, kWavelength);
    // The fractions may lie beyond the segment's ends: -0.2 and 1.2 are both accepted. The ranges
    // do not compare a start with its end.
    RegisterChecked<WidthPitStop>(registry, "WidthPitStop")
        .Field("BaseWidth", &WidthPitStop::BaseWidth, kWidth)
        .Field("LeftHandStartFraction", &WidthPitStop::LeftHandStartFraction, kFraction)
        .Field("LeftHandEndFraction", &WidthPitStop::LeftHandEndFraction, kFraction)
        .Field("LeftHandMagnitude", &WidthPitStop::LeftHandMagnitude, kWidth)
        .Field("LeftSteepness", &WidthPitStop::LeftSteepness, kSteepness)
        .Field("RightHandStartFraction", &WidthPitStop::RightHandStartFraction, kFraction)
        .Field("RightHandEndFraction", &WidthPitStop::RightHandEndFraction, kFraction)
        .Field("RightHandMagnitude", &WidthPitStop::RightHandMagnitude, kWidth)
        .Field("RightSteepness", &WidthPitStop::RightSteepness, kSteepness);
    RegisterChecked<WidthSmooth>(registry, "WidthSmooth")
        .Field("LeftStart", &WidthSmooth::LeftStart, kWidth)
        .Field("LeftEnd", &WidthSmooth::LeftEnd, kWidth)
        .Field("RightStart", &WidthSmooth::RightStart, kWidth)
        .Field("RightEnd", &WidthSmooth::RightEnd, kWidth);

    RegisterChecked<RotationIdentity>(registry, "RotationIdentity");
    RegisterChecked<RotationLinear>(registry, "RotationLinear")
        .Field("startRotation", &RotationLinear::startRotation, kRoll)
        .Field("endRotation", &RotationLinear::endRotation, kRoll);
    // amplitude and amplitude_offset are roll angles, hence kRoll. The 1000 of kAmplitude would
    // stop at 1000 / 360, less than three revolutions.
    RegisterChecked<RotationSine>(registry, "RotationSine")
        .Field("length", &RotationSine::length, kLength)
        .Field("offset", &RotationSine::offset, kOffset)
        .Field("wavelength", &RotationSine::wavelength, kWavelength)
        .Field("amplitude", &RotationSine::amplitude, kRoll)
        .Field("amplitude_offset", &RotationSine::amplitude_offset, kRoll);
    RegisterChecked<RotationCrazySine>(registry, "RotationCrazySine")
        .Field("min_freq", &RotationCrazySine::min_freq, kFrequency)
        .Field("max_freq", &RotationCrazySine::max_freq, kFrequency)
        .Field("max_tilt", &RotationCrazySine::max_tilt, kRoll);
    // No ranges here, although the fields of the same names in RotationLinear are held to kRoll.
    RegisterChecked<RotationExplicit>(registry, "RotationExplicit")
        .Field("startRotation", &RotationExplicit::startRotation)
        .Field("endRotation", &RotationExplicit::endRotation);
}

// Tests in a fixed order and returns the first problem: the finite test over the registered
// fields, then the component's own rules. Finite values come first because comparisons with NaN
// are false, so a rule such as "reject if equal to 0" would let a NaN pass. A NaN in length
// answers "length: must be a finite number".
std::optional<std::string> ValidateCurveComponent(const engine::Component& component) {
    // The pointer form of dynamic_cast gives null instead of throwing, which makes any other
    // engine component a plain "no problem".
    const auto* curveComponent = dynamic_cast<const CurveComponent*>(&component);
    if (curveComponent == nullptr) {
        return std::nullopt;
    }
    // A component whose type is not in the registry skips the field loop but still gets its own
    // Validate below.
    if (const engine::ComponentType* type = ComponentRegistry::Instance().TypeOf(component)) {
        // The field table only hands out writable addresses; nothing is written here.
        auto& fields = const_cast<engine::Component&>(component);
        for (const engine::FieldInfo& field : type->fields) {
            // The exact type match is what makes the cast from the untyped address valid. Fields
            // of other types, double and int included, pass through this loop unchecked.
            if (field.valueType == typeid(float)) {
                if (!std::isfinite(*static_cast<const float*>(field.address(fields)))) {
                    return field.name + ": must be a finite number";
                }
            } else if (field.valueType == typeid(engine::Vector3)) {
                if (!static_cast<const engine::Vector3*>(field.address(fields))->IsFinite()) {
                    return field.name + ": must be a finite vector";
                }
            }
        }
    }
    return curveComponent->Validate();
}

} // namespace curves
