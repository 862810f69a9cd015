#pragma once

namespace curves {
class CurveDefinition;
}

namespace track {

// What a ship offers the track pieces it lands on. The ship's race state implements it on the ship's
// root object (the object that owns the collider that lands); the track never needs to know more of
// the ship than this.
class ITrackCollisionReceiver {
public:
    virtual ~ITrackCollisionReceiver() = default;
    // The ship's collider has entered a landing box of the piece whose combined definition this is. The
    // ship ignores it when it already follows that piece.
    virtual void OnTrackCollision(curves::CurveDefinition& trackPiece) = 0;
};

} // namespace track
