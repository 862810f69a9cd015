#include "HubSession.h"

#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <game/CupDefinitionUtils.h>
#include <game/GameExit.h>
#include <game/PrefKeys.h>
#include <race/LapRecords.h>
#include <race/TimeTrial.h>
#include <ui/menus/CarHolder.h>
#include <ui/menus/CarPreviewGenerator.h>
#include <ui/menus/CarSelectBar.h>
#include <ui/menus/RaceSelectUtils.h>
#include <ui/menus/ShipPreviewBadge.h>
#include <ui/menus/StatsUi.h>

#include <fmt/format.h>

#include <algorithm>

namespace ui {
namespace {

using testing::HubSession;
using testing::RaceSelectSceneTest;

TEST_F(RaceSelectSceneTest, ANewProfileRacesWinsUpgradesAndUnlocksAShipFromTheHub) {
    HubSession session;
    session.OpenHub();
    ASSERT_EQ(session.Scene(), "RaceSelect");
    std::vector<MapAreaUi*> areas = session.Find<RaceSelect>()->MapAreas;
    ASSERT_EQ(areas.size(), game::GameData::Current().mapAreas.size());
    EXPECT_TRUE(game::SaveLoad::GetUser().AreaUnlocked(areas[0]->mapArea().id));
    EXPECT_TRUE(areas[1]->LockedArea->gameObject().activeInHierarchy());

    // The first race of the first area: tap it, then its start button.
    std::vector<RaceButton*> races = areas[0]->GetComponentsInChildren<RaceButton>();
    ASSERT_FALSE(races.empty());
    session.Tap(*races[0]);
    ASSERT_TRUE(races[0]->IsSelected());
    session.Tap(*races[0]->StartButton);
    session.RunFrames(1);
    ASSERT_EQ(session.Scene(), game::GameManager::kRaceScene);
    ASSERT_TRUE(session.Manager().RaceNode().has_value());

    // The race itself belongs to the race scene; here it is won and the player returns.
    game::RaceResult result = game::SaveLoad::GetUser().RaceComplete(*session.Manager().MapArea(),
                                                                     *session.Manager().RaceNode(), 1, 95.0f, 0);
    EXPECT_EQ(result.trophiesGained, 5);
    session.Manager().LoadLevelSelect();
    session.RunFrames(2);
    ASSERT_EQ(session.Scene(), "RaceSelect");
    races = session.Find<RaceSelect>()->MapAreas[0]->GetComponentsInChildren<RaceButton>();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(races[0]->Trophies[static_cast<std::size_t>(i)]->color, RaceButton::kTrophyWon);
    }
    EXPECT_EQ(races[1]->Trophies[0]->color, RaceButton::kTrophyOpen);
    auto* wallet = session.Find<Hud>();
    EXPECT_EQ(wallet->CreditCount->text, "508");
    EXPECT_EQ(wallet->TrophyCount->text, "5");

    // An upgrade of the shown ship: credits fall and the first speed pip fills.
    RaceSelect* hub = session.Find<RaceSelect>();
    session.Tap(*engine::GameObject::Find("Garage")->GetComponent<engine::Button>());
    session.RunFrames(30);
    std::vector<StatsLineUi*> lines = hub->StatsUi->GetComponentsInChildren<StatsLineUi>();
    ASSERT_EQ(lines.size(), 4u);
    int price = game::GameData::Current().upgradeCosts[0];
    session.Tap(*lines[0]->UpgradeButton);
    // The credits fly from the panel to the bar, then the count ticks over.
    session.RunFrames(80);
    EXPECT_EQ(game::SaveLoad::GetUser().Wallet.credits, 508 - price);
    EXPECT_EQ(wallet->CreditCount->text, std::to_string(508 - price));
    EXPECT_EQ(lines[0]->PipHolder->GetChild(0)->gameObject().GetComponent<engine::Image>()->color, lines[0]->PipOn);
    EXPECT_EQ(lines[0]->PipHolder->GetChild(1)->gameObject().GetComponent<engine::Image>()->color, lines[0]->PipOff);

