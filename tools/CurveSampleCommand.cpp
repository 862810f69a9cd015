/*
 * Loads one segment object, checks its curve components, samples its curve into points and prints
 * them as JSON. The components found on the segment choose the path: an explicit curve is
 * preferred over a formulaic one, and a width profile is required by both. Ups and lefts are
 * settled next, then the optional racing line, and writing comes last. Each failure returns before
 * anything is written to the output stream, so that stream carries either a whole document or
 * nothing.
 */
#include "CurveSampleCommand.h"

#include <curves/CurveInterfaces.h>
#include <curves/FormulaicCurveUtils.h>
#include <curves/Profiles.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/resources/ObjectTree.h>
#include <track/TrackComponents.h>

#include <fmt/core.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <system_error>

namespace tools {

namespace {

using curves::CurvePoint;
using curves::CurvePointList;
using curves::FormulaicCurveUtils;
using engine::GameObject;
using engine::Vector3;

// JSON pointer of an object of the loaded tree ("" for the root), from its place among its siblings.
std::string PointerOf(const GameObject& object) {
    // Recursion ends at the object without a parent. The second child of the root's first child
    // becomes "/children/0/children/1".
    const engine::Transform* parent = object.transform().Parent();
    if (parent == nullptr) {
        return {};
    }
    return PointerOf(parent->gameObject()) + "/children/" + std::to_string(object.transform().GetSiblingIndex());
}

// The first problem that a curve component anywhere in the tree reports, as "<pointer>: <problem>".
std::optional<std::string> ValidateTree(const GameObject& object) {
    // An object's own components are checked before its children, in order, so the problem
    // reported is the first one met from the top of the tree down.
    const auto& components = object.Components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (auto problem = curves::ValidateCurveComponent(*components[i])) {
            std::string pointer = PointerOf(object) + "/components/" + std::to_string(i);
            // "field: problem" names the field inside the component.
            std::size_t colon = problem->find(": ");
            // With "width: is negative" on component 2 of the root, the cut at the colon gives
            // "/components/2/width: is negative". The second substr starts at the colon and so
            // keeps the separator.
            if (colon != std::string::npos) {
                return pointer + "/" + problem->substr(0, colon) + problem->substr(colon);
            }
            return pointer + ": " + *problem;
        }
    }
    for (const engine::Transform* child : object.transform().Children()) {
        if (auto problem = ValidateTree(child->gameObject())) {
            return problem;
        }
    }
    return std::nullopt;
}

// Infinities become null as well as NaN, since neither can be written as a JSON number.
std::string Number(float value) {
    // Shortest text that reads back as the same float; JSON has no NaN.
    return std::isfinite(value) ? fmt::format("{}", value) : "null";
}

std::string Vector(const Vector3& v) {
    return "[" + Number(v.x) + ", " + Number(v.y) + ", " + Number(v.z) + "]";
}

// The separator goes before each point, which avoids a trailing comma. An empty list closes on the
// same line as {"points": []}.
void WritePoints(const CurvePointList& points, std::ostream& out) {
    out << "{\"points\": [";
    for (std::size_t i = 0; i < points.size(); ++i) {
        const CurvePoint& p = *points[i];
        out << (i == 0 ? "\n" : ",\n") << "  {\"dist\": " << Number(p.dist) << ", \"position\": " << Vector(p.position)
            << ", \"tangent\": " << Vector(p.tangent) << ", \"up\": " << Vector(p.up)
            << ", \"left\": " << Vector(p.left) << ", \"leftWidth\": " << Number(p.leftWidth)
            << ", \"rightWidth\": " << Number(p.rightWidth) << ", \"leftTangent\": " << Vector(p.leftTangent)
            << ", \"rightTangent\": " << Vector(p.rightTangent) << ", \"cumDist\": " << Number(p.cumDist)
            << ", \"curvature\": " << Number(p.curvature)
            << ", \"hasLeftBarriers\": " << (p.hasLeftBarriers ? "true" : "false")
            << ", \"hasRightBarriers\": " << (p.hasRightBarriers ? "true" : "false") << "}";
    }
    out << (points.empty() ? "]}\n" : "\n]}\n");
}

} // namespace

int RunCurveSample(const std::string& file, bool racingLine, std::ostream& out) {
    // With an error code the folder test doesn't throw. A path that doesn't exist simply counts as
    // no folder and fails at the open below.
    std::error_code error;
    // Tested separately because on some platforms a folder opens as a stream without an error and
    // would then read as empty text.
    if (std::filesystem::is_directory(file, error)) {
        engine::Log::Error("{0}: is a folder, not a segment file", file);
        return 1;
    }
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        engine::Log::Error("{0}: cannot be read", file);
        return 1;
    }
    std::stringstream text;
    text << stream.rdbuf();

    // Everything a track file gives a segment, so that one copied out of a track samples as it stands.
    track::RegisterTrackComponents();
    // Stands before the load and lasts to the end of the function, because the loaded objects
    // belong to the current world.
    engine::World world;
    GameObject* segment = engine::ObjectTree::LoadTemplate(text.str(), file);
    if (segment == nullptr) {
        return 1;
    }
    if (auto problem = ValidateTree(*segment)) {
        engine::Log::Error("{0}: {1}", file, *problem);
        return 1;
    }

    // The segment build: width profile; an explicit rotation samples with an identity roll and
    // replaces the ups afterwards; an explicit formula takes its own rotation.
    auto* width = segment->GetComponent<curves::IFormulaicWidth>();
    if (width == nullptr) {
        engine::Log::Error("{0}: /components: the segment has no width profile", file);
        return 1;
    }
    auto* explicitRotation = segment->GetComponent<curves::RotationExplicit>();
    CurvePointList points;
    // When a segment has both kinds of curve, the explicit one wins and the formulaic one is not
    // looked at.
    if (auto* explicitCurve = segment->GetComponent<curves::IExplicitCurve>()) {
        // Init comes before sampling in both branches.
        explicitCurve->Init();
        points = FormulaicCurveUtils::ComputeAllVectorsExplicit(*explicitCurve, *width);
    } else if (auto* curve = segment->GetComponent<curves::IFormulaicCurve>()) {
        if (explicitRotation != nullptr) {
            // Has to be added before the roll lookup below, so that a segment whose only rotation
            // is the explicit one still finds a roll.
            segment->AddComponent<curves::RotationIdentity>();
        }
        auto* roll = segment->GetComponent<curves::IFormulaicRotation>();
        if (roll == nullptr) {
            engine::Log::Error("{0}: /components: the segment has no roll profile", file);
            return 1;
        }
        curve->Init();
        points = FormulaicCurveUtils::ComputeAllVectors(*curve, *roll, *width);
    } else {
        engine::Log::Error("{0}: /components: the segment has no shape formula or explicit formula", file);
        return 1;
    }
    // Runs after either kind of curve. The sampled ups are overwritten here, so this has to wait
    // until the points exist.
    if (explicitRotation != nullptr) {
        for (const curves::CurvePointPtr& point : points) {
            point->up = explicitRotation->GetQuaternionAtFraction(point->dist) * Vector3::Up();
            // Depends on the up set just above. With tangent (0, 0, 1) and up (0, 1, 0) the cross
            // product is (-1, 0, 0); swapping the operands would turn left into right.
            point->left = Vector3::Cross(point->tangent, point->up);
        }
    }
    // Comes after the loop above, so that it works on points whose up and left are final.
    if (racingLine) {
        FormulaicCurveUtils::GenerateRacingLine(points);
    }
    WritePoints(points, out);
    return 0;
}

} // namespace tools
