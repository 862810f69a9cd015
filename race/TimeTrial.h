#pragma once

namespace race {

// A time trial is a race alone on the track: no other ships, no pickup boxes, laps without end until the player
// stops (pause, then quit), each lap measured against the track's record and raced against its ghost. It pays no
// trophies and no credits. The race select asks for one just before it loads the race of a node.
class TimeTrial {
public:
    // The laps a time trial has: more than anyone flies in one sitting, so the race never ends by itself.
    static constexpr int kLaps = 9999;

    // The next race loaded is a time trial (or, with false, a normal race again).
    static void RequestNext(bool timeTrial) { _requested = timeTrial; }
    // Whether the race starting now is a time trial; the request is used up.
    static bool TakeRequest() {
        bool requested = _requested;
        _requested = false;
        return requested;
    }

private:
    static inline bool _requested = false;
};

} // namespace race
