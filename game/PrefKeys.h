#pragma once

namespace game {

// Every key the game keeps in the preference store. Keys holding 1 are tested for presence only.
struct PrefKeys {
    // The profile document.
    static constexpr const char* Data = "Data";
    // Set when the movement tutorial is confirmed: start-up then skips the tutorial race.
    static constexpr const char* RaceTutorial = "RaceTutorial";
    static constexpr const char* WeaponTutorial = "WeaponTutorial";
    static constexpr const char* TutorialRaceComplete = "TutorialRaceComplete";
    static constexpr const char* MainMenu = "MainMenu";
    // 1 tilt steering, absent or 0 touch buttons.
    static constexpr const char* TiltControl = "tilt_control";
    static constexpr const char* NumTimeTiltSeen = "num_time_tilt_seen";
    static constexpr const char* AudioOn = "audio_on";
    // A profile text that could not be read is kept under this prefix plus the UTC time it was found.
    static constexpr const char* DataUnreadablePrefix = "Data.unreadable.";
};

} // namespace game
