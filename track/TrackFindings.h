#pragma once

#include <engine/math/Vector3.h>

#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace track {

class MasterTrackBuilder;

// What a ship can do, as far as the shape of a track asks it: the numbers the findings hold a built
// track against. The track does not know the ships; whoever runs the checks derives these from the
// ship and driver constants of the race (halvane-tools does, in TrackFindingLimits).
struct ShipLimits {
    // Speed a ship carries through the track (units/s).
    float speed = 90.0f;
    // The fastest a ship's heading turns (rad/s); a turn tighter than speed / yawRate cannot be held.
    float yawRate = 2.4f;
    // Narrowest surface ships can race on (units, edge to edge).
    float minWidth = 6.4f;
    // A ship's own width, which the line it takes through a turn leaves off the surface (units).
    float shipWidth = 1.2f;
    // In flight: gravity (units/s², downwards), the velocity drag per second and the forward push of
    // the throttle along the take-off heading (units/s²).
    float gravity = 9.81f;
    float flightDrag = 0.8f;
    float flightThrust = 72.0f;
    // A ship this far below its landing point is given up and put back (units).
    float doomDepth = 10.0f;
    // Height the ship rides above the surface, and so where a flight starts (units).
    float rideHeight = 1.0f;
};

// One problem a designer should see where it is on the track.
struct TrackFinding {
    enum class Kind {
        TightTurn,        // a turn tighter than a ship at race speed can hold
        NarrowSpot,       // surface narrower than a ship needs
        UnreachablePiece, // no way from the start of the lap leads onto the piece
        ShortJump,        // the arc off the end of a piece never comes down on its landing piece
        Structure,        // what the structure checks find (pieces, segments, exits, start)
        Join,             // a piece whose end does not meet one of its exits
        Grid,             // the start piece cannot hold the grid
        Bake,             // a baked body or scenery mesh that is missing or stale
    };

    Kind kind = Kind::Structure;
    // Where the marker goes (world space).
    engine::Vector3 position;
    // A second place the finding points at, e.g. the landing point of a jump.
    std::optional<engine::Vector3> target;
    // The object to edit, as a path from the track's root ("/canyon_helix/Track/Descent/sinkhole");
    // empty when the finding belongs to no object.
    std::string object;
    // One line in the game's words, without the object's path.
    std::string message;
};

// The lines and links the track graph overlay draws, so that a viewer only draws.
struct TrackGraphOverlay {
    struct Piece {
        std::string object;
        // graphLayer after the race's build (the track object's jumpLayer included).
        int layer = 0;
        bool isStart = false;
        // The centre line, world space.
        std::vector<engine::Vector3> line;
    };
    enum class LinkKind {
        Exit,  // one piece continues into the next
        Fork,  // one of several exits of a piece
        Merge, // an exit into a piece that several pieces lead to
        Jump,  // from the end of a piece to its landing piece
    };
    struct Link {
        LinkKind kind = LinkKind::Exit;
        std::string from;
        std::string to;
        engine::Vector3 start;
        engine::Vector3 end;
    };

    std::vector<Piece> pieces;
    std::vector<Link> links;
};

class TrackFindings {
public:
    // The findings of a built track (after RaceTrackBuild::Build of `masters`, all under `root`):
    // tight turns, narrow spots, unreachable pieces and short jumps, in track order.
    static std::vector<TrackFinding> FindAfterBuild(const engine::GameObject& root,
                                                    const std::vector<MasterTrackBuilder*>& masters,
                                                    const ShipLimits& limits);
    // Places problem lines of TrackValidation ("<path>: ..." or "<piece> -> <exit>: ...") on the built
    // track under `root`: at the start of the object they name, or at the end of the piece for a join;
    // a line that names nothing on the track keeps the origin and an empty object.
    static std::vector<TrackFinding> PlaceProblems(const engine::GameObject& root,
                                                   const std::vector<std::string>& problems, TrackFinding::Kind kind);
    // The graph of a built track: every piece's centre line and layer, and its exits and jumps.
    static TrackGraphOverlay GraphOverlay(const engine::GameObject& root,
                                          const std::vector<MasterTrackBuilder*>& masters);
    // "tight turn", "narrow spot", … for printing.
    static const char* KindName(TrackFinding::Kind kind);
};

} // namespace track
