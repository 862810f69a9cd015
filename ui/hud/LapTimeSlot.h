#pragma once

namespace ui {

// One entry of the HUD's list of recent laps.
struct LapTimeSlot {
    // Seconds.
    float RawLapTime = -1.0f;
    // The lap was the best of the race when it was recorded.
    bool WasPB = false;
    bool HasBeenSet = false;

    LapTimeSlot() = default;
    LapTimeSlot(float rawLapTime, bool wasPB, bool hasBeenSet)
        : RawLapTime(rawLapTime), WasPB(wasPB), HasBeenSet(hasBeenSet) {}
};

} // namespace ui
