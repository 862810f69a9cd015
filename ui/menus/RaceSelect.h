#pragma once

#include <engine/core/Component.h>
#include <engine/math/Color.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/Image.h>
#include <engine/ui/PointerHandler.h>
#include <engine/ui/RectTransform.h>
#include <engine/ui/Text.h>
#include <game/GameData.h>
#include <ui/menus/CarPreviewGenerator.h>
#include <ui/menus/CarSelectBar.h>
#include <ui/menus/CarStatsController.h>
#include <ui/menus/CarUnlockedUi.h>
#include <ui/menus/MapAreaUi.h>
#include <ui/menus/StatsUi.h>
#include <ui/menus/TrackFadeCarousel.h>
#include <ui/menus/TrackSelect.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// The hub: sets up the world map, the ship bar, the ship preview and the upgrade panel when it opens,
// switches between the cup and track chooser (Track mode) and the ship chooser (Car mode), reacts to ships
// chosen or unlocked, and starts the chosen cup or race.
class RaceSelect : public engine::Component {
public:
    enum class SelectMode { Track = 0, Car = 1 };

    static constexpr float kTitleFlipSeconds = 0.5f;
    static constexpr float kTransitionSeconds = 0.3f;
    static constexpr float kPanelFadeSeconds = 0.15f;
    // The preview's scale on the track chooser and on the ship chooser.
    static constexpr float kTrackModePreviewScale = 1.0f;
    static constexpr float kCarModePreviewScale = 2.2f;
    // Degrees of preview turn per pixel dragged.
    static constexpr float kSpinPerPixel = -0.3f;

    ui::TrackSelect* TrackSelect = nullptr;
    ui::TrackFadeCarousel* TrackFadeCarousel = nullptr;
    engine::Text* CupTitle = nullptr;
    engine::GameObject* TrackPreviewHolder = nullptr;
    std::vector<engine::GameObject*> TrackPreviewControllers;
    ui::CarPreviewGenerator* CarPreviewGenerator = nullptr;
    engine::Text* StartButtonText = nullptr;
    engine::CanvasGroup* TrackPanel = nullptr;
    engine::CanvasGroup* CarPanel = nullptr;
    engine::RawImage* CarRawImage = nullptr;
    ui::CarStatsController* CarStatsController = nullptr;
    ui::CarSelectBar* CarSelectBar = nullptr;
    engine::Text* CarNumber = nullptr;
    // Where the preview sits in Track mode and in Car mode: siblings of the preview with its anchors.
    engine::RectTransform* CarPositionMarker = nullptr;
    engine::RectTransform* CarPositionMarkerTwo = nullptr;
    engine::Text* BestFinish = nullptr;
    ui::CarUnlockedUi* CarUnlockedUi = nullptr;
    engine::GameObject* WorldMap = nullptr;
    std::vector<MapAreaUi*> MapAreas;
    ui::StatsUi* StatsUi = nullptr;
    // A line under the track chooser: a tip, or which area to unlock for the chosen cup or track.
    engine::Text* CupHint = nullptr;
    // A lock over each choice of the track chooser that races a locked area: entry 0 for the whole cup,
    // entries 1 to 4 for tracks 0 to 3 (as TrackSelect's buttons).
    std::vector<engine::GameObject*> TrackChoiceLocks;
    static constexpr const char* kCupHint = "Race the map to win trophies and credits.";
    static constexpr engine::Color kHintColor{0.55f, 0.6f, 0.75f, 1.0f};
    static constexpr engine::Color kLockedHintColor{1.0f, 0.45f, 0.45f, 1.0f};
    // Which cup a single-track choice belongs to, per cup; −1 = the whole cup.
    std::map<int, int> CupToTrackIndex;

    void StartRace();
    void AbstractIncrement();
    void AbstractDecrement();
    void IncrementCar();
    void DecrementCar();
    void OnCarSelectActivated();
    void OnCarSelectDeactivated();
    void OnCarSpinStart(const engine::PointerEventData& pointer);
    void OnCarSpinDrag(const engine::PointerEventData& pointer);
    void OnCarSpinEnd(const engine::PointerEventData& pointer);

    void ShowCar(int carNo, bool animate);
    void OnCarSelected(const game::CarData& carData);
    void OnCarUnlocked(const game::CarData& carData);
    void OnNewCarConfirmed();
    void OnTrackSelected(int idx);
    void TransitionUi(bool carSelect);
    void TweenInNewTitleText(const std::string& newTitle);
    void SetTitleText(const std::string& titleString);
    void SetBestPositionText(const std::string& bestPos);

    SelectMode selectMode() const { return _selectMode; }
    int carNo() const { return _carNo; }
    int cupNo() const { return _cupNo; }
    void SetCupNo(int cupNo) { _cupNo = cupNo; }

    void Start() override;

private:
    // Puts the keys' and the pad's focus on `button` (the mouse hides the frame as before).
    void FocusForKeys(engine::Button* button);
    void SetPanelLive(engine::CanvasGroup* panel, bool live);
    // Shows the locks of the shown cup's choices and says what the current choice waits for.
    void RefreshCupLocks();
    // The header of the track chooser: the chosen cup or track of the shown cup, else the shown ship's name.
    std::string TrackModeTitle() const;
    // The choice of the current cup START races: the one made, else the one the chooser shows as chosen
    // (the whole cup on a fresh hub); none when there is neither.
    std::optional<int> ChosenTrackIndex() const;

    SelectMode _selectMode = SelectMode::Track;
    int _cupNo = 0;
    int _carNo = 0;
    std::vector<game::CarData> _carData;
    float _x = 0.0f;
    std::optional<game::CarData> _newCar;
};

} // namespace ui