    // Five trophies are enough for the area's first ship: unlock it, confirm the notice, and race with it.
    session.Tap(*hub->StartButtonText->GetComponentInParent<engine::Button>());
    session.RunFrames(30);
    CarUnlockButton* unlock = hub->MapAreas[0]->GetComponentInChildren<CarUnlockButton>();
    ASSERT_NE(unlock, nullptr);
    ASSERT_TRUE(unlock->ConfirmButton->gameObject().activeInHierarchy());
    std::string shipId = game::GameData::Current().mapAreas[0].carUnlocks[0].carId;
    session.Tap(*unlock->ConfirmButton);
    EXPECT_TRUE(game::User::CarIdOwned(shipId));
    ASSERT_TRUE(hub->CarUnlockedUi->gameObject().activeInHierarchy());
    session.Tap(*hub->CarUnlockedUi->ConfirmButton);
    EXPECT_EQ(game::SaveLoad::GetUser().SelectedShipId, shipId);
    EXPECT_EQ(hub->selectMode(), RaceSelect::SelectMode::Car);
    EXPECT_FALSE(hub->CarSelectBar->Cars[1]->IsLocked());
}

TEST_F(RaceSelectSceneTest, TheKeyboardAndGamepadReachTheButtonsAndPressThem) {
    HubSession session;
    session.OpenHub();
    RaceSelect* hub = session.Find<RaceSelect>();
    MenuNavigator* navigator = session.Find<MenuNavigator>();
    ASSERT_NE(navigator, nullptr);
    session.ui.Layout();

    engine::Input::InjectKeyDown(engine::KeyCode::RightArrow);
    session.RunFrames(1);
    engine::Input::InjectKeyUp(engine::KeyCode::RightArrow);
    session.RunFrames(1);
    ASSERT_NE(navigator->focused(), nullptr);
    EXPECT_TRUE(navigator->Highlight->gameObject().activeSelf());

    // Walk to the garage button and press it with the gamepad's A.
    engine::Button* garage = engine::GameObject::Find("Garage")->GetComponent<engine::Button>();
    navigator->Focus(garage);
    engine::Input::InjectGamepadConnected(7);
    engine::Input::InjectGamepadButton(7, engine::GamepadButton::A, true);
    session.RunFrames(1);
    engine::Input::InjectGamepadButton(7, engine::GamepadButton::A, false);
    session.RunFrames(30);
    EXPECT_EQ(hub->selectMode(), RaceSelect::SelectMode::Car);
    // Only the ship chooser's buttons are live now: the track chooser's are out of reach.
    for (engine::Button* candidate : navigator->Candidates()) {
        EXPECT_FALSE(candidate->transform().IsChildOf(hub->TrackPanel->transform()));
    }
    engine::Input::InjectKeyDown(engine::KeyCode::E);
    session.RunFrames(1);
    engine::Input::InjectKeyUp(engine::KeyCode::E);
    EXPECT_EQ(hub->carNo(), 1);
    engine::Input::InjectKeyDown(engine::KeyCode::Escape);
    session.RunFrames(1);
    engine::Input::InjectKeyUp(engine::KeyCode::Escape);
    EXPECT_EQ(hub->selectMode(), RaceSelect::SelectMode::Track);
}

TEST_F(RaceSelectSceneTest, BackOnTheHubAsksToQuitAndQuitSavesAndEndsTheGame) {
    game::GameExit::Reset();
    HubSession session;
    session.OpenHub();
    MenuNavigator* navigator = session.Find<MenuNavigator>();
    auto press = [&session](engine::KeyCode key) { session.PressKey(key); };
    ASSERT_NE(engine::GameObject::Find("Quit"), nullptr) << "the hub has a QUIT button";
    engine::Transform* question = engine::GameObject::Find("RaceSelect")->transform().Find("QuitDialog");
    ASSERT_NE(question, nullptr);
    engine::GameObject* dialog = &question->gameObject();
    press(engine::KeyCode::Escape);
    ASSERT_TRUE(dialog->activeSelf());
    ASSERT_NE(navigator->focused(), nullptr);
    EXPECT_EQ(navigator->focused()->gameObject().name, "Cancel") << "the safe answer is the default";
    press(engine::KeyCode::Escape);
    EXPECT_FALSE(dialog->activeSelf()) << "back closes the question";
    EXPECT_FALSE(game::GameExit::RequestedCode());

    // The QUIT button asks the same question; the game ends only on its QUIT.
    engine::Button* quitButton = engine::GameObject::Find("Quit")->GetComponent<engine::Button>();
    session.Tap(*quitButton);
    session.RunFrames(1);
    ASSERT_TRUE(dialog->activeSelf());
    game::SaveLoad::GetUser().Wallet.credits += 7;
    press(engine::KeyCode::LeftArrow);
    EXPECT_EQ(navigator->focused()->gameObject().name, "QuitGame");
    press(engine::KeyCode::Return);
    ASSERT_EQ(game::GameExit::RequestedCode(), std::optional<int>(0));
    EXPECT_EQ(game::SaveLoad::FromJson(engine::Prefs::GetString(game::PrefKeys::Data)).user.Wallet.credits,
              game::SaveLoad::GetUser().Wallet.credits)
        << "what the player has is saved before the game ends";
    game::GameExit::Reset();
}

TEST_F(RaceSelectSceneTest, TheHangarTurntableShowsTheChosenShipsHullAndSpinsUnderADrag) {
    HubSession session;
    session.Manager();
    game::SaveLoad::GetUser().OwnedShips.emplace_back("ship_03");
    engine::LogCapture log;
    session.OpenHub();
    EXPECT_EQ(log.Count(engine::Log::Level::Error, "Resource not found"), 0);
    RaceSelect* hub = session.Find<RaceSelect>();
    CarPreviewGenerator* preview = hub->CarPreviewGenerator;
    const std::vector<game::CarData>& cars = game::GameData::Current().cars;
    ASSERT_GE(cars.size(), 3u);
    const std::size_t turntableChildren = preview->CarSpawnPosition->ChildCount();
    // The ship on the turntable: its hull, without the engine glow below it, and no stand-in picture over it.
    auto expectShown = [&](std::size_t ship) {
        SCOPED_TRACE(ship);
        EXPECT_EQ(preview->CarID, game::CupDefinitionUtils::GetCarResourceID(cars[ship], 1));
        ASSERT_NE(preview->car(), nullptr);
        EXPECT_NE(preview->car()->GetComponent<engine::MeshRenderer>(), nullptr);
        EXPECT_EQ(preview->car()->transform().ChildCount(), 0);
        EXPECT_EQ(preview->CarSpawnPosition->ChildCount(), turntableChildren);
        session.RunFrames(1);
        EXPECT_FALSE(session.Find<ShipPreviewBadge>()->Badge->gameObject().activeSelf());
    };
    expectShown(0);
    const auto hullMesh = [&] { return preview->car()->GetComponent<engine::MeshFilter>()->mesh; };
    std::shared_ptr<engine::Mesh> first = hullMesh();

    // A locked ship in the bar does nothing; an owned one takes the turntable.
    std::vector<CarHolder*> holders = hub->CarSelectBar->Cars;
    ASSERT_TRUE(holders[1]->IsLocked());
    session.Tap(*holders[1]);
    expectShown(0);
    session.Tap(*holders[2]);
    expectShown(2);
    EXPECT_NE(hullMesh(), first);
    // The arrows of the ship chooser show locked ships too, so the player sees what there is to win.
    hub->OnCarSelectActivated();
    hub->AbstractDecrement();
    expectShown(1);

    // A drag turns the ship by 0.3 degrees per point against the finger; the turn stops while it lasts.
    session.ui.Layout();
    auto corners = hub->CarRawImage->GetComponent<engine::RectTransform>()->GetWorldCorners();
    engine::Vector2 at{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    float offset = preview->Offset;
    session.ui.PointerDown(engine::Input::kMousePointerId, at);
    session.RunFrames(1);
    float angle = preview->rotAngle();
    session.ui.PointerMove(engine::Input::kMousePointerId, at + engine::Vector2{20.0f, 0.0f});
    session.ui.PointerMove(engine::Input::kMousePointerId, at + engine::Vector2{50.0f, 0.0f});
    session.RunFrames(30);
    EXPECT_FLOAT_EQ(preview->rotAngle(), angle);
    EXPECT_NEAR(preview->Offset - offset, -15.0f, 1e-3f);
    session.ui.PointerUp(engine::Input::kMousePointerId, at + engine::Vector2{50.0f, 0.0f});
    session.RunFrames(60);
    EXPECT_NEAR(preview->rotAngle(), angle + CarPreviewGenerator::kSpinSpeed, 0.5f);

    // Coming back to the hub registers the models again: the same ship, one model, no missing resource.
    session.Manager().LoadLevelSelect();
    session.RunFrames(2);
    preview = session.Find<RaceSelect>()->CarPreviewGenerator;
    expectShown(2);
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 0);
}

TEST_F(RaceSelectSceneTest, TheHeaderComesBackFromTheShipChooserAsItWas) {
    HubSession session;
    session.OpenHub();
    RaceSelect* hub = session.Find<RaceSelect>();
    const std::string ship = game::GameData::Current().cars.front().car_name;
    engine::Button* garage = engine::GameObject::Find("Garage")->GetComponent<engine::Button>();
    engine::Button* back = hub->StartButtonText->GetComponentInParent<engine::Button>();
    auto roundTrip = [&] {
        session.Tap(*garage);
        session.RunFrames(40);
        EXPECT_EQ(hub->CupTitle->text, ship);
        session.Tap(*back);
        session.RunFrames(40);
        ASSERT_EQ(hub->selectMode(), RaceSelect::SelectMode::Track);
    };
    EXPECT_EQ(hub->CupTitle->text, ship);
    roundTrip();
    EXPECT_EQ(hub->CupTitle->text, ship);
    // With a track of the cup chosen, the header names it, and does again after the ship chooser.
    hub->TrackSelect->ButtonClicked(1);
    const std::string track = RaceSelectUtils::BuildTitleString(game::GameData::Current().cups, 0, 1);
    EXPECT_EQ(hub->CupTitle->text, track);
    roundTrip();
    EXPECT_EQ(hub->CupTitle->text, track);
}

TEST_F(RaceSelectSceneTest, AnUpgradeThePlayerCannotAffordSaysWhyAndTheStatsSayWhatTheyMean) {
    HubSession session;
    session.OpenHub();
    RaceSelect* hub = session.Find<RaceSelect>();
    session.Tap(*engine::GameObject::Find("Garage")->GetComponent<engine::Button>());
    session.RunFrames(30);
    ASSERT_NE(hub->StatsUi->Message, nullptr);
    EXPECT_EQ(hub->StatsUi->Message->text, StatsUi::kExplanation);
    std::vector<StatsLineUi*> lines = hub->StatsUi->GetComponentsInChildren<StatsLineUi>();
    ASSERT_EQ(lines.size(), 4u);
    // A new profile holds 100 credits; the first boost upgrade costs more.
    const int price = game::GameData::Current().upgradeCosts[0];
    const int credits = game::SaveLoad::GetUser().Wallet.credits;
    ASSERT_LT(credits, price);
    session.Tap(*lines[2]->UpgradeButton);
    EXPECT_EQ(hub->StatsUi->Message->text,
              fmt::format("Not enough credits: the Boost upgrade costs {0}, you have {1} ({2} short).", price, credits,
                          price - credits));
    EXPECT_EQ(hub->StatsUi->Message->color, StatsUi::kRefusalColor);
    EXPECT_EQ(game::SaveLoad::GetUser().Wallet.credits, credits);
    // Once it is bought, the line says what the numbers mean again.
    game::SaveLoad::GetUser().Wallet.credits = price;
    session.Tap(*lines[2]->UpgradeButton);
    EXPECT_EQ(game::SaveLoad::GetUser().Wallet.credits, 0);
    EXPECT_EQ(hub->StatsUi->Message->text, StatsUi::kExplanation);
}

TEST_F(RaceSelectSceneTest, AnUpgradeIsBoughtWithTheKeyboardAlone) {
    HubSession session;
    session.OpenHub();
    RaceSelect* hub = session.Find<RaceSelect>();
    MenuNavigator* navigator = session.Find<MenuNavigator>();
    auto press = [&session](engine::KeyCode key) { session.PressKey(key); };
    game::SaveLoad::GetUser().Wallet.credits = game::GameData::Current().upgradeCosts[0];
    // The first key on the hub shows the focus frame; the focus is then put on the garage button.
    press(engine::KeyCode::RightArrow);
    navigator->Focus(engine::GameObject::Find("Garage")->GetComponent<engine::Button>());
    press(engine::KeyCode::Return);
    session.RunFrames(30);
    ASSERT_EQ(hub->selectMode(), RaceSelect::SelectMode::Car);
    // Up from the side panel's foot (START, Back here) reaches the upgrade lines' + buttons.
    navigator->Focus(engine::GameObject::Find("StartButton")->GetComponent<engine::Button>());
    for (int i = 0; i < 6 && navigator->focused()->gameObject().name != "Upgrade"; ++i) {
        press(engine::KeyCode::UpArrow);
    }
    ASSERT_NE(navigator->focused(), nullptr);
    ASSERT_EQ(navigator->focused()->gameObject().name, "Upgrade");
    press(engine::KeyCode::Return);
    EXPECT_EQ(game::SaveLoad::GetUser().Wallet.credits, 0) << "one upgrade bought by Return";
    press(engine::KeyCode::Escape);
    session.RunFrames(30);
    EXPECT_EQ(hub->selectMode(), RaceSelect::SelectMode::Track);
}

// A keyboard player who opens the ship chooser (from the garage button or the ship-unlocked notice) keeps a
// focus there, not on a button of the faded track chooser, and finds it back on the garage button on leaving.
TEST_F(RaceSelectSceneTest, TheShipChooserTakesTheFocusWhenItOpensAndGivesItBackWhenItCloses) {
    HubSession session;
    session.OpenHub();
    RaceSelect* hub = session.Find<RaceSelect>();
    MenuNavigator* navigator = session.Find<MenuNavigator>();
    auto press = [&session](engine::KeyCode key) { session.PressKey(key); };
    auto focusIsLiveInTheChooser = [&]() -> ::testing::AssertionResult {
        engine::Button* focused = navigator->focused();
        std::vector<engine::Button*> live = navigator->Candidates();
        if (focused != nullptr && std::find(live.begin(), live.end(), focused) != live.end() &&
            !focused->transform().IsChildOf(hub->TrackPanel->transform()) &&
            !focused->transform().IsChildOf(hub->WorldMap->transform())) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "focus on " << (focused != nullptr ? focused->gameObject().name : std::string("nothing"));
    };
    engine::Button* garage = engine::GameObject::Find("Garage")->GetComponent<engine::Button>();
    press(engine::KeyCode::RightArrow);
    navigator->Focus(garage);
    press(engine::KeyCode::Return);
    session.RunFrames(30);
    ASSERT_EQ(hub->selectMode(), RaceSelect::SelectMode::Car);
    EXPECT_TRUE(focusIsLiveInTheChooser());
    press(engine::KeyCode::Escape);
    session.RunFrames(30);
    ASSERT_EQ(hub->selectMode(), RaceSelect::SelectMode::Track);
    EXPECT_EQ(navigator->focused(), garage);

    // Trophies enough for the area's first ship: unlock it, and CONFIRM on the notice opens the chooser.
    game::SaveLoad::GetUser().RaceComplete(game::GameData::Current().mapAreas[0],
                                           game::GameData::Current().mapAreas[0].raceNodes[0], 1, 95.0f, 0);
    session.Manager().LoadLevelSelect();
    session.RunFrames(2);
    hub = session.Find<RaceSelect>();
    navigator = session.Find<MenuNavigator>();
    CarUnlockButton* unlock = hub->MapAreas[0]->GetComponentInChildren<CarUnlockButton>();
    ASSERT_NE(unlock, nullptr);
    press(engine::KeyCode::RightArrow);
    navigator->Focus(unlock->ConfirmButton);
    press(engine::KeyCode::Return);
    ASSERT_TRUE(hub->CarUnlockedUi->gameObject().activeInHierarchy());
    press(engine::KeyCode::Return);
    session.RunFrames(30);
    ASSERT_EQ(hub->selectMode(), RaceSelect::SelectMode::Car);
    EXPECT_TRUE(focusIsLiveInTheChooser());
    // The next key moves from there, inside the chooser.
    press(engine::KeyCode::UpArrow);
    EXPECT_TRUE(focusIsLiveInTheChooser());
}

// A race pressed with the keys or the pad hands the focus to its RACE », so that the next press races it; a
// race already chosen does the same instead of nothing.
TEST_F(RaceSelectSceneTest, ARacePressedWithTheKeysOrThePadLeadsToItsStart) {
    HubSession session;
    session.OpenHub();
    RaceSelect* hub = session.Find<RaceSelect>();
    MenuNavigator* navigator = session.Find<MenuNavigator>();
    std::vector<RaceButton*> races = hub->MapAreas[0]->GetComponentsInChildren<RaceButton>();
    ASSERT_GE(races.size(), 2u);
    session.PressKey(engine::KeyCode::RightArrow);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "not yet chosen" : "already chosen");
        navigator->Focus(races[1]->GetComponent<engine::Button>());
        session.PressKey(engine::KeyCode::Return);
        EXPECT_TRUE(races[1]->IsSelected());
        EXPECT_EQ(navigator->focused(), races[1]->StartButton);
    }
    // The hub goes with its buttons once the race scene loads.
    const std::string chosenTrack = races[1]->raceNode().trackId;
    engine::Input::InjectGamepadConnected(3);
    engine::Input::InjectGamepadButton(3, engine::GamepadButton::A, true);
    session.RunFrames(1);
    engine::Input::InjectGamepadButton(3, engine::GamepadButton::A, false);
    session.RunFrames(2);
    ASSERT_EQ(session.Scene(), game::GameManager::kRaceScene);
    EXPECT_EQ(session.Manager().RaceNode()->trackId, chosenTrack);
}

