/*
 * Drives the race hub, from setting up its widgets to handing a chosen cup to GameManager. Start
 * copies the ship list, readies the map areas, ship bar and track chooser, and subscribes to the
 * ship signals that lead back into ShowCar. Shared state ties the methods together: _selectMode
 * decides what StartRace and the increment and decrement calls mean, _carNo is the shown ship, and
 * CupToTrackIndex remembers the choice made per cup. Track choices pass through OnTrackSelected
 * into that map, and ChosenTrackIndex reads it for both the lock hint and StartRace, so hint and
 * race agree. Widget pointers may be null, and the step that needs a missing widget is skipped.
 */
#include <engine/core/GameObject.h>
#include <engine/log/Log.h>
#include <engine/prefs/Prefs.h>
#include <engine/signals/Signals.h>
#include <engine/tween/Tweens.h>
#include <engine/ui/Button.h>
#include <engine/ui/MenuNavigator.h>
#include <game/CupDefinitionUtils.h>
#include <game/GameAnalyticsClient.h>
#include <game/GameManager.h>
#include <game/LoadingSignal.h>
#include <game/PrefKeys.h>
#include <game/SaveLoad.h>
#include <game/TamskAnalytics.h>
#include <ui/menus/MenuSignals.h>
#include <ui/menus/RaceButton.h>
#include <ui/menus/RaceSelect.h>
#include <ui/menus/RaceSelectUtils.h>

#include <fmt/format.h>

#include <algorithm>

