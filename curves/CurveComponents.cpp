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
    engine::ComponentTypeBuilder<T> builder = registry.Register<T>(std::move(name));
    builder.Validate([](const T& component) { return ValidateCurveComponent(component); });
    return builder;
}

} // namespace

void RegisterCurveComponents() {
    ComponentRegistry& registry = ComponentRegistry::Instance();

    RegisterChecked<Straight>(registry, "Straight").Field("length", &Straight::length);
    RegisterChecked<Circle>(registry, "Circle").Field("radius", &Circle::radius).Field("degrees", &Circle::degrees);
    RegisterChecked<Ellipse>(registry, "Ellipse")
        .Field("radius1", &Ellipse::radius1)
        .Field("radius2", &Ellipse::radius2)
        .Field("startTheta", &Ellipse::startTheta)
        .Field("degrees", &Ellipse::degrees);
    RegisterChecked<Helix>(registry, "Helix")
        .Field("radius", &Helix::radius)
        .Field("degrees", &Helix::degrees)
        .Field("dropPerRevolution", &Helix::dropPerRevolution);
    RegisterChecked<SineCurve>(registry, "SineCurve")
        .Field("length", &SineCurve::length)
        .Field("offset", &SineCurve::offset)
        .Field("wavelength", &SineCurve::wavelength)
        .Field("amplitude", &SineCurve::amplitude)
        .Field("multiplicationFactor", &SineCurve::multiplicationFactor);
    RegisterChecked<CrazySine>(registry, "CrazySine")
        .Field("length", &CrazySine::length)
        .Field("min_freq", &CrazySine::min_freq)
        .Field("max_freq", &CrazySine::max_freq)
        .Field("base_amplitude", &CrazySine::base_amplitude);
    RegisterChecked<ExponentialSine>(registry, "ExponentialSine")
        .Field("length", &ExponentialSine::length)
        .Field("offset", &ExponentialSine::offset)
        .Field("wavelength", &ExponentialSine::wavelength)
        .Field("amplitude", &ExponentialSine::amplitude)
        .Field("exponentialConstant", &ExponentialSine::exponentialConstant);
    RegisterChecked<OrthogonalSine>(registry, "OrthogonalSine")
        .Field("length", &OrthogonalSine::length)
        .Field("offset_x", &OrthogonalSine::offset_x)
        .Field("wavelength_x", &OrthogonalSine::wavelength_x)
        .Field("amplitude_x", &OrthogonalSine::amplitude_x)
        .Field("offset_y", &OrthogonalSine::offset_y)
        .Field("wavelength_y", &OrthogonalSine::wavelength_y)
        .Field("amplitude_y", &OrthogonalSine::amplitude_y);
    RegisterChecked<Sinc>(registry, "Sinc")
        .Field("length", &Sinc::length)
        .Field("wavelength1", &Sinc::wavelength1)
        .Field("wavelength2", &Sinc::wavelength2)
        .Field("amplitude", &Sinc::amplitude);
    RegisterChecked<Figure8Curve>(registry, "Figure8Curve")
        .Field("width", &Figure8Curve::width)
        .Field("height", &Figure8Curve::height)
        .Field("bridgeHeight", &Figure8Curve::bridgeHeight);
    RegisterChecked<PolarFigureEight>(registry, "PolarFigureEight").Field("size", &PolarFigureEight::size);
    RegisterChecked<Parabola>(registry, "Parabola").Field("length", &Parabola::length);
    RegisterChecked<RandomCurve>(registry, "RandomCurve");
    RegisterChecked<CircleParabolicHeight>(registry, "CircleParabolicHeight")
        .Field("radius", &CircleParabolicHeight::radius)
        .Field("degrees", &CircleParabolicHeight::degrees)
        .Field("initialPosition", &CircleParabolicHeight::initialPosition)
        .Field("initialUpVector", &CircleParabolicHeight::initialUpVector)
        .Field("initialRightVector", &CircleParabolicHeight::initialRightVector)
        .Field("parabolicHeight", &CircleParabolicHeight::parabolicHeight);
    RegisterChecked<BezierCurveSimple>(registry, "BezierCurveSimple")
        .Field("lengthOfHandles", &BezierCurveSimple::lengthOfHandles)
        .Field("startPoint", &BezierCurveSimple::startPoint)
        .Field("endPoint", &BezierCurveSimple::endPoint);
    RegisterChecked<CurveCombiner>(registry, "CurveCombiner")
        .Field("curve1", &CurveCombiner::curve1)
        .Field("curve2", &CurveCombiner::curve2);

    RegisterChecked<BezierCurveExplicit>(registry, "BezierCurveExplicit")
        .Field("lengthOfHandles", &BezierCurveExplicit::lengthOfHandles)
        .Field("endPoint", &BezierCurveExplicit::endPoint);
    RegisterChecked<CircleParabolicHeightExplicit>(registry, "CircleParabolicHeightExplicit")
        .Field("radius", &CircleParabolicHeightExplicit::radius)
        .Field("degrees", &CircleParabolicHeightExplicit::degrees)
        .Field("initialPosition", &CircleParabolicHeightExplicit::initialPosition)
        .Field("initialUpVector", &CircleParabolicHeightExplicit::initialUpVector)
        .Field("initialRightVector", &CircleParabolicHeightExplicit::initialRightVector)
        .Field("parabolicHeight", &CircleParabolicHeightExplicit::parabolicHeight);

    RegisterChecked<WidthFixed>(registry, "WidthFixed").Field("width", &WidthFixed::width);
    RegisterChecked<WidthLinear>(registry, "WidthLinear")
        .Field("startingWidth", &WidthLinear::startingWidth)
        .Field("endingWidth", &WidthLinear::endingWidth);
    RegisterChecked<WidthSine>(registry, "WidthSine")
        .Field("amplitude", &WidthSine::amplitude)
        .Field("vertical_offset", &WidthSine::vertical_offset)
        .Field("phase_offset", &WidthSine::phase_offset)
        .Field("wavelength", &WidthSine::wavelength);
    RegisterChecked<WidthAsymeticalSine>(registry, "WidthAsymeticalSine")
        .Field("left_amplitude", &WidthAsymeticalSine::left_amplitude)
        .Field("left_vertical_offset", &WidthAsymeticalSine::left_vertical_offset)
        .Field("left_phase_offset", &WidthAsymeticalSine::left_phase_offset)
        .Field("left_wavelength", &WidthAsymeticalSine::left_wavelength)
        .Field("right_amplitude", &WidthAsymeticalSine::right_amplitude)
        .Field("right_vertical_offset", &WidthAsymeticalSine::right_vertical_offset)
        .Field("right_phase_offset", &WidthAsymeticalSine::right_phase_offset)
        .Field("right_wavelength", &WidthAsymeticalSine::right_wavelength);
    RegisterChecked<WidthPitStop>(registry, "WidthPitStop")
        .Field("BaseWidth", &WidthPitStop::BaseWidth)
        .Field("LeftHandStartFraction", &WidthPitStop::LeftHandStartFraction)
        .Field("LeftHandEndFraction", &WidthPitStop::LeftHandEndFraction)
        .Field("LeftHandMagnitude", &WidthPitStop::LeftHandMagnitude)
        .Field("LeftSteepness", &WidthPitStop::LeftSteepness)
        .Field("RightHandStartFraction", &WidthPitStop::RightHandStartFraction)
        .Field("RightHandEndFraction", &WidthPitStop::RightHandEndFraction)
        .Field("RightHandMagnitude", &WidthPitStop::RightHandMagnitude)
        .Field("RightSteepness", &WidthPitStop::RightSteepness);
    RegisterChecked<WidthSmooth>(registry, "WidthSmooth")
        .Field("LeftStart", &WidthSmooth::LeftStart)
        .Field("LeftEnd", &WidthSmooth::LeftEnd)
        .Field("RightStart", &WidthSmooth::RightStart)
        .Field("RightEnd", &WidthSmooth::RightEnd);

    RegisterChecked<RotationIdentity>(registry, "RotationIdentity");
    RegisterChecked<RotationLinear>(registry, "RotationLinear")
        .Field("startRotation", &RotationLinear::startRotation)
        .Field("endRotation", &RotationLinear::endRotation);
    RegisterChecked<RotationSine>(registry, "RotationSine")
        .Field("length", &RotationSine::length)
        .Field("offset", &RotationSine::offset)
        .Field("wavelength", &RotationSine::wavelength)
        .Field("amplitude", &RotationSine::amplitude)
        .Field("amplitude_offset", &RotationSine::amplitude_offset);
    RegisterChecked<RotationCrazySine>(registry, "RotationCrazySine")
        .Field("min_freq", &RotationCrazySine::min_freq)
        .Field("max_freq", &RotationCrazySine::max_freq)
        .Field("max_tilt", &RotationCrazySine::max_tilt);
    RegisterChecked<RotationExplicit>(registry, "RotationExplicit")
        .Field("startRotation", &RotationExplicit::startRotation)
        .Field("endRotation", &RotationExplicit::endRotation);
}

std::optional<std::string> ValidateCurveComponent(const engine::Component& component) {
    const auto* curveComponent = dynamic_cast<const CurveComponent*>(&component);
    if (curveComponent == nullptr) {
        return std::nullopt;
    }
    if (const engine::ComponentType* type = ComponentRegistry::Instance().TypeOf(component)) {
        // The field table only hands out writable addresses; nothing is written here.
        auto& fields = const_cast<engine::Component&>(component);
        for (const engine::FieldInfo& field : type->fields) {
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
