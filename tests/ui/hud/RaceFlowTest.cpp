/*
 * Runs complete races through the game's scene flow and checks the HUD, the saved profile, the
 * analytics events and the scene that follows. A race starts either through the game manager or
 * from RaceScene::Build with settings of the test's own. The tests then step the frame loop by
 * simulated time, and those that need a finish let RaceToTheEnd fly the ship home. Preferences,
 * the user profile and the time scale are shared with the game, so lesson flags and unlocked areas
 * have to be set before the race that depends on them is loaded. Checks on results come after the
 * finish and before the button that changes the scene.
 */
#include "RaceSceneFixture.h"

#include <engine/math/Random.h>
#include <engine/prefs/Prefs.h>
#include <engine/scene/SceneManager.h>
#include <engine/ui/Button.h>
#include <game/CupDefinition.h>
#include <game/GameData.h>
#include <game/GameManager.h>
#include <game/GameSetup.h>
#include <game/PrefKeys.h>
#include <game/ProductAnalyticsClient.h>
#include <game/SaveLoad.h>
#include <race/CupStandings.h>
#include <race/RaceController.h>
#include <race/RankingEntryUtils.h>
#include <race/Results.h>
#include <race/WeaponsController.h>
#include <ship/CarController.h>
#include <ship/CurveFollowController.h>
#include <ui/hud/MovementTutorial.h>
#include <ui/hud/RaceScene.h>
#include <ui/hud/RaceUI.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <variant>

namespace ui {
namespace {

using engine::Prefs;
using game::PrefKeys;

// Whole races through the game's own scene flow, seeded, with the player's ship flown by the AI
// driver (nobody holds the controls in a test).
class RaceFlowTest : public testing::RaceSceneFixture {
protected:
    // The test framework builds a new fixture for each test, so the random sequence restarts from
    // the same seed every time and a race doesn't depend on which tests ran before it.
    RaceFlowTest() {
        engine::Random::Seed(11);
        manager = game::GameManager::Instance();
    }

    // Waits for the start, confirms the movement and weapon lessons when they open (the first pickup
    // box brings the weapon lesson), flies the player's ship by the AI driver and waits for the race to end.
    void RaceToTheEnd() {
        // The ASSERT macros need a function that returns void. A failure here leaves just this
        // helper, and the calling test carries on with its own checks.
        ASSERT_TRUE(RunUntilInPlay());
        // This ends the race for the ship, which passes it to the AI driver. The race itself goes
        // on, so its end still has to be waited for below.
        for (ship::CarController* car : Race()->playerCars) {
            car->SetRaceOver();
        }
        // The lessons are confirmed inside the polled condition because they can open at any point
        // of the race, and an open lesson sets the time scale to zero. Confirming them once
        // beforehand would leave the race standing at the next one until the limit of 600 ran out.
        ASSERT_TRUE(RunUntil(
            [] {
                for (auto* panel : {Race()->MovementTutorial, Race()->WeaponTutorial}) {
                    // Both lesson panels are the same class. The cast gives null for a missing
                    // panel as well as for one of another type, so a race without lessons passes
                    // through here unharmed.
                    if (auto* lesson = dynamic_cast<MovementTutorial*>(panel);
                        lesson != nullptr && lesson->gameObject().activeSelf()) {
                        lesson->ConfirmButton->onClick.Invoke();
                    }
                }
                return Race()->IsRaceOver();
            },
            600.0f));
    }
    // Taps the screen once the banner takes taps (it ignores the first second).
    void TapThroughTheBanner() {
        // 1.2 s clears the second in which the banner ignores taps, with 0.2 s to spare.
        Seconds(1.2f);
        engine::Input::BeginFrame(1.0f / 60.0f);
        // The finger goes down before one frame and comes up before the next, so the game sees the
        // touch held for a full frame of 1/60 s rather than pressed and released at once.
        engine::Input::InjectTouchDown(1, {640.0f, 360.0f});
        loop.RunFrame(1.0f / 60.0f);
        engine::Input::InjectTouchUp(1, {640.0f, 360.0f});
        Frames(2);
    }

