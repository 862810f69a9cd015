#include <engine/core/World.h>
#include <engine/time/Routine.h>
#include <race/Rankings.h>

#include <algorithm>

namespace race {

void Rankings::Start() {
    MakeRows();
}

void Rankings::MakeRows() {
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
    for (std::size_t i = 0; i < count; ++i) {
        const RankingEntryDefinition& entry = data[i];
        float delay = std::min(static_cast<float>(i) * kRowDelay, kMaxRowDelay);
        RankingEntry* row = RankingEntries[i];
        engine::StopAllRoutines(*row);
        engine::StartRoutine(*row,
                             row->Init(entry.Position, entry.PlayerName, entry.PlayerInfo, entry.IsPlayer, delay));
    }
}

} // namespace race
