#pragma once

#include <engine/core/Component.h>

#include <array>
#include <functional>
#include <string>

namespace race {

// What the race controller drives on the local player's HUD. The HUD itself lives with the other
// screens; the race only knows this face of it.
class IRaceUI : public engine::Component {
public:
    // Ordinal endings by last digit.
    static constexpr std::array<const char*, 10> numEndingsStandard{"th", "st", "nd", "rd", "th",
                                                                    "th", "th", "th", "th", "th"};
    // 1 → "1st", 12 → "12th", 22 → "22nd".
    static std::string GetPlacingString(int placing);

    // Every frame: the lap in progress advances by the frame time.
    virtual void UpdateTime() = 0;
    // Every frame: the developer line with the ship's completed laps, graph layer and layer distance.
    virtual void SetLapDebugText(int lapCount, int graphLayer, float layerDistance) = 0;
    virtual void SetBoostingFraction(float fraction) = 0;
    // Units per second.
    virtual void SetVelocity(float velocity) = 0;
    // Completed laps; a change records the lap that just ended.
    virtual void SetLapCount(int lapCount) = 0;
    // 0-based race position.
    virtual void SetPosition(int position, int totalCars) = 0;
    virtual void SetTotalCars(int totalCars) = 0;
    virtual void SetLapTotalLapCount(int totalLaps) = 0;
    // 3, 2, 1; 0 the start signal; below 0 hidden.
    virtual void SetCountdownText(int countdownValue) = 0;
    // 0-based final position: the banner the player taps through to the results.
    virtual void SetFinalPosition(int finalPosition, int totalCars) = 0;

    // A lap timed against the track's record: `completedLaps` names the lap (as SetLapCount counts), `gap` is its
    // time minus the record (negative: faster). The HUD shows it beside that lap's time.
    virtual void SetLapRecordGap(int /*completedLaps*/, float /*gap*/, bool /*newRecord*/) {}
    // A lap as the race timed it (in fixed steps, the time the records and results keep): the HUD's lap slot
    // shows it in place of its own frame clock, which runs on frame time and may end a few frames late.
    virtual void SetTimedLap(int /*completedLaps*/, float /*lapTime*/) {}
    // The finish: the last of `laps` laps joins the lap list, the lap label staying on the last lap.
    virtual void SetFinalLap(int /*laps*/) {}
    // The race is a time trial: laps without end, no ship count to race.
    virtual void SetTimeTrial() {}

    // Called once when the player taps through the final banner.
    void SetOnResultsSkipped(std::function<void()> onResultsSkipped) {
        _onResultsSkipped = std::move(onResultsSkipped);
    }
    void Init(std::function<void()> onResultsSkipped) { SetOnResultsSkipped(std::move(onResultsSkipped)); }

protected:
    std::function<void()> _onResultsSkipped;
};

} // namespace race
