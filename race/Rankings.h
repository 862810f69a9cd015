#pragma once

#include <engine/core/Component.h>
#include <engine/core/GameObject.h>
#include <race/RankingEntry.h>
#include <race/RankingEntryDefinition.h>

#include <vector>

namespace race {

// A standings table of up to 50 rows that flip in one after another; the player's row is always among them.
class Rankings : public engine::Component {
public:
    static constexpr int kRowCount = 50;
    // Seconds between the starts of two rows, and the latest start.
    static constexpr float kRowDelay = 0.02f;
    static constexpr float kMaxRowDelay = 0.3f;

    // --- Designer fields ---
    engine::Transform* RankingsHolder = nullptr;
    engine::GameObject* rowTemplate = nullptr;

    std::vector<RankingEntry*> RankingEntries;

    void Start() override;
    // Rows beyond the 50th are not shown, except the player's: placed lower, it takes the last row.
    void Init(const std::vector<RankingEntryDefinition>& data);

private:
    void MakeRows();
};

} // namespace race