namespace ui {

namespace {

// Getter and setter hold a reference to the group, so the group has to outlive the tween. Callers
// choose the ease.
engine::Tween FadeGroup(engine::CanvasGroup& group, float alpha, float duration) {
    return engine::Tweens::Fade([&group] { return group.alpha; }, [&group](float value) { group.alpha = value; }, alpha,
                                duration)
        .SetTarget(group);
}

} // namespace

void RaceSelect::Start() {
    engine::Signals::Get<game::LoadingSignal>().Dispatch(false);

    const game::GameData& data = game::GameData::Current();
    game::User& user = game::SaveLoad::GetUser();
    _carData = data.cars;
    // Areas assigned beforehand win; otherwise the cards are collected from under WorldMap, in the
    // order the search returns them.
    if (MapAreas.empty() && WorldMap != nullptr) {
        MapAreas = WorldMap->GetComponentsInChildren<MapAreaUi>(true);
    }
    // Cards and areas are paired by position, so the cards must stand in the same order as
    // data.mapAreas. An area without a card still gets its free unlock here but has nothing to
    // initialise.
    for (std::size_t i = 0; i < data.mapAreas.size(); ++i) {
        const game::MapArea& area = data.mapAreas[i];
        // An area that costs nothing is unlocked before its card's Init and before RefreshCupLocks
        // below, so both run with the unlock already recorded.
        if (area.unlockRequirement == 0 && !user.AreaUnlocked(area.id)) {
            user.UnlockArea(area.id);
        }
        if (i < MapAreas.size() && MapAreas[i] != nullptr) {
            MapAreas[i]->Init(area);
            MapAreaUi* opened = MapAreas[i];
            MapAreas[i]->onUnlocked = [this, opened] {
                // Opening an area can free tracks that the current cup races, so the locks and the
                // hint are worked out again.
                RefreshCupLocks();
                // The unlock card is gone: the keys carry on from the area's first race.
                std::vector<RaceButton*> races = opened->GetComponentsInChildren<RaceButton>();
                if (!races.empty()) {
                    FocusForKeys(races.front()->GetComponent<engine::Button>());
                }
            };
        }
    }

    CupToTrackIndex.clear();
    if (CarSelectBar != nullptr) {
        CarSelectBar->Init();
    }
    // The lookup can give a negative index for an id it does not find; the hub then opens on the
    // first ship.
    int index = game::CupDefinitionUtils::GetIndexOfCarByID(user.SelectedShipId);
    ShowCar(std::max(index, 0), false);
    if (TrackSelect != nullptr) {
        TrackSelect->Init([this](int idx) { OnTrackSelected(idx); });
    }
    // Runs after TrackSelect's Init because, with no choice stored yet, the hint depends on the
    // chooser's currentIndex.
    RefreshCupLocks();
    engine::Signals::Get<CarSelectedSignal>().AddListener(*this,
                                                          [this](const game::CarData& car) { OnCarSelected(car); });
    engine::Signals::Get<CarUnlockedSignal>().AddListener(*this,
                                                          [this](const game::CarData& car) { OnCarUnlocked(car); });

    // The presence of the key, not its value, marks a hub that has been opened before, so the
    // tutorial events are sent on the first opening and skipped as long as the key stays in the
    // prefs.
    if (!engine::Prefs::HasKey(game::PrefKeys::MainMenu)) {
        engine::Prefs::SetInt(game::PrefKeys::MainMenu, 1);
        game::TamskAnalytics::TutorialFunnel("Main Menu");
        game::SocialClient::LogAppEvent("Tutorial Complete");
    }
}

// Brings the stats, title, preview, number and bar into line with one ship. It changes what is
// shown, not the player's selected ship; StartRace and OnNewCarConfirmed do that.
void RaceSelect::ShowCar(int carNo, bool animate) {
    if (_carData.empty()) {
        return;
    }
    // The clamped index is used for lookups while _carNo keeps the number as passed, which is why
    // other readers of _carNo clamp it again. With 5 ships, a carNo of 7 shows ship 4.
    int index = std::clamp(carNo, 0, static_cast<int>(_carData.size()) - 1);
    _carNo = carNo;
    const game::CarData& car = _carData[static_cast<std::size_t>(index)];
    if (StatsUi != nullptr) {
        // A null ship means the player does not own it, and the panel is then filled from the
        // catalogue entry instead.
        if (const game::Ship* ship = game::User::GetShip(car.car_id)) {
            StatsUi->Init(*ship);
        } else {
            StatsUi->InitNotOwned(car);
        }
    }
    if (animate) {
        TweenInNewTitleText(car.car_name);
    } else {
        SetTitleText(car.car_name);
    }
    if (CarPreviewGenerator != nullptr) {
        CarPreviewGenerator->SetCarId(car.car_id, 1);
    }
    if (CarNumber != nullptr) {
        // Numbers on screen count from one: index 0 is shown as ship 1.
        CarNumber->text = RaceSelectUtils::TwoDigits(index + 1) + ".";
    }
    if (CarSelectBar != nullptr) {
        CarSelectBar->SetIndex(index);
    }
}

// Flips the title about its horizontal axis and swaps the words halfway, when the text stands
// edge-on and the change can't be seen.
void RaceSelect::TweenInNewTitleText(const std::string& newTitle) {
    if (CupTitle == nullptr) {
        return;
    }
    engine::Text* title = CupTitle;
    // A flip still running would otherwise go on turning the title and could put its older text
    // back after this one.
    engine::Tweens::Kill(title->gameObject());
    bool switched = false;
    engine::Tweens::Value(0.0f, 1.0f, kTitleFlipSeconds,
                          [title, newTitle, switched](float v) mutable {
                              // The angle climbs from 0 to 90, jumps to -90 and returns to 0, so
                              // the new words don't come in upside down: v 0.25 gives 45 degrees,
                              // 0.5 gives -90 and 0.75 gives -45.
                              float angle = v < 0.5f ? v * 180.0f : (v - 0.5f) * 180.0f - 90.0f;
                              title->transform().SetLocalRotation(
                                  engine::Quaternion::AngleAxis(angle, engine::Vector3::Right()));
                              // The flag lives in the lambda's own mutable copy, so the text is
                              // assigned once per flip, on the first step at or past the middle,
                              // even if no step lands on exactly 0.5.
                              if (!switched && v >= 0.5f) {
                                  switched = true;
                                  title->text = newTitle;
                              }
                          })
        .SetEase(engine::Ease::InOutSine)
        .SetTarget(title->gameObject());
}

void RaceSelect::SetTitleText(const std::string& titleString) {
    if (CupTitle != nullptr) {
        // Stopping a flip midway leaves the title tilted, so the rotation is reset along with the
        // text.
        engine::Tweens::Kill(CupTitle->gameObject());
        CupTitle->transform().SetLocalRotation(engine::Quaternion::Identity());
        CupTitle->text = titleString;
    }
}

void RaceSelect::SetBestPositionText(const std::string& bestPos) {
    if (BestFinish != nullptr) {
        BestFinish->text = bestPos;
    }
}

void RaceSelect::OnCarSelected(const game::CarData& carData) {
    int index = game::CupDefinitionUtils::GetIndexOfCarByID(carData.car_id);
    ShowCar(index, true);
}

// Keeps a copy of the ship in _newCar, since the popup's confirmation arrives later and carries no
// ship of its own. Until then the preview shows the new ship but the selection stays as it was.
void RaceSelect::OnCarUnlocked(const game::CarData& carData) {
    _newCar = carData;
    if (CarPreviewGenerator != nullptr) {
        CarPreviewGenerator->SetCarId(carData.car_id, 1);
    }
    if (CarUnlockedUi != nullptr) {
        CarUnlockedUi->Init(carData, [this] { OnNewCarConfirmed(); });
    }
}

void RaceSelect::OnNewCarConfirmed() {
    if (!_newCar) {
        return;
    }
    game::CarData car = *_newCar;
    game::SaveLoad::GetUser().SetSelectedShip(car.car_id);
    // Must come before OnCarSelectActivated, which shows whatever _carNo holds; this call sets
    // _carNo to the new ship.
    OnCarSelected(car);
    OnCarSelectActivated();
}

void RaceSelect::SetPanelLive(engine::CanvasGroup* panel, bool live) {
    if (panel != nullptr) {
        // Alpha alone does not stop input: a group faded to 0 would still take taps, so both flags
        // are switched with the mode.
        panel->interactable = live;
        panel->blocksRaycasts = live;
    }
}

// Enters Car mode. Input is switched at once while the fades are still running, and the start
// button becomes Back, which StartRace honours by checking _selectMode first.
void RaceSelect::OnCarSelectActivated() {
    _selectMode = SelectMode::Car;
    if (StartButtonText != nullptr) {
        StartButtonText->text = "Back";
    }
    SetPanelLive(TrackPanel, false);
    SetPanelLive(CarPanel, true);
    TransitionUi(false);
    // Replaces the cup or track title left by the track chooser with the ship's name, and
    // refreshes the preview and stats.
    ShowCar(_carNo, true);
    // The track chooser's buttons are out of reach now: a key or pad player carries on from Back, one step
    // below the upgrades, instead of from a faded button of the map.
    if (StartButtonText != nullptr) {
        FocusForKeys(StartButtonText->GetComponentInParent<engine::Button>());
    }
}

// Returns to Track mode, undoing OnCarSelectActivated step by step. The ship last browsed stays in
// _carNo, and StartRace makes it the racing ship if it is owned.
void RaceSelect::OnCarSelectDeactivated() {
    _selectMode = SelectMode::Track;
    if (StartButtonText != nullptr) {
        StartButtonText->text = "START";
    }
    SetPanelLive(TrackPanel, true);
    SetPanelLive(CarPanel, false);
    // The header goes back to what the track chooser showed: the chosen cup or track, else the ship.
    SetTitleText(TrackModeTitle());
    TransitionUi(true);
    // Back where the player came in: the garage button.
    if (TrackPanel != nullptr) {
        // The button is found by its child name, so renaming "Garage" in the scene would leave the
        // focus where it was.
        if (engine::Transform* garage = TrackPanel->transform().Find("Garage")) {
            FocusForKeys(garage->gameObject().GetComponent<engine::Button>());
        }
    }
}

void RaceSelect::FocusForKeys(engine::Button* button) {
    auto* navigator = GetComponent<engine::MenuNavigator>();
    // Without a navigator on this object, or without a button, the focus is left alone, so callers
    // can pass a failed lookup straight in.
    if (navigator != nullptr && button != nullptr) {
        navigator->Focus(button);
    }
}

std::string RaceSelect::TrackModeTitle() const {
    const std::vector<game::CupData>& cups = game::GameData::Current().cups;
    // A title needs both a stored choice and a cup number within the list; SetCupNo does not check
    // its value.
    if (auto chosen = CupToTrackIndex.find(_cupNo);
        chosen != CupToTrackIndex.end() && _cupNo >= 0 && _cupNo < static_cast<int>(cups.size())) {
        return RaceSelectUtils::BuildTitleString(cups, _cupNo, chosen->second);
    }
    if (_carData.empty()) {
        return {};
    }
    return _carData[static_cast<std::size_t>(std::clamp(_carNo, 0, static_cast<int>(_carData.size()) - 1))].car_name;
}

std::optional<int> RaceSelect::ChosenTrackIndex() const {
    // A stored choice goes before the chooser's own index, because it belongs to the current cup
    // while the chooser knows only its own buttons.
    if (auto chosen = CupToTrackIndex.find(_cupNo); chosen != CupToTrackIndex.end()) {
        return chosen->second;
    }
    // The chooser opens with the whole cup shown as chosen: START races what the player sees chosen.
    if (TrackSelect != nullptr && TrackSelect->currentIndex() >= -1) {
        return TrackSelect->currentIndex();
    }
    return std::nullopt;
}

// True brings in the track chooser and false the ship chooser. Moving the preview and fading out
// the old panel run together; the new panel fades in after them. With all widgets present that is
// 0.3 s for the preview, then 0.15 s for the fade.
void RaceSelect::TransitionUi(bool carSelect) {
    engine::Sequence sequence = engine::Tweens::NewSequence();
    bool first = true;
    auto add = [&sequence, &first](engine::Tween tween) {
        tween.SetEase(engine::Ease::InOutQuad);
        // The first tween opens the sequence and later ones join it at the same start time,
        // whichever widgets happen to be missing.
        if (first) {
            sequence.Append(tween);
            first = false;
        } else {
            sequence.Join(tween);
        }
    };
    if (CarRawImage != nullptr) {
        engine::Transform& preview = CarRawImage->transform();
        add(engine::Tweens::Scale(preview, carSelect ? kTrackModePreviewScale : kCarModePreviewScale,
                                  kTransitionSeconds));
        engine::RectTransform* marker = carSelect ? CarPositionMarkerTwo : CarPositionMarker;
        if (auto* rect = CarRawImage->GetComponent<engine::RectTransform>(); rect != nullptr && marker != nullptr) {
            // The position is tweened as a Vector3 with z left at 0, then cut back to two axes.
            // Starting from the current position lets a new transition take over midway without a
            // jump.
            engine::Vector3 from{rect->anchoredPosition.x, rect->anchoredPosition.y, 0.0f};
            engine::Vector3 to{marker->anchoredPosition.x, marker->anchoredPosition.y, 0.0f};
            add(engine::Tweens::Value(from, to, kTransitionSeconds, [rect](const engine::Vector3& at) {
                    rect->anchoredPosition = engine::Vector2{at.x, at.y};
                }).SetTarget(*rect));
        }
    }
    engine::CanvasGroup* leaving = carSelect ? CarPanel : TrackPanel;
    engine::CanvasGroup* entering = carSelect ? TrackPanel : CarPanel;
    if (leaving != nullptr) {
        add(FadeGroup(*leaving, 0.0f, kPanelFadeSeconds));
    }
    if (entering != nullptr) {
        // Appended rather than joined, so the two panels are not seen faded over each other.
        sequence.Append(FadeGroup(*entering, 1.0f, kPanelFadeSeconds).SetEase(engine::Ease::InOutQuad));
    }
    sequence.SetTarget(*this);
}

void RaceSelect::AbstractIncrement() {
    if (_selectMode == SelectMode::Car) {
        IncrementCar();
    }
}

void RaceSelect::AbstractDecrement() {
    if (_selectMode == SelectMode::Car) {
        DecrementCar();
    }
}

void RaceSelect::IncrementCar() {
    // Stops at the last ship instead of wrapping round: with 5 ships, ship 4 stays.
    if (_carNo + 1 < static_cast<int>(_carData.size())) {
        ShowCar(_carNo + 1, true);
    }
}

void RaceSelect::DecrementCar() {
    if (_carNo > 0) {
        ShowCar(_carNo - 1, true);
    }
}

// Records where the drag begins and halts the preview's own spin, so that the two don't add up
// while the finger is down.
void RaceSelect::OnCarSpinStart(const engine::PointerEventData& pointer) {
    _x = pointer.position.x;
    if (CarPreviewGenerator != nullptr) {
        CarPreviewGenerator->ApplySpin = false;
    }
}

void RaceSelect::OnCarSpinDrag(const engine::PointerEventData& pointer) {
    if (CarPreviewGenerator != nullptr) {
        // Each event adds just the movement since the one before: 10 pixels to the right add -3
        // degrees.
        CarPreviewGenerator->Offset += (pointer.position.x - _x) * kSpinPerPixel;
    }
    // Moving the reference point along with the pointer keeps earlier movement from being counted
    // again.
    _x = pointer.position.x;
}

void RaceSelect::OnCarSpinEnd(const engine::PointerEventData& /*pointer*/) {
    if (CarPreviewGenerator != nullptr) {
        CarPreviewGenerator->ApplySpin = true;
    }
}

// Handles a choice in the chooser, where a negative idx means the whole cup. A bad cup or track is
// logged and leaves the earlier choice untouched.
void RaceSelect::OnTrackSelected(int idx) {
    const std::vector<game::CupData>& cups = game::GameData::Current().cups;
    if (_cupNo < 0 || _cupNo >= static_cast<int>(cups.size())) {
        engine::Log::Error("CUP NOT FOUND: {0}", _cupNo);
        return;
    }
    const game::CupData& cup = cups[static_cast<std::size_t>(_cupNo)];
    if (idx >= static_cast<int>(cup.tracks.size())) {
        engine::Log::Error("TRACK NOT FOUND: {0} in cup {1}", idx, cup.name);
        return;
    }
    game::User& user = game::SaveLoad::GetUser();
    // Whole cups and single tracks keep separate progress records, so the best finish shown
    // belongs to the kind of race chosen.
    const game::GenericProgress& progress = idx < 0
                                                ? user.GetCupProgressById(cup.name)
                                                : user.GetTrackProgressById(cup.tracks[static_cast<std::size_t>(idx)]);
    SetBestPositionText(RaceSelectUtils::GetStringFromPosition(progress.GetTrackStatsAtDifficulty(0).BestFinish + 1));
    // Stored before RefreshCupLocks, which reads it back through ChosenTrackIndex to word the
    // hint.
    CupToTrackIndex[_cupNo] = idx;
    if (TrackFadeCarousel != nullptr) {
        TrackFadeCarousel->SetTrackTarget(idx);
    }
    SetTitleText(RaceSelectUtils::BuildTitleString(cups, _cupNo, idx));
    RefreshCupLocks();
}

void RaceSelect::RefreshCupLocks() {
    const game::GameData& data = game::GameData::Current();
    if (_cupNo < 0 || _cupNo >= static_cast<int>(data.cups.size())) {
        return;
    }
    const game::CupData& cup = data.cups[static_cast<std::size_t>(_cupNo)];
    const game::User& user = game::SaveLoad::GetUser();
    for (std::size_t i = 0; i < TrackChoiceLocks.size(); ++i) {
        if (TrackChoiceLocks[i] != nullptr) {
            // Entry 0 is the whole cup, so entries sit one above track numbers: entry 0 gives
            // choice -1 and entry 3 gives track 2.
            int choice = static_cast<int>(i) - 1;
            TrackChoiceLocks[i]->SetActive(RaceSelectUtils::LockingArea(data, cup, choice, user) != nullptr);
        }
    }
    if (CupHint == nullptr) {
        return;
    }
    std::optional<int> chosen = ChosenTrackIndex();
    // No choice counts as nothing locked, which leaves the general tip on screen.
    const game::MapArea* locking = chosen ? RaceSelectUtils::LockingArea(data, cup, *chosen, user) : nullptr;
    if (locking != nullptr) {
        CupHint->text =
            fmt::format("Unlock {0} on the map to race {1}.", locking->name, *chosen < 0 ? "this cup" : "this track");
        CupHint->color = kLockedHintColor;
    } else {
        CupHint->text = kCupHint;
        CupHint->color = kHintColor;
    }
}

// Acts as Back in Car mode. In Track mode it settles the ship, then the choice, then the locks,
// and hands over a cup only when all of that holds.
void RaceSelect::StartRace() {
    if (_selectMode == SelectMode::Car) {
        OnCarSelectDeactivated();
        return;
    }
    if (!_carData.empty()) {
        int index = std::clamp(_carNo, 0, static_cast<int>(_carData.size()) - 1);
        const std::string& shown = _carData[static_cast<std::size_t>(index)].car_id;
        // Browsing shows ships the player has not unlocked yet; only an owned one becomes the racing ship.
        if (game::User::CarIdOwned(shown)) {
            game::SaveLoad::GetUser().SetSelectedShip(shown);
        }
    }
    engine::Log::Info("Cup Selected: {0}", _cupNo);
    std::optional<int> chosen = ChosenTrackIndex();
    if (!chosen) {
        engine::Log::Info("Track Selected: none");
        return;
    }
    engine::Log::Info("Track Selected: {0}", *chosen);
    int trackIndex = *chosen;
    const std::vector<game::CupData>& cups = game::GameData::Current().cups;
    // Cups race the map's tracks: a track of a locked area waits for that area (the hint says which).
    if (_cupNo >= 0 && _cupNo < static_cast<int>(cups.size()) &&
        RaceSelectUtils::LockingArea(game::GameData::Current(), cups[static_cast<std::size_t>(_cupNo)], trackIndex,
                                     game::SaveLoad::GetUser()) != nullptr) {
        // The hint is brought up to date first, so the punch draws the eye to the area that is
        // really missing.
        RefreshCupLocks();
        if (CupHint != nullptr) {
            engine::Tweens::PunchScale(CupHint->transform(), engine::Vector3{0.1f, 0.1f, 0.0f}, 0.2f, 10, 1.0f);
        }
        return;
    }
    std::optional<game::CupDefinition> cup = trackIndex == -1
                                                 ? game::CupDefinitionUtils::GenerateCup(_cupNo)
                                                 : game::CupDefinitionUtils::GenerateSingleRaceCup(_cupNo, trackIndex);
    // No cup could be generated for this choice, so the player stays in the hub.
    if (!cup) {
        return;
    }
    if (game::GameManager* manager = game::GameManager::Instance()) {
        manager->StartCup(*cup);
    }
}

} // namespace ui
