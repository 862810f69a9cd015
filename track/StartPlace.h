#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace curves {
class CurveDefinition;
}
namespace engine {
class GameObject;
}

namespace track {

class TrackBuilder;

// Where a race started part way round the lap puts the player's ship: a piece, named by its path in the
// track file as the designer tools name it ("/tutorial/Track/Back"), and a distance along it. Trying one
// stretch of a track should not take a lap from the grid each time.
struct StartPlace {
    std::string piece;
    float distance = 0.0f;

    // "PIECE:DISTANCE" (split at the last colon, so the piece's path may hold colons); none, with the problem
    // in `error`, when the text is not one or the distance is not a number from 0 up.
    static std::optional<StartPlace> Parse(std::string_view text, std::string& error);
    std::string Text() const;

    // The built piece's curve under `root`, a live copy of the track resource named `resourceName` (the
    // path's first name); null, with the problem in `error`, when the path leads to no built piece or the
    // piece is shorter than `distance`.
    curves::CurveDefinition* FindPiece(engine::GameObject& root, const std::string& resourceName,
                                       std::string& error) const;
};

} // namespace track