// A run that filmed no race thumbnails (one started in a race) shows each track's outline, not a blank card.
TEST_F(RaceSelectSceneTest, WithoutFilmedThumbnailsTheRaceButtonsShowTheTracksOutline) {
    HubSession session;
    session.OpenHub();
    std::vector<RaceButton*> races = session.Find<RaceSelect>()->MapAreas[0]->GetComponentsInChildren<RaceButton>();
    ASSERT_FALSE(races.empty());
    for (RaceButton* race : races) {
        SCOPED_TRACE(race->raceNode().trackId);
        ASSERT_NE(race->TrackPreview->sprite, nullptr);
        EXPECT_EQ(race->TrackPreview->sprite->name, "Thumbnails/" + race->raceNode().trackId);
    }
}

// A ship that can be unlocked beckons with its UNLOCK button; the beckoning stays inside the ship's card.
TEST_F(RaceSelectSceneTest, AnUnlockButtonStaysInsideItsCardWhileItBeckons) {
    HubSession session;
    session.OpenHub();
    const game::CarUnlockNode& node = game::GameData::Current().mapAreas[0].carUnlocks[0];
    game::SaveLoad::GetUser().Wallet.trophyCount = node.unlockRequirement;
    session.Manager().LoadLevelSelect();
    session.RunFrames(2);
    CarUnlockButton* unlock = session.Find<RaceSelect>()->MapAreas[0]->GetComponentInChildren<CarUnlockButton>();
    ASSERT_NE(unlock, nullptr);
    ASSERT_TRUE(unlock->ConfirmButton->gameObject().activeInHierarchy());
    float widest = 0.0f;
    // Longer than one beckoning: the punch, then its pause.
    for (int frame = 0; frame < 150; ++frame) {
        session.RunFrames(1);
        session.ui.Layout();
        auto card = unlock->GetComponent<engine::RectTransform>()->GetWorldCorners();
        auto button = unlock->ConfirmButton->GetComponent<engine::RectTransform>()->GetWorldCorners();
        widest = std::max(widest, button[2].x - button[0].x);
        ASSERT_GE(button[0].x, card[0].x) << "frame " << frame;
        ASSERT_LE(button[2].x, card[2].x) << "frame " << frame;
    }
    auto resting = unlock->ConfirmButton->GetComponent<engine::RectTransform>()->GetWorldCorners();
    EXPECT_GT(widest, resting[2].x - resting[0].x) << "the button beckoned";
}

