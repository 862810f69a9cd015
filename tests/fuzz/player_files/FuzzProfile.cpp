// The profile reader on any text: it never crashes, and whatever it reads is a profile that the game writes
// back and reads again whole, to the same text.

#include "FuzzTarget.h"

#include <engine/log/Log.h>
#include <game/SaveLoad.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    game::SaveLoad::Parsed parsed = game::SaveLoad::FromJson(text);
    std::string written = game::SaveLoad::ToJson(parsed.user);
    game::SaveLoad::Parsed reread = game::SaveLoad::FromJson(written);
    if (!reread.problems.empty() || game::SaveLoad::ToJson(reread.user) != written) {
        std::fprintf(stderr, "fuzz_profile: the profile read from the input does not read back whole: %s\n%s\n",
                     reread.problems.empty() ? "(written differently)" : reread.problems.front().c_str(),
                     written.c_str());
        std::abort();
    }
    return 0;
}
