/*
 * Pages between two stored tables: Init keeps both and opens the race page, Next goes on to the
 * cup page and from there to the next level, and Back returns to the race page.
 */
#include <game/GameManager.h>
#include <race/Results.h>

#include <fmt/format.h>

namespace race {

void Results::Init(std::vector<RankingEntryDefinition> raceData, std::vector<RankingEntryDefinition> cupData,
                   int raceNo, const std::string& cupName) {
    if (RaceTitle != nullptr) {
        RaceTitle->text = cupName;
    }
    if (RaceNumber != nullptr) {
        RaceNumber->text = fmt::format("Race {0:02}", raceNo + 1);
    }
    _raceData = std::move(raceData);
    _cupData = std::move(cupData);
    ShowPage(0);
}

void Results::ShowPage(int index) {
    _screenIdx = index;
    if (rankings != nullptr) {
        rankings->Init(index == 0 ? _raceData : _cupData);
    }
}

void Results::OnNextClicked() {
    // Without cup data there is no second page, and the first click already leaves.
    if (_screenIdx == 0 && !_cupData.empty()) {
        ShowPage(1);
        return;
    }
    if (game::GameManager* manager = game::GameManager::Instance()) {
        manager->LoadNextLevel();
    }
}

void Results::OnBackClicked() {
    if (_screenIdx == 1) {
        ShowPage(0);
    }
}

} // namespace race