// An area unlocked with the keys hands the focus to its first race, not to nothing (the next key would
// jump back to the first race of the map).
TEST_F(RaceSelectSceneTest, AnAreaUnlockedWithTheKeysFocusesItsFirstRace) {
    HubSession session;
    session.OpenHub();
    const game::MapArea& second = game::GameData::Current().mapAreas[1];
    game::SaveLoad::GetUser().Wallet.trophyCount = second.unlockRequirement;
    session.Manager().LoadLevelSelect();
    session.RunFrames(2);
    RaceSelect* hub = session.Find<RaceSelect>();
    MenuNavigator* navigator = session.Find<MenuNavigator>();
    auto press = [&session](engine::KeyCode key) { session.PressKey(key); };
    MapAreaUi* area = hub->MapAreas[1];
    press(engine::KeyCode::RightArrow);
    navigator->Focus(area->LockedArea->GetComponent<engine::Button>());
    press(engine::KeyCode::Return);
    ASSERT_TRUE(game::SaveLoad::GetUser().AreaUnlocked(second.id));
    session.RunFrames(60);
    std::vector<RaceButton*> races = area->GetComponentsInChildren<RaceButton>();
    ASSERT_FALSE(races.empty());
    engine::Button* first = races[0]->GetComponent<engine::Button>();
    EXPECT_EQ(navigator->focused(), first);
    std::vector<engine::Button*> live = navigator->Candidates();
    EXPECT_NE(std::find(live.begin(), live.end(), first), live.end());
    press(engine::KeyCode::DownArrow);
    EXPECT_TRUE(navigator->focused() != nullptr && navigator->focused()->transform().IsChildOf(area->transform()))
        << "Down from the first race stays in the area";
}

