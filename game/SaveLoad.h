#pragma once

#include <game/User.h>

#include <string>
#include <string_view>
#include <vector>

namespace game {

// Holds the player's profile and keeps it in the preference store under "Data".
class SaveLoad {
public:
    // Reads "Data" into the profile, or starts a new profile when there is none (nothing is written until
    // the first change). A stored text that cannot be parsed, or lacks keys, is copied to
    // "Data.unreadable.<UTC time>" with one error line; what could be read is kept and the rest takes the
    // new-profile values.
    static void Load();
    // Writes the profile to "Data". False when the store could not keep it (a full disk): the profile stays in
    // memory, SavePending() turns true and the next Save (SaveFailureNotice retries) writes it whole.
    static bool Save();
    // The last save failed and no later one has succeeded: progress made since is not on disk.
    static bool SavePending();
    // The game is closing: writes the profile once more, if this run loaded one and the player has a stored
    // profile (every change is saved as it happens, so this only guards against one that was not). A profile
    // that was never loaded, or never changed, writes nothing.
    static void SaveBeforeQuit();
    static bool WasLoaded();
    // The profile; a new profile until Load runs.
    static User& GetUser();

    // The document form: the keys of each record in their fixed order, compact.
    static std::string ToJson(const User& user);

    struct Parsed {
        User user;
        // Problems found, each "<JSON pointer>: <problem>"; empty when the text was read whole.
        std::vector<std::string> problems;
    };
    static Parsed FromJson(std::string_view text);
};

} // namespace game
