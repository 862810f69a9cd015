#pragma once

#include <engine/core/Component.h>
#include <engine/ui/Text.h>
#include <race/RankingEntryDefinition.h>
#include <race/Rankings.h>

#include <string>
#include <vector>

namespace race {

// The two-page results of a cup race: the race's standings, then the cup's.
class Results : public engine::Component {
public:
    // --- Designer fields ---
    engine::Text* RaceTitle = nullptr;
    engine::Text* RaceNumber = nullptr;
    race::Rankings* rankings = nullptr;

    void Init(std::vector<RankingEntryDefinition> raceData, std::vector<RankingEntryDefinition> cupData, int raceNo,
              const std::string& cupName);
    void OnNextClicked();
    void OnBackClicked();

    // 0 the race page, 1 the cup page.
    int screenIndex() const { return _screenIdx; }

private:
    void ShowPage(int index);

    int _screenIdx = 0;
    std::vector<RankingEntryDefinition> _raceData;
    std::vector<RankingEntryDefinition> _cupData;
};

} // namespace race