// Cups race the map's tracks: a track of a locked area is locked in the cup too, and the whole cup opens
// when every area it races is unlocked.
TEST_F(RaceSelectSceneTest, TheHeaderTitleFitsLeftOfTheTopBarButtonsForEveryCupAndTrack) {
    HubSession session;
    session.OpenHub();
    RaceSelect* hub = session.Find<RaceSelect>();
    engine::Transform* settings = hub->CupTitle->transform().Parent()->Find("Settings");
    ASSERT_NE(settings, nullptr);
    float buttonsLeft = settings->gameObject().GetComponent<engine::RectTransform>()->GetWorldCorners()[0].x;
    engine::RectTransform* title = hub->CupTitle->rectTransform();
    EXPECT_LE(title->GetWorldCorners()[2].x, buttonsLeft) << "the title's box stops short of SETTINGS";
    const std::vector<game::CupData>& cups = game::GameData::Current().cups;
    for (int cup = 0; cup < static_cast<int>(cups.size()); ++cup) {
        for (int track = -1; track < 4; ++track) {
            hub->CupTitle->text = RaceSelectUtils::BuildTitleString(cups, cup, track);
            SCOPED_TRACE(hub->CupTitle->text);
            EXPECT_LE(hub->CupTitle->preferredWidth(), title->rect().width);
        }
    }
}

