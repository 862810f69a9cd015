/*
 * Runs one selectable race entry on the map. Init fills it with the race's data, trophies, record
 * and thumbnail, and Start connects its buttons and the selection signal. A click selects this
 * entry and dispatches its Id; the listeners of the entries with another Id then deselect
 * themselves, so the Ids have to differ. The two launch handlers set the time trial request and
 * then load the stored race node.
 */
#include <engine/core/GameObject.h>
#include <engine/log/Log.h>
#include <engine/signals/Signals.h>
#include <engine/tween/Tweens.h>
#include <engine/ui/MenuNavigator.h>
#include <game/GameManager.h>
#include <race/LapRecords.h>
#include <race/TimeTrial.h>
#include <ui/hud/RaceUI.h>
#include <ui/menus/MenuSignals.h>
#include <ui/menus/MenuSprites.h>
#include <ui/menus/MenuUtils.h>
#include <ui/menus/RaceButton.h>

namespace ui {

void RaceButton::Start() {
    MenuUtils::SetShown(StartButton, false);
    if (auto* button = GetComponent<engine::Button>()) {
        button->onClick.AddListener([this] { OnClick(); });
    }
    if (StartButton != nullptr) {
        StartButton->onClick.AddListener([this] { OnStartClicked(); });
    }
    MenuUtils::SetShown(TimeTrialButton, false);
    if (TimeTrialButton != nullptr) {
        TimeTrialButton->onClick.AddListener([this] { OnTimeTrialClicked(); });
    }
    engine::Signals::Get<RaceButtonSelectedSignal>().AddListener(
        *this, [this](const RaceButtonInfo& info) { RaceButtonClickedListener(info); });
}

void RaceButton::Init(const game::RaceNode& raceNode, const game::MapArea& mapArea,
                      const game::TrackProgress& trackProgress, const std::string& id, bool /*unlocked*/) {
    _raceNode = raceNode;
    _mapArea = mapArea;
    Id = id;
    for (std::size_t i = 0; i < Trophies.size(); ++i) {
        // The slots fill from the front: with 3 trophies, slots 0 to 2 get the won colour and the
        // rest the open one.
        if (Trophies[i] != nullptr) {
            Trophies[i]->color = static_cast<int>(i) < trackProgress.Trophies ? kTrophyWon : kTrophyOpen;
        }
    }
    if (RecordText != nullptr) {
        std::optional<float> record = race::LapRecords::Shared().BestLap(raceNode.trackId);
        // Half a millisecond up: a record kept to the millisecond is a float a hair below it, and the lap-time
        // format truncates.
        RecordText->text = record ? "LAP RECORD " + RaceUI::GetFormattedLapTime(*record + 0.0005f) : std::string();
    }
    if (TrackPreview != nullptr) {
        TrackPreview->sprite = MenuSprites::Load("Thumbnails/" + raceNode.trackId);
    }
    // Forces the unselected look whatever the button showed before.
    _isSelected = true;
    SetSelected(false);
}

// Works only on a change, so a second tap on the selected race does not replay the animations. The
// start and time trial buttons and the turning preview trade places with the record and the still
// thumbnail.
void RaceButton::SetSelected(bool isSelected) {
    if (isSelected != _isSelected) {
        MenuUtils::SetShown(StartButton, isSelected);
        MenuUtils::SetShown(TimeTrialButton, isSelected);
        MenuUtils::SetShown(RecordText, !isSelected);
        MenuUtils::SetShown(RotatingPreview, isSelected);
        MenuUtils::SetShown(TrackPreview, !isSelected);
        if (isSelected) {
            if (StartButton != nullptr) {
                engine::Tweens::PunchScale(StartButton->transform(), engine::Vector3{0.1f, 0.1f, 0.0f}, 0.2f, 10, 1.0f);
            }
            if (RotatingPreview != nullptr) {
                engine::Transform& preview = RotatingPreview->transform();
                // The scale is reset so that each reveal grows from 1 to 3; without it, a second
                // selection would begin at the size where the last one ended.
                preview.SetLocalScale(engine::Vector3::One());
                engine::Tweens::Scale(preview, engine::Vector3{3.0f, 3.0f, 0.0f}, 0.2f).SetEase(engine::Ease::OutBack);
            }
        }
    }
    _isSelected = isSelected;
}

void RaceButton::OnClick() {
    // Selected before the signal goes out: this button hears its own signal too, but the listener
    // ignores a matching Id.
    SetSelected(true);
    engine::Signals::Get<RaceButtonSelectedSignal>().Dispatch(RaceButtonInfo{Id, _raceNode});
    // The keys and the pad carry on from the race this button reveals: the next press races it (Right is the
    // time trial). A finger or the mouse goes on to RACE » by itself and never sees the focus move.
    auto* navigator = GetComponentInParent<engine::MenuNavigator>();
    // The focus moves only after SetSelected has shown the start button. Without a navigator among
    // the parents the click still selects.
    if (navigator != nullptr && StartButton != nullptr) {
        navigator->Focus(StartButton);
    }
}

void RaceButton::OnStartClicked() {
    // Set on each launch, in both handlers, so the choice made here does not depend on an earlier
    // request.
    race::TimeTrial::RequestNext(false);
    // Null until Init has stored an area; otherwise it points into this button's own copy, so it
    // is valid no longer than the button keeps that copy.
    const game::MapArea* area = _mapArea ? &*_mapArea : nullptr;
    game::GameManager::Instance()->LoadRaceNode(_raceNode, area);
    engine::Log::Info("Race id: {0}", Id);
}

void RaceButton::OnTimeTrialClicked() {
    race::TimeTrial::RequestNext(true);
    const game::MapArea* area = _mapArea ? &*_mapArea : nullptr;
    game::GameManager::Instance()->LoadRaceNode(_raceNode, area);
    engine::Log::Info("Time trial id: {0}", Id);
}

void RaceButton::RaceButtonClickedListener(const RaceButtonInfo& raceButtonInfo) {
    if (raceButtonInfo.Id != Id) {
        SetSelected(false);
    }
}

} // namespace ui
