#pragma once

#include <engine/core/Component.h>
#include <engine/core/GameObject.h>
#include <engine/time/Routine.h>
#include <engine/ui/Button.h>
#include <engine/ui/Image.h>
#include <engine/ui/RectTransform.h>
#include <engine/ui/Text.h>

#include <vector>

namespace race {

// The results panel after a race on the map: the finishing position, the trophies already won on the
// node, the new ones dropping in one by one, then the credits and the way back to the race select. Each
// new trophy and the credits are announced to the currency bar, which animates them.
class RaceNodeResults : public engine::Component {
public:
    static constexpr float kPlacingPunchSeconds = 0.2f;
    static constexpr float kTrophyDropSeconds = 0.2f;
    static constexpr float kTrophyStepSeconds = 0.1f;
    static constexpr float kBeforeHolderMoveSeconds = 0.4f;
    static constexpr float kHolderMoveSeconds = 0.2f;
    // Where the trophies settle (local height) once all have dropped, making room for the credits.
    static constexpr float kHolderSettledHeight = 130.0f;

    // --- Designer fields ---
    engine::Text* PlacingText = nullptr;
    // One image per trophy slot, in order; five cover the largest award.
    std::vector<engine::Image*> Trophies;
    engine::RectTransform* TrophiesHolder = nullptr;
    engine::GameObject* CreditsHolder = nullptr;
    engine::Text* CreditsText = nullptr;
    engine::Transform* CreditsTweenPosition = nullptr;
    engine::Button* ContinueButton = nullptr;
    // What the tutorial race taught and what comes next; shown in place of the rewards after the tutorial.
    engine::GameObject* TutorialMessage = nullptr;
    // The records the race set or met, under the placing (filled by the race's record keeper; empty: none).
    engine::Text* RecordText = nullptr;

    void Start() override;

    // `placing` is 1-based.
    engine::Routine Init(int placing, int startingTrophies, int totalTrophies, int creditsGained);
    // The card after the tutorial race, which pays nothing: the placing, the tutorial message and the way on
    // to the race select.
    engine::Routine InitTutorial(int placing);
    void ContinueClicked();

private:
    void BindContinueButton();
    void ShowPlacing(int placing);
    engine::Button* _boundButton = nullptr;
};

} // namespace race