TEST_F(RaceSelectSceneTest, StartOnAFreshHubRacesTheCupItShowsChosenOrSaysWhyNot) {
    HubSession session;
    session.OpenHub();
    RaceSelect* hub = session.Find<RaceSelect>();
    const game::GameData& data = game::GameData::Current();
    const game::MapArea& second = data.mapAreas[1];
    engine::Button* start = hub->StartButtonText->GetComponentInParent<engine::Button>();
    ASSERT_EQ(hub->TrackSelect->currentIndex(), -1) << "the chooser opens on the whole cup";
    // Nothing chosen by hand yet: the hint already says what the cup waits for, and START does not go silent.
    EXPECT_EQ(hub->CupHint->text, "Unlock " + second.name + " on the map to race this cup.");
    session.Tap(*start);
    session.RunFrames(2);
    EXPECT_EQ(session.Scene(), "RaceSelect");

    game::SaveLoad::GetUser().Wallet.trophyCount = second.unlockRequirement;
    hub->MapAreas[1]->TryToUnlock();
    session.Tap(*start);
    session.RunFrames(2);
    EXPECT_EQ(session.Scene(), game::GameManager::kRaceScene);
    ASSERT_NE(session.Manager().RaceDefinition(), nullptr);
    EXPECT_EQ(session.Manager().RaceDefinition()->CupName, data.cups.front().name);
}

