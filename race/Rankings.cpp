/*
 * Shows standings data in a set of reusable rows. The rows are made from the template once, by
 * whichever of Start and Init comes first, and a later Init restarts them with new entries.
 */
#include <engine/core/World.h>
#include <engine/time/Routine.h>
#include <race/Rankings.h>

#include <algorithm>

namespace race {

void Rankings::Start() {
    MakeRows();
}

void Rankings::MakeRows() {
    // Rows already in the list are kept, so calling this again adds nothing.
    if (!RankingEntries.empty() || rowTemplate == nullptr) {
        return;
    }
    engine::Transform* holder = RankingsHolder != nullptr ? RankingsHolder : &transform();
    for (int i = 0; i < kRowCount; ++i) {
        engine::GameObject* row = engine::Instantiate(*rowTemplate, holder);
        row->SetActive(true);
        if (auto* entry = row->GetComponent<RankingEntry>()) {
            RankingEntries.push_back(entry);
        }
    }
}

void Rankings::Init(const std::vector<RankingEntryDefinition>& data) {
    MakeRows();
    std::size_t count = std::min(data.size(), RankingEntries.size());
    // Which entry each row shows: the leaders in order, except that a player placed below the last row
    // takes that row, so the player always finds their own place.
    std::vector<std::size_t> shown(count);
    for (std::size_t i = 0; i < count; ++i) {
        shown[i] = i;
    }
    auto player = std::find_if(data.begin(), data.end(), [](const RankingEntryDefinition& e) { return e.IsPlayer; });
    // With 50 rows and the player at index 57, the last row shows entry 57 in place of entry 49.
    if (count > 0 && player != data.end() && static_cast<std::size_t>(player - data.begin()) >= count) {
        shown.back() = static_cast<std::size_t>(player - data.begin());
    }
    for (std::size_t i = 0; i < count; ++i) {
        const RankingEntryDefinition& entry = data[shown[i]];
        // Row 15 reaches the 0.3 s limit, and the rows after it start together with it.
        float delay = std::min(static_cast<float>(i) * kRowDelay, kMaxRowDelay);
        RankingEntry* row = RankingEntries[i];
        // A row may still be waiting or turning from an earlier Init; two routines would both
        // write its texts and rotation.
        engine::StopAllRoutines(*row);
        engine::StartRoutine(*row,
                             row->Init(entry.Position, entry.PlayerName, entry.PlayerInfo, entry.IsPlayer, delay));
    }
}

} // namespace race
