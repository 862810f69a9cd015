/*
 * Presents one area of the map, locked or open. Init reads the user's progress and either fills
 * the race and ship buttons or shows the cover with the trophy requirement. Clicking the cover
 * leads to TryToUnlock, which records the unlock, fills the buttons and only then fades from cover
 * to content.
 */
#include <engine/core/GameObject.h>
#include <engine/log/Log.h>
#include <engine/tween/Tweens.h>
#include <engine/ui/Button.h>
#include <game/SaveLoad.h>
#include <ui/menus/CarUnlockButton.h>
#include <ui/menus/MapAreaUi.h>
#include <ui/menus/MenuUtils.h>
#include <ui/menus/RaceButton.h>

#include <fmt/format.h>

namespace ui {

namespace {

// The lambdas hold the group by reference, so the tween is bound to that group as its target.
engine::Tween FadeGroup(engine::CanvasGroup& group, float alpha, float duration) {
    return engine::Tweens::Fade([&group] { return group.alpha; }, [&group](float value) { group.alpha = value; }, alpha,
                                duration)
        .SetTarget(group);
}

} // namespace

void MapAreaUi::Init(const game::MapArea& mapArea) {
    _mapArea = mapArea;
    game::User& user = game::SaveLoad::GetUser();
    bool unlocked = user.AreaUnlocked(mapArea.id);
    if (SectorContent != nullptr) {
        SectorContent->alpha = unlocked ? 1.0f : 0.0f;
    }
    MenuUtils::SetShown(LockedArea, !unlocked);
    if (LockedArea != nullptr) {
        if (auto* button = LockedArea->GetComponent<engine::Button>()) {
            // Init runs again after an unlock: one binding, not one per call.
            button->onClick.RemoveListener(_unlockListener);
            _unlockListener = button->onClick.AddListener([this] { TryToUnlock(); });
        }
    }
    // The name and requirement below concern only a locked area, so an open one is finished here.
    if (unlocked) {
        InitRaceButtons();
        return;
    }
    if (SectorName != nullptr) {
        SectorName->text = mapArea.name;
    }
    int trophies = user.Wallet.trophyCount;
    if (TrophyRequirement != nullptr) {
        TrophyRequirement->text = fmt::format("{0}/{1}", trophies, mapArea.unlockRequirement);
        if (trophies >= mapArea.unlockRequirement) {
            TrophyRequirement->color = MenuUtils::kRequirementMet;
        }
    }
    if (trophies >= mapArea.unlockRequirement) {
        // Enough trophies take the lock picture away, but the area stays covered until the player
        // clicks it.
        MenuUtils::SetShown(LockImage, false);
    }
}

void MapAreaUi::InitRaceButtons() {
    game::User& user = game::SaveLoad::GetUser();
    std::vector<RaceButton*> buttons = gameObject().GetComponentsInChildren<RaceButton>(true);
    // A mismatch is only logged. The loop below runs over the buttons, so surplus buttons are
    // hidden and surplus race nodes get no button.
    if (buttons.size() != _mapArea.raceNodes.size()) {
        engine::Log::Error("Data and UI don't match for Race Nodes");
    }
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // A button without a race node would start nothing: it stays out of sight.
        if (i >= _mapArea.raceNodes.size()) {
            MenuUtils::SetShown(buttons[i], false);
            continue;
        }
        const game::RaceNode& node = _mapArea.raceNodes[i];
        game::AreaProgress* progress = user.GetAreaProgress(_mapArea.id);
        // Stands in when the user has no progress entry for this area. It is a named local because
        // trackProgress may refer to it until Init returns.
        game::TrackProgress none(node.trackId);
        const game::TrackProgress& trackProgress =
            progress != nullptr ? progress->GetTrackProgress(node.trackId) : none;
        // The id joins the area and the button's position: area 3 and position 2 give "3_2".
        // Reordering the race nodes therefore changes the ids.
        buttons[i]->Init(node, _mapArea, trackProgress, fmt::format("{0}_{1}", _mapArea.id, i), true);
    }
    std::vector<CarUnlockButton*> unlocks = gameObject().GetComponentsInChildren<CarUnlockButton>(true);
    for (std::size_t i = 0; i < unlocks.size(); ++i) {
        if (i >= _mapArea.carUnlocks.size()) {
            MenuUtils::SetShown(unlocks[i], false);
            continue;
        }
        unlocks[i]->Init(_mapArea.carUnlocks[i]);
    }
}

void MapAreaUi::TryToUnlock() {
    game::User& user = game::SaveLoad::GetUser();
    // The cover stays up while it fades, so a further click can still arrive; it must not unlock
    // the area or start the fades again.
    if (user.AreaUnlocked(_mapArea.id)) {
        return;
    }
    // Only a smaller count is refused: with a requirement of 20, 19 trophies make the text punch
    // and 20 go through.
    if (user.Wallet.trophyCount < _mapArea.unlockRequirement) {
        if (TrophyRequirement != nullptr) {
            engine::Tweens::PunchScale(TrophyRequirement->transform(), engine::Vector3{0.15f, 0.15f, 0.0f}, 0.15f, 10,
                                       1.0f);
        }
        return;
    }
    // Recorded first, so the buttons filled next and the onUnlocked callback both work from the
    // unlocked state.
    user.UnlockArea(_mapArea.id);
    InitRaceButtons();
    if (onUnlocked) {
        onUnlocked();
    }
    // The fades run one after the other: 0.2 s for the cover, a 0.2 s pause and 0.2 s for the
    // content, 0.6 s in all. A missing group just drops its step.
    engine::Sequence sequence = engine::Tweens::NewSequence();
    if (LockedArea != nullptr) {
        sequence.Append(FadeGroup(*LockedArea, 0.0f, 0.2f));
    }
    sequence.AppendInterval(0.2f);
    if (SectorContent != nullptr) {
        sequence.Append(FadeGroup(*SectorContent, 1.0f, 0.2f));
    }
    sequence.SetTarget(*this);
    // Held weakly because the cover may be destroyed before the sequence completes.
    engine::WeakRef<engine::CanvasGroup> cover(LockedArea);
    // Zero alpha only makes the cover invisible, so it is hidden outright once the content has
    // appeared.
    sequence.OnComplete([cover] { MenuUtils::SetShown(cover.Get(), false); });
}

} // namespace ui