TEST_F(RaceSelectSceneTest, ACupRacesOnlyTracksOfUnlockedAreas) {
    HubSession session;
    session.OpenHub();
    RaceSelect* hub = session.Find<RaceSelect>();
    const game::GameData& data = game::GameData::Current();
    const game::CupData& cup = data.cups.front();
    ASSERT_EQ(hub->TrackChoiceLocks.size(), 5u);
    // The first cup's last track lies in the second area, which a new profile has not unlocked.
    const game::MapArea& second = data.mapAreas[1];
    ASSERT_EQ(RaceSelectUtils::LockingArea(data, cup, 3, game::SaveLoad::GetUser()), &second);
    auto locked = [hub](int choice) {
        return hub->TrackChoiceLocks[static_cast<std::size_t>(choice + 1)]->activeSelf();
    };
    EXPECT_TRUE(locked(-1));
    EXPECT_FALSE(locked(0));
    EXPECT_TRUE(locked(3));
    engine::Button* start = hub->StartButtonText->GetComponentInParent<engine::Button>();

    hub->TrackSelect->ButtonClicked(3);
    EXPECT_EQ(hub->CupHint->text, "Unlock " + second.name + " on the map to race this track.");
    session.Tap(*start);
    session.RunFrames(2);
    EXPECT_EQ(session.Scene(), "RaceSelect") << "a locked track starts nothing";
    hub->TrackSelect->ButtonClicked(-1);
    EXPECT_EQ(hub->CupHint->text, "Unlock " + second.name + " on the map to race this cup.");
    session.Tap(*start);
    session.RunFrames(2);
    EXPECT_EQ(session.Scene(), "RaceSelect");

    // Unlocking the area on the map opens the cup at once.
    game::SaveLoad::GetUser().Wallet.trophyCount = second.unlockRequirement;
    hub->MapAreas[1]->TryToUnlock();
    EXPECT_FALSE(locked(-1));
    EXPECT_FALSE(locked(3));
    EXPECT_EQ(hub->CupHint->text, RaceSelect::kCupHint);
    session.Tap(*start);
    session.RunFrames(2);
    EXPECT_EQ(session.Scene(), game::GameManager::kRaceScene);
    ASSERT_NE(session.Manager().RaceDefinition(), nullptr);
    EXPECT_EQ(session.Manager().RaceDefinition()->CupName, cup.name);
}