    // Fetched in the constructor, so every test can load a race with it straight away.
    game::GameManager* manager = nullptr;
    // Lives exactly as long as one test's fixture, which lets the tests expect exact event counts,
    // or none at all.
    game::AnalyticsCapture analytics;
};

// The expected reward is worked out from the finishing position with the profile's own rules, so
// the test holds whatever place the AI driver reaches.
TEST_F(RaceFlowTest, ARaceNodeOfTheFirstAreaPaysItsTrophiesAndCreditsIntoTheSavedProfile) {
    const game::MapArea& area = game::GameData::Current().mapAreas.front();
    const game::RaceNode& node = area.raceNodes.front();
    // Marks the movement lesson as already seen, so it doesn't open and pause this race.
    Prefs::SetInt(PrefKeys::RaceTutorial, 1);
    // The race select opens the first area (it needs no trophies) before its races can be chosen.
    game::SaveLoad::GetUser().UnlockArea(area.id);
    manager->LoadRaceNode(node, &area);
    RaceToTheEnd();
    ASSERT_TRUE(Race()->raceResult());
    const game::RaceResult& result = *Race()->raceResult();
    int trophies = game::User::TrophiesForPosition(result.finishingPosition);
    EXPECT_EQ(result.trophiesGained, trophies);
    EXPECT_EQ(result.creditsGained, game::User::CreditsForFinish(result.finishingPosition, trophies));
    // Parses the stored text instead of asking the profile in memory, which proves that the finish
    // was written out and not merely added up.
    game::SaveLoad::Parsed saved = game::SaveLoad::FromJson(Prefs::GetString(PrefKeys::Data));
    EXPECT_EQ(saved.user.Wallet.trophyCount, trophies);
    // The profile begins with the starter credits and no trophies, so credits are compared with a
    // sum and trophies with the race's gain alone.
    EXPECT_EQ(saved.user.Wallet.credits, game::User::kStarterCredits + result.creditsGained);
    ASSERT_EQ(analytics.Named("RACE_ENDED").size(), 1u);
    // The track's best result, 0-based, for the race select's BEST FINISH.
    ASSERT_EQ(saved.user.TrackProgressArray.size(), 1u);
    EXPECT_EQ(saved.user.TrackProgressArray[0].TrackId, node.trackId);
    game::GenericProgressStats best = saved.user.TrackProgressArray[0].GetTrackStatsAtDifficulty(0);
    // The result counts places from 1 and the saved progress from 0: a win is finishing position 1
    // and is stored as 0.
    EXPECT_EQ(best.BestFinish, result.finishingPosition - 1);
    EXPECT_FLOAT_EQ(best.BestTime, Race()->playerCars.front()->GetTotalRaceTime());

    auto* hud = Hud();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->FinalPlacingText->text, race::IRaceUI::GetPlacingString(result.finishingPosition) + " Place!");
    TapThroughTheBanner();
    race::RaceNodeResults* results = Race()->raceNodeResults;
    EXPECT_TRUE(results->gameObject().activeSelf());
    // Asks about the whole hierarchy, so the message also counts as hidden when one of its parents
    // is switched off.
    EXPECT_FALSE(results->TutorialMessage->activeInHierarchy()) << "a map race shows its rewards";
    // The card brings up its continue button after a while, so the button is checked once that
    // time has passed.
    Seconds(2.0f);
    EXPECT_TRUE(results->ContinueButton->gameObject().activeSelf());
    results->ContinueButton->onClick.Invoke();
    Frames(2);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "RaceSelect");
}

// The lesson flag is left unset here, so the movement lesson opens and RaceToTheEnd has to confirm
// it. The profile is compared as JSON text twice, after the finish and again after leaving for the
// race select, so a late change would show too.
TEST_F(RaceFlowTest, AFirstLaunchRacesTheTutorialToTheRaceSelectWithTheProfileUnchanged) {
    std::string profileBefore = game::SaveLoad::ToJson(game::SaveLoad::GetUser());
    manager->LoadTutorial();
    RaceToTheEnd();
    EXPECT_EQ(Prefs::GetInt(PrefKeys::RaceTutorial), 1) << "the movement lesson was confirmed";
    EXPECT_EQ(Prefs::GetInt(PrefKeys::TutorialRaceComplete), 1);
    // Counts the funnel events whose step is the race's completion; other steps of the funnel may
    // be present. Every funnel event must carry a "Step" holding a string, since the lookup is
    // dereferenced and read as one without a check.
    int completed = 0;
    for (const game::AnalyticsEvent& event : analytics.Named("TUTORIAL_FUNNEL")) {
        completed += std::get<std::string>(*event.Find("Step")) == "Tutorial Race Completed" ? 1 : 0;
    }
    EXPECT_EQ(completed, 1);
    // A tutorial race leaves no result behind, in contrast to a map race.
    EXPECT_FALSE(Race()->raceResult());
    EXPECT_EQ(game::SaveLoad::ToJson(game::SaveLoad::GetUser()), profileBefore);
    // The banner leads to the results card with the placing and the word that the tutorial is done, in
    // place of rewards (the tutorial pays none); its continue button leads to the race select.
    auto* hud = Hud();
    ASSERT_NE(hud, nullptr);
    // A copy of the banner's text, taken before the tap moves on to the card. The card shows the
    // bare placing, so "1st" there has to match "1st Place!" here.
    const std::string placing = hud->FinalPlacingText->text;
    TapThroughTheBanner();
    race::RaceNodeResults* results = Race()->raceNodeResults;
    ASSERT_TRUE(results->gameObject().activeSelf());
    EXPECT_EQ(results->PlacingText->text + " Place!", placing);
    ASSERT_NE(results->TutorialMessage, nullptr);
    EXPECT_TRUE(results->TutorialMessage->activeInHierarchy());
    EXPECT_FALSE(results->TrophiesHolder->gameObject().activeInHierarchy());
    EXPECT_FALSE(results->CreditsHolder->activeInHierarchy());
    Seconds(0.5f);
    ASSERT_TRUE(results->ContinueButton->gameObject().activeInHierarchy());
    // The card must wait for its button: half a second after the tap the race scene is still the
    // active one.
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), game::GameManager::kRaceScene);
    results->ContinueButton->onClick.Invoke();
    Frames(2);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "RaceSelect");
    EXPECT_EQ(game::SaveLoad::ToJson(game::SaveLoad::GetUser()), profileBefore);
}

