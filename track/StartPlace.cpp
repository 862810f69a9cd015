/*
 * Reads a race's start place from text and looks it up on a live track. Parse judges the text by
 * its form alone; FindPiece then checks it against the object tree, so the track must be built by
 * then. Both report failure as an empty result with a sentence in `error`, which they leave
 * untouched on success.
 */
#include <curves/CurveDefinition.h>
#include <engine/core/GameObject.h>
#include <engine/resources/ObjectTreePaths.h>
#include <track/StartPlace.h>
#include <track/TrackBuilder.h>

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace track {

std::optional<StartPlace> StartPlace::Parse(std::string_view text, std::string& error) {
    // The test below refuses an empty side, so piece.front() further down has a character to read.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size()) {
        error = fmt::format("\"{0}\" is not PIECE:DISTANCE (such as /tutorial/Track/Back:120)", text);
        return std::nullopt;
    }
    StartPlace place;
    place.piece = std::string(text.substr(0, colon));
    const std::string_view number = text.substr(colon + 1);
    const char* end = number.data() + number.size();
    const auto [stop, problem] = std::from_chars(number.data(), end, place.distance);
    // from_chars stops at the first character it cannot use, so "12x" reads as 12 and only `stop
    // != end` refuses it. It also accepts "inf" and "nan", which isfinite keeps out.
    if (problem != std::errc{} || stop != end || !std::isfinite(place.distance) || place.distance < 0.0f) {
        error =
            fmt::format("\"{0}\": the distance along the piece must be a number from 0 up, not \"{1}\"", text, number);
        return std::nullopt;
    }
    if (place.piece.front() != '/') {
        error = fmt::format("\"{0}\": the piece is named by its path from the track's root, such as "
                            "/tutorial/Track/Back",
                            text);
        return std::nullopt;
    }
    return place;
}

std::string StartPlace::Text() const {
    // One decimal is kept: 120.26 is written as 120.3.
    return fmt::format("{0}:{1:.1f}", piece, distance);
}

curves::CurveDefinition* StartPlace::FindPiece(engine::GameObject& root, const std::string& resourceName,
                                               std::string& error) const {
    // The live copy may be named otherwise than the file's root; the path names the file's.
    const std::size_t afterRoot = piece.find('/', 1);
    // In "/tutorial/Track/Back" the second slash is at 9, so the name is the 8 characters
    // "tutorial" and Find gets "Track/Back". A bare "/tutorial" finds no object.
    const std::string_view first =
        std::string_view(piece).substr(1, afterRoot == std::string::npos ? piece.size() : afterRoot - 1);
    engine::GameObject* object = nullptr;
    if (first == resourceName && afterRoot != std::string::npos) {
        object = engine::ObjectTreePaths::Find(root, root, std::string_view(piece).substr(afterRoot + 1));
    }
    if (object == nullptr) {
        error = fmt::format("the track {0} has no object {1}", resourceName, piece);
        return nullptr;
    }
    auto* builder = object->GetComponent<TrackBuilder>();
    curves::CurveDefinition* curve = builder != nullptr ? builder->GetCurveDefinition() : nullptr;
    if (curve == nullptr || curve->curvePoints.size() < 2) {
        error = fmt::format("{0} is not a piece of the track (a piece holds the segments a ship races on)", piece);
        return nullptr;
    }
    const float length = curve->curvePoints.back()->cumDist;
    // The end itself is refused too: on a piece 400 long, 399.9 passes and 400 does not.
    if (distance >= length) {
        error = fmt::format("{0} is {1:.1f} long: no place {2:.1f} along it", piece, length, distance);
        return nullptr;
    }
    return curve;
}

} // namespace track