TEST_F(RaceSelectSceneTest, BestFinishShowsTheBestRecordedForTheChosenTrackOrCup) {
    HubSession session;
    session.Manager();
    const game::CupData& cup = game::GameData::Current().cups.front();
    game::User& user = game::SaveLoad::GetUser();
    // As the race over and the cup's end record them: 0-based, the better finish kept.
    user.SetTrackProgress(cup.tracks[1], 0, 6, 90.0f);
    user.SetTrackProgress(cup.tracks[1], 0, 2, 95.0f);
    user.SetCupProgress(cup.name, 0, 10, 400.0f);
    session.OpenHub();
    RaceSelect* hub = session.Find<RaceSelect>();
    hub->TrackSelect->ButtonClicked(1);
    EXPECT_EQ(hub->BestFinish->text, "3rd");
    hub->TrackSelect->ButtonClicked(-1);
    EXPECT_EQ(hub->BestFinish->text, "11th");
    hub->TrackSelect->ButtonClicked(0);
    EXPECT_EQ(hub->BestFinish->text, "-");
}

// A race button shows its track's lap record; selected, it offers the race and the time trial on that track.
TEST_F(RaceSelectSceneTest, ARaceButtonShowsItsLapRecordAndStartsATimeTrial) {
    HubSession session;
    session.Manager();
    race::LapRecords::ResetShared();
    const std::string& track = game::GameData::Current().mapAreas[0].raceNodes[0].trackId;
    race::LapRecords::Shared().OfferLap(track, "ship_01", 75.5f);
    session.OpenHub();
    std::vector<RaceButton*> races = session.Find<RaceSelect>()->MapAreas[0]->GetComponentsInChildren<RaceButton>();
    ASSERT_GE(races.size(), 2u);
    EXPECT_EQ(races[0]->RecordText->text, "LAP RECORD 1:15.500");
    EXPECT_TRUE(races[0]->RecordText->gameObject().activeInHierarchy());
    EXPECT_EQ(races[1]->RecordText->text, "") << "no record yet";
    EXPECT_FALSE(races[0]->TimeTrialButton->gameObject().activeInHierarchy());

    session.Tap(*races[0]);
    EXPECT_TRUE(races[0]->TimeTrialButton->gameObject().activeInHierarchy());
    EXPECT_TRUE(races[0]->StartButton->gameObject().activeInHierarchy());
    EXPECT_FALSE(races[0]->RecordText->gameObject().activeInHierarchy()) << "the start row takes its place";
    session.Tap(*races[0]->TimeTrialButton);
    session.RunFrames(1);
    EXPECT_EQ(session.Scene(), game::GameManager::kRaceScene);
    EXPECT_EQ(session.Manager().RaceNode()->trackId, track);
    EXPECT_TRUE(race::TimeTrial::TakeRequest()) << "the race scene starts as a time trial";
    race::LapRecords::ResetShared();
}

TEST_F(RaceSelectSceneTest, TheMainMenusStartLeadsToTheHub) {
    HubSession session;
    session.Manager();
    engine::SceneManager::LoadScene("MainMenu");
    session.RunFrames(2);
    ASSERT_EQ(session.Scene(), "MainMenu");
    session.Tap(*engine::GameObject::Find("StartButton")->GetComponent<engine::Button>());
    session.RunFrames(2);
    EXPECT_EQ(session.Scene(), "RaceSelect");
}

} // namespace
} // namespace ui
