/*
 * Registers the race's result and standings components with the shared component registry, tying
 * text keys to member pointers. RaceDeveloperKeys does this through its own static function, while
 * the others are described here in chained calls. The keys are plain strings, so renaming a member
 * does not change the name its field is known by.
 */
#include <engine/core/ComponentRegistry.h>
#include <race/RaceComponents.h>
#include <race/RaceDeveloperKeys.h>
#include <race/RaceNodeResults.h>
#include <race/RankingEntry.h>
#include <race/Rankings.h>
#include <race/Results.h>

namespace race {

void RegisterRaceResultComponents() {
    RaceDeveloperKeys::RegisterType();
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
    registry.Register<RaceNodeResults>("RaceNodeResults")
        .Field("PlacingText", &RaceNodeResults::PlacingText)
        .Field("Trophies", &RaceNodeResults::Trophies)
        .Field("TrophiesHolder", &RaceNodeResults::TrophiesHolder)
        .Field("CreditsHolder", &RaceNodeResults::CreditsHolder)
        .Field("CreditsText", &RaceNodeResults::CreditsText)
        .Field("CreditsTweenPosition", &RaceNodeResults::CreditsTweenPosition)
        .Field("ContinueButton", &RaceNodeResults::ContinueButton);
    // The colour keys keep the leading underscore of their members.
    registry.Register<RankingEntry>("RankingEntry")
        .Field("Placing", &RankingEntry::Placing)
        .Field("Name", &RankingEntry::Name)
        .Field("Info", &RankingEntry::Info)
        .Field("Background", &RankingEntry::Background)
        .Field("_AIColor", &RankingEntry::_AIColor)
        .Field("_PlayerColor", &RankingEntry::_PlayerColor);
    registry.Register<Rankings>("Rankings")
        .Field("RankingsHolder", &Rankings::RankingsHolder)
        .Field("rowTemplate", &Rankings::rowTemplate);
    // The key "Rankings" is bound to the member rankings, spelt differently; it is a field of
    // Results, separate from the component registered under the same word above.
    registry.Register<Results>("Results")
        .Field("RaceTitle", &Results::RaceTitle)
        .Field("RaceNumber", &Results::RaceNumber)
        .Field("Rankings", &Results::rankings);
}

} // namespace race