// Each case is a game of its own: started with --dev (developer) or as a player starts it.
class DeveloperKeyTest : public RaceFlowTest, public ::testing::WithParamInterface<bool> {
protected:
    // The next test's game is a player's again.
    ~DeveloperKeyTest() override { game::RegisterGame(game::GameOptions{}); }
};

// The parameter serves both as the setup and as the expected outcome. With true the key must end
// the race and show the final placing; with false the same key must do neither.
TEST_P(DeveloperKeyTest, TheDeveloperKeyEndsTheRaceAtOnceInADevelopersGameOnly) {
    const bool developer = GetParam();
    // Registered before the tutorial is loaded, so the race runs under these options from its
    // first frame.
    game::RegisterGame(game::GameOptions{{}, developer});
    Prefs::SetInt(PrefKeys::RaceTutorial, 1);
    manager->LoadTutorial();
    ASSERT_TRUE(RunUntilInPlay());
    PressForOneFrame(engine::KeyCode::E);
    EXPECT_EQ(Race()->IsRaceOver(), developer);
    auto* hud = Hud();
    EXPECT_EQ(hud->FinalPlacingHolder->activeSelf(), developer);
}

// Names the two cases "Developers" and "Players" in the test's output in place of the default
// numbering. The names have to stay unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Games, DeveloperKeyTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& game) {
    return game.param ? "Developers" : "Players";
});

TEST_F(RaceFlowTest, QuittingFromThePausePanelLeavesTheProfileAsItWasAndTheClockRunning) {
    const game::MapArea& area = game::GameData::Current().mapAreas.front();
    Prefs::SetInt(PrefKeys::RaceTutorial, 1);
    game::SaveLoad::GetUser().UnlockArea(area.id);
    // The unlocked area is saved before the text is copied. Otherwise a save made on the way out
    // would differ by that unlock, and the comparison at the end would fail without the race
    // having changed anything.
    game::SaveLoad::Save();
    const std::string savedBefore = Prefs::GetString(PrefKeys::Data);
    manager->LoadRaceNode(area.raceNodes.front(), &area);
    ASSERT_TRUE(RunUntilInPlay());
    // Two seconds of real racing, so that there is a race under way to abandon.
    Seconds(2.0f);
    auto* hud = Hud();
    ASSERT_NE(hud, nullptr);
    hud->TogglePause();
    ASSERT_TRUE(hud->IsPaused());
    // Pausing works by stopping the game's time, so quitting has to set the scale back to 1, or
    // the race select would open with its clock standing still.
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    engine::GameObject* quit = engine::GameObject::Find("Quit");
    ASSERT_NE(quit, nullptr);
    quit->GetComponent<engine::Button>()->onClick.Invoke();
    Frames(2);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "RaceSelect");
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(Prefs::GetString(PrefKeys::Data), savedBefore);
    // A race that was quit is not reported as ended.
    EXPECT_TRUE(analytics.Named("RACE_ENDED").empty());
}

