/*
 * Plays a finished race's results as a timed sequence: the placing, then each newly won trophy,
 * then the credits. Init and InitTutorial are coroutines whose waits pace the tweens they start;
 * the tutorial form shows a message instead of trophies and credits. Both hide the continue button
 * first and show it again as their last step, so the level select can't be opened from it halfway
 * through. Widgets left unset are skipped.
 */
#include <engine/signals/Signals.h>
#include <engine/tween/Tweens.h>
#include <game/GameManager.h>
#include <race/CurrencyChangedTransaction.h>
#include <race/IRaceUI.h>
#include <race/RaceNodeResults.h>

namespace race {

void RaceNodeResults::Start() {
    BindContinueButton();
}

void RaceNodeResults::BindContinueButton() {
    // Start and both sequences call this, so the button is bound whichever runs first. Remembering
    // the bound button keeps a repeated call from adding a second listener, which would make one
    // click load the level select twice.
    if (ContinueButton == nullptr || ContinueButton == _boundButton) {
        return;
    }
    _boundButton = ContinueButton;
    ContinueButton->onClick.AddListener([this] { ContinueClicked(); });
}

namespace {

void SetActive(engine::GameObject* object, bool active) {
    if (object != nullptr) {
        object->SetActive(active);
    }
}

} // namespace

void RaceNodeResults::ShowPlacing(int placing) {
    if (PlacingText != nullptr) {
        PlacingText->text = IRaceUI::GetPlacingString(placing);
        engine::Tweens::PunchScale(PlacingText->transform(), engine::Vector3{0.15f, 0.15f, 0.0f}, kPlacingPunchSeconds,
                                   10, 1.0f);
    }
}

engine::Routine RaceNodeResults::Init(int placing, int startingTrophies, int totalTrophies, int creditsGained) {
    BindContinueButton();
    engine::Signals::Get<ShowHudSignal>().Dispatch();
    if (ContinueButton != nullptr) {
        ContinueButton->gameObject().SetActive(false);
    }
    SetActive(CreditsHolder, false);
    SetActive(TutorialMessage, false);
    if (TrophiesHolder != nullptr) {
        TrophiesHolder->gameObject().SetActive(true);
    }
    ShowPlacing(placing);
    for (std::size_t j = 0; j < Trophies.size(); ++j) {
        if (Trophies[j] != nullptr) {
            // Also clears what an earlier run left showing: with 2 starting trophies, slots 0 and
            // 1 are on and the rest off.
            Trophies[j]->gameObject().SetActive(static_cast<int>(j) < startingTrophies);
        }
    }
    // Gives the placing's punch its full length before the first trophy drops.
    co_await engine::WaitForSeconds(kPlacingPunchSeconds);

    for (std::size_t i = 0; i < Trophies.size(); ++i) {
        auto slot = static_cast<int>(i);
        // With 1 trophy before the race and 3 in total, slot 0 is already showing and slots 1 and
        // 2 drop in. A skipped slot costs no wait, and a total no higher than the start drops
        // none.
        if (slot < startingTrophies || slot >= totalTrophies || Trophies[i] == nullptr) {
            continue;
        }
        engine::Image& trophy = *Trophies[i];
        trophy.gameObject().SetActive(true);
        // Drops in from four times its size; depth stays 1 (a flat widget is never scaled in z).
        engine::Tweens::Scale(trophy.transform(), engine::Vector3{4.0f, 4.0f, 1.0f}, kTrophyDropSeconds)
            .From()
            .SetEase(engine::Ease::InQuart);
        // One signal per trophy, sent as its drop begins, so listeners can count up in step with
        // the animation.
        engine::Signals::Get<CurrencyChangedSignal>().Dispatch(CurrencyChangedTransaction{
            CurrencyChangedTransaction::CurrencyType::Trophy, 1, trophy.transform().Position()});
        co_await engine::WaitForSeconds(kTrophyStepSeconds);
    }

    co_await engine::WaitForSeconds(kBeforeHolderMoveSeconds);
    if (TrophiesHolder != nullptr) {
        engine::RectTransform* holder = TrophiesHolder;
        // UI objects are placed by their anchored position, so the move tweens that, not the transform.
        engine::Tweens::To([holder] { return holder->anchoredPosition.y; },
                           [holder](float height) { holder->anchoredPosition.y = height; }, kHolderSettledHeight,
                           kHolderMoveSeconds)
            .SetTarget(*holder);
        engine::Tweens::Scale(holder->transform(), engine::Vector3{0.5f, 0.5f, 1.0f}, kHolderMoveSeconds);
    }
    co_await engine::WaitForSeconds(kHolderMoveSeconds);

    if (CreditsText != nullptr) {
        CreditsText->text = std::to_string(creditsGained);
    }
    // Without a set position the signal still goes out, placed at the origin.
    engine::Vector3 creditsPoint =
        CreditsTweenPosition != nullptr ? CreditsTweenPosition->Position() : engine::Vector3{};
    engine::Signals::Get<CurrencyChangedSignal>().Dispatch(
        CurrencyChangedTransaction{CurrencyChangedTransaction::CurrencyType::Credits, creditsGained, creditsPoint});
    if (CreditsHolder != nullptr) {
        CreditsHolder->SetActive(true);
    }
    if (ContinueButton != nullptr) {
        ContinueButton->gameObject().SetActive(true);
    }
}

engine::Routine RaceNodeResults::InitTutorial(int placing) {
    BindContinueButton();
    SetActive(CreditsHolder, false);
    if (TrophiesHolder != nullptr) {
        TrophiesHolder->gameObject().SetActive(false);
    }
    if (ContinueButton != nullptr) {
        ContinueButton->gameObject().SetActive(false);
    }
    SetActive(TutorialMessage, true);
    ShowPlacing(placing);
    // The button returns once the punch has had its time; no currency signal is sent on this path.
    co_await engine::WaitForSeconds(kPlacingPunchSeconds);
    if (ContinueButton != nullptr) {
        ContinueButton->gameObject().SetActive(true);
    }
}

void RaceNodeResults::ContinueClicked() {
    if (game::GameManager* manager = game::GameManager::Instance()) {
        manager->LoadLevelSelect();
    }
}

} // namespace race
