#pragma once

#include <engine/core/Component.h>
#include <engine/ui/Button.h>
#include <engine/ui/Image.h>
#include <engine/ui/Text.h>
#include <game/GameData.h>
#include <game/TrackProgress.h>
#include <ui/menus/RaceButtonInfo.h>

#include <optional>
#include <string>
#include <vector>

namespace ui {

// One race node on the map: its five trophy slots and track thumbnail; tapped, it is the selected race and
// reveals its start button (and the turning track preview). One race button is selected at a time.
class RaceButton : public engine::Component {
public:
    // A trophy slot the player has won, and one still open.
    static constexpr engine::Color kTrophyWon = engine::Color::White();
    static constexpr engine::Color kTrophyOpen = engine::Color::Black();

    std::string Id;
    engine::Button* StartButton = nullptr;
    engine::Image* TrackPreview = nullptr;
    engine::GameObject* RotatingPreview = nullptr;
    std::vector<engine::Image*> Trophies;
    // Beside the start button when selected: the same race as a time trial (alone, no pickups, endless laps).
    engine::Button* TimeTrialButton = nullptr;
    // The track's lap record, shown while the button is not selected (empty without a record).
    engine::Text* RecordText = nullptr;

    void Init(const game::RaceNode& raceNode, const game::MapArea& mapArea, const game::TrackProgress& trackProgress,
              const std::string& id, bool unlocked);
    void SetSelected(bool isSelected);
    void OnClick();
    void OnStartClicked();
    void OnTimeTrialClicked();
    void RaceButtonClickedListener(const RaceButtonInfo& raceButtonInfo);

    bool IsSelected() const { return _isSelected; }
    const game::RaceNode& raceNode() const { return _raceNode; }

    void Start() override;

private:
    bool _isSelected = false;
    game::RaceNode _raceNode;
    std::optional<game::MapArea> _mapArea;
};

} // namespace ui