TEST_F(RaceFlowTest, BoostSparksFlowAheadOfTheCameraOnlyWhileThePlayerBoosts) {
    Prefs::SetInt(PrefKeys::RaceTutorial, 1);
    manager->LoadTutorial();
    ASSERT_TRUE(RunUntilInPlay());
    auto* hud = Hud();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->BoostPS, nullptr);
    EXPECT_EQ(hud->BoostPS->rateOverTime, 0.0f);
    EXPECT_EQ(hud->BoostPS->particleCount(), 0);
    // The boost is handed to the HUD directly and the particles are stepped by hand for 0.1 s. No
    // frame runs in between, so the ship's real speed and boost play no part in the check.
    hud->SetBoostingFraction(1.0f);
    hud->BoostPS->Simulate(0.1f);
    EXPECT_GT(hud->BoostPS->particleCount(), 0);
}

// With a single ship the place is certain, so the banner can be compared with fixed text. The race
// also covers the start without a countdown.
TEST_F(RaceFlowTest, AloneOnTheGridWithARollingStartThePlayerFinishesFirst) {
    Prefs::SetInt(PrefKeys::RaceTutorial, 1);
    RaceScene::Settings settings;
    // Not the tutorial track, whose marker brings traffic in beside the player.
    settings.trackName = "mesa_switchback";
    settings.cars = 1;
    settings.laps = 1;
    settings.skipCountdown = true;
    RaceScene::Build(settings);
    // With a countdown the race would go at 3.1 s, so being in play after 0.2 s shows that it was
    // skipped.
    Seconds(0.2f);
    ASSERT_NE(Race(), nullptr);
    EXPECT_TRUE(Race()->IsInPlay()) << "a rolling start goes right after the grid";
    auto* hud = Hud();
    EXPECT_FALSE(hud->CountdownText->gameObject().activeSelf());
    ASSERT_EQ(Race()->AllCars.size(), 1u);
    EXPECT_GT(Race()->AllCars.front()->GetSpeed(), 1.0f) << "the rolling start pushes the ship";
    RaceToTheEnd();
    EXPECT_EQ(hud->FinalPlacingText->text, "1st Place!");
}

