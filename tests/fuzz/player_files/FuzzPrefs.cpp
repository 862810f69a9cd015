// The preference database on any file: opening it never crashes and never refuses to start the game (damage is
// moved aside), and reading, writing and copying values on what it opened never crash.

#include "FuzzFolder.h"
#include "FuzzTarget.h"

#include <engine/log/Log.h>
#include <engine/prefs/SqlitePrefsStore.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzFolder folder;
    static const bool quiet = [] {
        engine::Log::SetConsoleLevel(engine::Log::Level::Error);
        return true;
    }();
    (void)quiet;
    const std::filesystem::path file = folder.Empty() / engine::SqlitePrefsStore::kFileName;
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    for (int start = 0; start < 2; ++start) {
        std::unique_ptr<engine::SqlitePrefsStore> store = engine::SqlitePrefsStore::Open(file);
        if (store == nullptr) {
            std::fprintf(stderr, "fuzz_prefs: the store could not be opened (start %d): the game would not start\n",
                         start + 1);
            std::abort();
        }
        store->Read("Data");
        store->DescribeUnreadable("Data");
        store->GetInt("RaceTutorial");
        store->CopyUnchanged("Data", "Data.unreadable.fuzz");
        store->SetString("Data", "{}");
        store->SetInt("RaceTutorial", 1);
        store->DeleteKey("tilt_control");
    }
    return 0;
}