// The lesson flag stays unset on purpose: the last step expects the movement lesson to open and
// stop the race.
TEST_F(RaceFlowTest, CountdownTimelineFromTheSceneStart) {
    RaceScene::Settings settings;
    settings.trackName = "tutorial";
    settings.cars = 4;
    settings.laps = 1;
    // The controller comes from Build itself, so the HUD and the lesson can be reached before the
    // first frame has run.
    race::RaceController& controller = RaceScene::Build(settings);
    auto* hud = dynamic_cast<RaceUI*>(controller.raceUI);
    auto* lesson = dynamic_cast<MovementTutorial*>(controller.MovementTutorial);
    // Sampled half-way between the steps: 0.1 s grid and "3", 1.1 s "2", 2.1 s "1", 3.1 s go, 4.1 s hidden
    // with the movement lesson on a first race.
    struct Step {
        float at;
        bool init;
        const char* countdown;
        bool inPlay;
    };
    // The steps give times since the scene's start, while Seconds takes a duration, so each wait
    // is the difference: 0.05, then 0.6 - 0.05 = 0.55, then 1.6 - 0.6 = 1.0. In the first step the
    // text already reads "3" though the grid isn't set up yet, and a null countdown stands for
    // hidden text.
    float now = 0.0f;
    for (Step step : {Step{0.05f, false, "3", false}, Step{0.6f, true, "3", false}, Step{1.6f, true, "2", false},
                      Step{2.6f, true, "1", false}, Step{3.6f, true, "Go!", true}, Step{4.6f, true, nullptr, true}}) {
        SCOPED_TRACE(step.at);
        Seconds(step.at - now);
        now = step.at;
        EXPECT_EQ(controller.IsInit(), step.init);
        EXPECT_EQ(controller.IsInPlay(), step.inPlay);
        if (step.countdown != nullptr) {
            EXPECT_TRUE(hud->CountdownText->gameObject().activeSelf());
            EXPECT_EQ(hud->CountdownText->text, step.countdown);
        } else {
            EXPECT_FALSE(hud->CountdownText->gameObject().activeSelf());
        }
    }
    EXPECT_TRUE(lesson->gameObject().activeSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "the lesson pauses the race";
}

TEST_F(RaceFlowTest, TheRaceClockStartsAtGo) {
    Prefs::SetInt(PrefKeys::RaceTutorial, 1);
    RaceScene::Settings settings;
    settings.trackName = "tutorial";
    settings.cars = 2;
    settings.laps = 1;
    race::RaceController& controller = RaceScene::Build(settings);
    auto* hud = dynamic_cast<RaceUI*>(controller.raceUI);
    // The track is built in the scene's first frame, so the frame after it is long (the clock caps it at
    // 1/3 s); in it the grid stands.
    Frames(1);
    // One long frame of half a second. Even after the cap it reaches past the 0.1 s at which the
    // grid is set, so the race must be initialised here while the lap clock still shows zero.
    Frames(1, 0.5f);
    ASSERT_TRUE(controller.IsInit());
    EXPECT_EQ(hud->LapTime->text, "0:00.000");
    ASSERT_TRUE(RunUntil([&] { return controller.IsInPlay(); }, 4.0f));
    EXPECT_EQ(hud->LapTime->text, "0:00.000") << "\"3\", \"2\" and \"1\" are not raced";
    EXPECT_EQ(hud->lapTime(), 0.0f);
    Seconds(1.0f);
    // The clock moves in whole frames, so it may be one frame of 1/60 s off, plus a little for
    // rounding: between about 0.983 and 1.017.
    EXPECT_NEAR(hud->lapTime(), 1.0f, 1.0f / 60.0f + 1e-4f);
}

// A race of AI ships alone is watched from behind the pole ship: the HUD counts down, then follows that ship's
// lap, time, speed and place, and stops its clock when that ship finishes; nothing is paid, nothing ends.
TEST_F(RaceFlowTest, ARaceOfAiShipsAloneShowsTheWatchedShipOnTheHud) {
    Prefs::SetInt(PrefKeys::RaceTutorial, 1);
    RaceScene::Settings settings;
    settings.trackName = "mesa_switchback";
    settings.cars = 3;
    settings.laps = 1;
    settings.raceAsAI = true;
    // Kept as text so that the end of the test can show that watching a race pays and records
    // nothing.
    const std::string profileBefore = game::SaveLoad::ToJson(game::SaveLoad::GetUser());
    race::RaceController& controller = RaceScene::Build(settings);
    auto* hud = dynamic_cast<RaceUI*>(controller.raceUI);
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(RunUntil([&] { return controller.IsInit(); }, 2.0f));
    ASSERT_TRUE(controller.playerCars.empty());
    EXPECT_EQ(hud->TotalCars->text, "/3");
    // The grid is set at about 0.1 s, so this lands near 1.6 s, midway between the "2" at 1.1 s
    // and the "1" at 2.1 s.
    Seconds(1.5f);
    EXPECT_EQ(hud->CountdownText->text, "2");
    ASSERT_TRUE(RunUntil([&] { return controller.IsInPlay(); }, 4.0f));
    Seconds(5.0f);
    EXPECT_FALSE(hud->CountdownText->gameObject().activeSelf());
    // Five seconds have passed since the start. The lower bound leaves a second of slack and still
    // fails if the clock isn't following the watched ship.
    EXPECT_GT(hud->lapTime(), 4.0f);
    EXPECT_NE(hud->velocityText->text, "000");
    // Which of the three places the ship holds at this moment is left open; "1", "2" and "3" are
    // each found in "123".
    EXPECT_NE(std::string("123").find(hud->Position->text), std::string::npos) << hud->Position->text;

    // With no player in the field the race never reports itself over, so the finish is recognised
    // by every ship having completed its one lap. That includes the watched ship, wherever it came
    // in.
    ASSERT_TRUE(RunUntil(
        [&] {
            return std::all_of(controller.AllCars.begin(), controller.AllCars.end(),
                               [](const ship::CarController* car) { return car->GetLapCount() >= 1; });
        },
        300.0f));
    // Half a second lets the HUD take in the finish. A clock still running would then show a
    // different text a second later.
    Seconds(0.5f);
    const std::string stopped = hud->LapTime->text;
    Seconds(1.0f);
    EXPECT_EQ(hud->LapTime->text, stopped) << "the clock stopped with the watched ship's finish";
    EXPECT_NE(stopped, "0:00.000");
    EXPECT_FALSE(controller.IsRaceOver());
    EXPECT_EQ(game::SaveLoad::ToJson(game::SaveLoad::GetUser()), profileBefore);
}

TEST_F(RaceFlowTest, TutorialTrafficJoinsBesideThePlayerOnThePlayersPiece) {
    // Both lessons seen: neither pauses the race on the way to the marker.
    Prefs::SetInt(PrefKeys::RaceTutorial, 1);
    Prefs::SetInt(PrefKeys::WeaponTutorial, 1);
    RaceScene::Settings settings;
    settings.trackName = "tutorial";
    settings.cars = 1;
    RaceScene::Build(settings);
    ASSERT_TRUE(RunUntilInPlay());
    ship::CarController* player = Race()->playerCars.front();
    // Hands the ship to the AI driver without RaceToTheEnd, because the checks belong to the
    // moment the traffic arrives, in mid-race.
    player->SetRaceOver();
    ASSERT_TRUE(RunUntil([] { return Race()->AllCars.size() > 1; }, 120.0f)) << "the marker brought no traffic";
    // The player and five ships of traffic.
    ASSERT_EQ(Race()->AllCars.size(), 6u);
    // Read as soon as the wait ends, with no frame in between, so the new ships still stand where
    // they were put in.
    const curves::CurveDefinition* piece = player->GetCurveFollowController()->GetCurrentCurveDefinition();
    EXPECT_NE(piece, Race()->startCurveDefinition()) << "the marker lies beyond the start piece";
    // Ten to the left of the player's point on the track, wherever across the track the player is.
    const curves::CurvePoint& point = *player->GetCurveFollowController()->GetCurrentCurvePoint();
    for (ship::CarController* car : Race()->AllCars) {
        if (car == player) {
            continue;
        }
        EXPECT_FALSE(car->IsPlayer());
        EXPECT_TRUE(car->IsRaceStarted());
        EXPECT_EQ(car->GetCurveFollowController()->GetCurrentCurveDefinition(), piece);
        // The offset from the player's track point is split into two parts. Along the left
        // direction it must be 9 to 11, and along the track less than 5 either way. The tangent is
        // normalised first so that the second part is a plain distance.
        const engine::Vector3 offset = car->transform().Position() - point.position;
        EXPECT_NEAR(engine::Vector3::Dot(offset, point.left), 10.0f, 1.0f) << "traffic comes in ten to the left";
        EXPECT_LT(std::fabs(engine::Vector3::Dot(offset, point.tangent.Normalized())), 5.0f) << "beside the player";
    }
    // Joining must also last: three seconds on, each ship, the player's included, is still on the
    // track and none has been doomed.
    Seconds(3.0f);
    for (ship::CarController* car : Race()->AllCars) {
        EXPECT_EQ(car->GetCarMode(), ship::CarController::CarMode::Track);
        EXPECT_EQ(car->GetDoomCount(), 0);
    }
}

TEST_F(RaceFlowTest, AKnockedOutShipLeavesTheRaceOrderAtTheNextSort) {
    Prefs::SetInt(PrefKeys::RaceTutorial, 1);
    RaceScene::Settings settings;
    settings.trackName = "tutorial";
    settings.cars = 4;
    settings.laps = 2;
    RaceScene::Build(settings);
    ASSERT_TRUE(RunUntilInPlay());
    Seconds(0.2f);
    auto* hud = Hud();
    EXPECT_EQ(hud->TotalCars->text, "/4");
    // Any AI ship will do; the loop keeps the last one in race order.
    ship::CarController* victim = nullptr;
    for (ship::CarController* car : Race()->AllCars) {
        if (!car->IsPlayer()) {
            victim = car;
        }
    }
    ASSERT_NE(victim, nullptr);
    victim->HitByProjectile();
    Frames(5);
    EXPECT_EQ(Race()->AllCars.size(), 3u);
    // The hit ship is looked up by its pointer alone and not read again, so this holds whether or
    // not the ship still exists.
    EXPECT_EQ(std::find(Race()->AllCars.begin(), Race()->AllCars.end(), victim), Race()->AllCars.end());
    // The HUD reads the order before that frame's sort, so the count shows at the next update.
    Frames(5);
    EXPECT_EQ(hud->TotalCars->text, "/3");
}

TEST_F(RaceFlowTest, AShipThatJoinsTheFieldGoesByANameOfItsOwn) {
    Prefs::SetInt(PrefKeys::RaceTutorial, 1);
    RaceScene::Settings settings;
    settings.trackName = "tutorial";
    settings.cars = 4;
    RaceScene::Build(settings);
    ASSERT_TRUE(RunUntilInPlay());
    // Traffic beside the player, as the tutorial trigger adds it, with the name of a ship already racing.
    ship::CarController* ai = Race()->AllCars.back()->IsPlayer() ? Race()->AllCars.front() : Race()->AllCars.back();
    // A copy of the definition, so the new ship asks for a name already taken while the racing
    // ship's own entry stays untouched.
    game::RacerDefinition twin = *ai->GetRacerDefinition();
    const curves::CurvePoint& start = *Race()->startCurveDefinition()->curvePoints.front();
    ship::CarController* joined = Race()->GenerateCar(start, start.position, false, twin, -1, -1);
    ASSERT_NE(joined, nullptr);
    std::set<std::string> names;
    for (ship::CarController* car : Race()->AllCars) {
        // Inserting into the set reports false for a name already there, so two ships sharing a
        // name fail here, with the name in the message.
        EXPECT_TRUE(names.insert(car->GetRacerDefinition()->Name).second) << car->GetRacerDefinition()->Name;
    }
    EXPECT_EQ(names.size(), 5u);
}

TEST_F(RaceFlowTest, EveryShipOnTheGridCarriesAWeaponSlot) {
    Prefs::SetInt(PrefKeys::RaceTutorial, 1);
    RaceScene::Settings settings;
    settings.trackName = "tutorial";
    settings.cars = 4;
    RaceScene::Build(settings);
    ASSERT_TRUE(RunUntilInPlay());
    // Checked before the loop, since a loop over an empty field would pass without looking at a
    // single ship.
    ASSERT_EQ(Race()->AllCars.size(), 4u);
    for (ship::CarController* car : Race()->AllCars) {
        EXPECT_NE(car->GetComponentInChildren<race::WeaponsController>(true), nullptr)
            << "a ship without a slot can neither collect nor fire pickups";
    }
}

// Runs the same checks for both races of a cup: progress saved so far, the field, the points, then
// the two pages of standings. What must carry over from one race to the next is kept outside the
// loop.
TEST_F(RaceFlowTest, ACupRacesItsTracksWithItsDriversShowsBothStandingsAndEndsInTheRaceSelect) {
    Prefs::SetInt(PrefKeys::RaceTutorial, 1);
    // Two one-lap races of three ships: the cup's own drivers, the player first (on a track without the
    // tutorial's traffic marker, so that the cup's drivers are the whole field).
    game::CupDefinition cup(
        {game::TrackDefinition("mesa_switchback", 1, 3, 1), game::TrackDefinition("mesa_switchback", 1, 3, 1)}, 0,
        "Test Cup", 0);
    // One driver entry per ship. The first entry is the player's, which the points and rank checks
    // below rely on.
    cup.AIDrivers.resize(3);
    // A race node raced before the cup must neither set up the cup's races nor be paid for them.
    const game::MapArea& area = game::GameData::Current().mapAreas.front();
    manager->SetRaceNode(area.raceNodes.front());
    manager->SetMapArea(area);
    manager->StartCup(cup);
    // Larger than any possible place, so the first race's finish always replaces it.
    int bestFinish = 1000;
    float cupTime = 0.0f;
    for (int raceNo = 0; raceNo < 2; ++raceNo) {
        SCOPED_TRACE(raceNo);
        Frames(2);
        ASSERT_NE(Race(), nullptr);
        ASSERT_FALSE(Race()->IsRaceOver()) << "a new race scene for every race of the cup";
        RaceToTheEnd();
        // The track keeps the better of the cup's two finishes on it; the cup's result waits for its end.
        auto placed = std::find(Race()->AllCars.begin(), Race()->AllCars.end(), Race()->playerCars.front());
        bestFinish = std::min(bestFinish, static_cast<int>(placed - Race()->AllCars.begin()));
        cupTime += Race()->playerCars.front()->GetTotalRaceTime();
        game::User& user = game::SaveLoad::GetUser();
        EXPECT_EQ(user.GetTrackProgressById("mesa_switchback").GetTrackStatsAtDifficulty(0).BestFinish, bestFinish);
        game::GenericProgressStats cupBest = user.GetCupProgressById("Test Cup").GetTrackStatsAtDifficulty(0);
        if (raceNo == 0) {
            // -1 means that no cup result exists yet. It is written after the last race, with the
            // player's final rank and the times of both races added up.
            EXPECT_EQ(cupBest.BestFinish, -1);
        } else {
            EXPECT_EQ(cupBest.BestFinish, manager->RaceDefinition()->AIDrivers.front().Rank);
            EXPECT_NEAR(cupBest.BestTime, cupTime, 1e-3f);
        }
        ASSERT_TRUE(Race()->IsCupRace());
        EXPECT_EQ(Race()->trackName, "mesa_switchback");
        EXPECT_EQ(Race()->noLaps, 1);
        const std::vector<game::RacerDefinition>& drivers = manager->RaceDefinition()->AIDrivers;
        ASSERT_EQ(Race()->AllCars.size(), 3u);
        ASSERT_EQ(Race()->playerCars.size(), 1u);
        EXPECT_TRUE(Race()->playerCars.front()->GetRacerDefinition()->IsPlayer);
        std::vector<std::string> names;
        for (ship::CarController* car : Race()->AllCars) {
            names.push_back(car->GetRacerDefinition()->Name);
        }
        for (const game::RacerDefinition& driver : drivers) {
            EXPECT_NE(std::find(names.begin(), names.end(), driver.Name), names.end()) << driver.Name;
        }

        // Every race pays 10, 8 and 6 points; the player's share follows the player's place.
        int total = 0;
        for (const game::RacerDefinition& driver : drivers) {
            total += driver.Points;
        }
        // 10 + 8 + 6 = 24 points a race, so the drivers hold 24 together after the first race and
        // 48 after the second.
        EXPECT_EQ(total, 24 * (raceNo + 1));
        auto player = std::find(Race()->AllCars.begin(), Race()->AllCars.end(), Race()->playerCars.front());
        EXPECT_EQ(drivers.front().RacePoints,
                  race::CupStandings::PointsForPlace(static_cast<int>(player - Race()->AllCars.begin())));

        TapThroughTheBanner();
        race::Results* results = Race()->cupResults;
        // A cup race leads to the cup's own panel, and the card for single race nodes stays
        // closed.
        ASSERT_TRUE(results->gameObject().activeSelf());
        EXPECT_FALSE(Race()->raceNodeResults->gameObject().activeSelf());
        EXPECT_EQ(results->RaceTitle->text, "Test Cup");
        EXPECT_EQ(results->RaceNumber->text, raceNo == 0 ? "Race 01" : "Race 02");
        EXPECT_EQ(results->screenIndex(), 0);
        Seconds(0.5f);
        const std::vector<race::RankingEntryDefinition>& raceRows = Race()->cupRaceData();
        ASSERT_EQ(raceRows.size(), 3u);
        for (std::size_t k = 0; k < raceRows.size(); ++k) {
            EXPECT_EQ(results->rankings->RankingEntries[k]->Placing->text, raceRows[k].Position);
            EXPECT_EQ(raceRows[k].PlayerName, Race()->AllCars[k]->GetRacerDefinition()->Name);
        }
        EXPECT_EQ(raceRows.front().PlayerInfo, "0.000") << "the winner has no gap";

        // NEXT turns to the cup's standings: most points first, each row with its rank change and points.
        results->OnNextClicked();
        EXPECT_EQ(results->screenIndex(), 1);
        Seconds(0.5f);
        const std::vector<race::RankingEntryDefinition>& cupRows = Race()->cupStandingsData();
        // Holds indexes into the drivers, sorted by rank: order[0] is the position in the list of
        // the driver who leads the cup. The list itself isn't sorted, so rows have to be matched
        // through these indexes.
        std::vector<int> order = race::CupStandings::ByRank(drivers);
        ASSERT_EQ(cupRows.size(), 3u);
        for (std::size_t k = 0; k < cupRows.size(); ++k) {
            const game::RacerDefinition& driver = drivers[static_cast<std::size_t>(order[k])];
            EXPECT_EQ(driver.Rank, static_cast<int>(k));
            if (k > 0) {
                // Equal points are allowed, as two drivers can be level after two races.
                EXPECT_GE(drivers[static_cast<std::size_t>(order[k - 1])].Points, driver.Points);
            }
            EXPECT_EQ(cupRows[k].Position, race::RankingEntryUtils::GetRankingString(driver.Rank, driver.PrevRank));
            EXPECT_EQ(cupRows[k].PlayerInfo,
                      race::RankingEntryUtils::GenerateRacePointsString(driver.Points, driver.RacePoints));
            EXPECT_EQ(results->rankings->RankingEntries[k]->Info->text, cupRows[k].PlayerInfo);
        }
        // Goes back to the race's page and forward again. The first NEXT then turns to the
        // standings, and the second leaves them for the next race or, after the last one, for the
        // race select.
        results->OnBackClicked();
        EXPECT_EQ(results->screenIndex(), 0);
        results->OnNextClicked();
        results->OnNextClicked();
        Frames(2);
        // Holds after both races: the first moves the progress from 0 to 1, and the last race has
        // nothing further to move on to.
        EXPECT_EQ(manager->RaceDefinition()->CupProgress, 1);
    }
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "RaceSelect");
    EXPECT_EQ(game::SaveLoad::GetUser().Wallet.trophyCount, 0) << "cup races pay no race node";
}

} // namespace
} // namespace ui
