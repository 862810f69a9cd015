/*
 * Drives the race selection screen through its public methods, button events and signals, and
 * checks what a player would see or keep: texts, panel fades, lock pictures, the selected ship,
 * saved keys, analytics and log lines. The fixture builds a small widget tree by hand, and
 * activates it only once it is wired. After that, screen, track chooser, carousel and ship bar act
 * on each other as they do in the menu, so a click on one is checked through its effect on
 * another. Game data and the player record are shared with the screen, so some tests change them
 * before opening it and others while it is open.
 */
#include "MenuFixture.h"

#include <engine/log/Log.h>
#include <engine/signals/Signals.h>
#include <game/LoadingSignal.h>
#include <game/PrefKeys.h>
#include <ui/menus/MenuSignals.h>
#include <ui/menus/RaceSelect.h>
#include <ui/menus/StatsLineUi.h>

#include <memory>
#include <vector>

namespace ui {
namespace {

class RaceSelectTest : public testing::MenuFixture {
protected:
    // The screen with the widgets its rules touch: title, ship number, best finish, start label, the two
    // panels, the track chooser, the carousel, the ship bar, the upgrade panel and the unlock notice.
    RaceSelect* OpenScreen() {
        engine::GameObject* root = Widget("RaceSelect");
        // The tree stays inactive while components are added, so none of them comes to life with a
        // null reference; activation at the end finds every field set.
        root->SetActive(false);
        auto* screen = root->AddComponent<RaceSelect>();
        screen->CupTitle = Label("Title", root);
        screen->CarNumber = Label("CarNumber", root);
        screen->BestFinish = Label("BestFinish", root);
        screen->StartButtonText = Label("StartText", root);
        screen->TrackPanel = Widget("TrackPanel", root)->AddComponent<engine::CanvasGroup>();
        screen->CarPanel = Widget("CarPanel", root)->AddComponent<engine::CanvasGroup>();
        // The screen opens in track mode, so the ship panel starts transparent and the track panel
        // keeps its own alpha.
        screen->CarPanel->alpha = 0.0f;

        engine::GameObject* chooser = Widget("TrackSelect", root);
        screen->TrackSelect = chooser->AddComponent<TrackSelect>();
        // Slot 0 is the whole cup and track n uses slot n + 1: choosing track 2 lights
        // OnStates[3]. On and Off lists must therefore have the same length.
        for (int i = 0; i < TrackSelect::kButtonCount; ++i) {
            screen->TrackSelect->OnStates.push_back(Widget("On", chooser));
            screen->TrackSelect->OffStates.push_back(Widget("Off", chooser));
        }
        engine::GameObject* carousel = Widget("Carousel", root);
        preview = carousel->AddComponent<engine::RawImage>();
        screen->TrackFadeCarousel = carousel->AddComponent<TrackFadeCarousel>();
        // The carousel test recognises a preview by comparing texture pointers, so four separate
        // objects matter and their pixels do not.
        for (int i = 0; i < 4; ++i) {
            screen->TrackFadeCarousel->renderTextures.push_back(std::make_shared<engine::Texture>(2, 2));
        }

        engine::GameObject* bar = Widget("CarSelectBar", root);
        screen->CarSelectBar = bar->AddComponent<CarSelectBar>();
        // Only this one holder is built here, yet Cars has ten entries after opening: the bar
        // makes them from the game data. The template itself is kept inactive.
        engine::GameObject* holderTemplate = Widget("CarHolder", bar);
        holderTemplate->SetActive(false);
        holderTemplate->AddComponent<engine::Image>();
        holderTemplate->AddComponent<engine::Button>();
        auto* holder = holderTemplate->AddComponent<CarHolder>();
        holder->ButtonOn = Widget("On", holderTemplate);
        holder->ButtonOff = Widget("Off", holderTemplate);
        holder->LockImage = Widget("Lock", holderTemplate);
        holder->CarImage = Widget("Ship", holderTemplate)->AddComponent<engine::Image>();
        screen->CarSelectBar->CarHolder = holder;
        screen->CarSelectBar->ItemHolder = &Widget("Items", bar)->transform();

        engine::GameObject* stats = Widget("Stats", root);
        screen->StatsUi = stats->AddComponent<StatsUi>();
        for (int i = 0; i < 4; ++i) {
            engine::GameObject* line = Widget("Line", stats);
            auto* lineUi = line->AddComponent<StatsLineUi>();
            lineUi->Label = Label("Label", line);
            lineUi->CostValue = Label("Cost", line);
            lineUi->UpgradeButton = ButtonWidget("Upgrade", line);
        }
        engine::GameObject* notice = Widget("CarUnlocked", root);
        screen->CarUnlockedUi = notice->AddComponent<CarUnlockedUi>();
        screen->CarUnlockedUi->ConfirmButton = ButtonWidget("Confirm", notice);
        // Hidden from the start, so that a test can tell that the unlock signal is what shows it.
        notice->SetActive(false);

        root->SetActive(true);
        // One frame passes before a test reads the screen, for work the components do in their
        // first frame.
        RunFrames(1);
        return screen;
    }

    // Set by OpenScreen and null before it; a second call points it at the newer screen's
    // carousel.
    engine::RawImage* preview = nullptr;
};

TEST_F(RaceSelectTest, OpeningUnlocksFreeAreasLetsTheLoadingScreenGoAndCountsTheFirstVisitOnce) {
    std::vector<bool> loading;
    engine::Signals::Get<game::LoadingSignal>().AddListener(
        [&loading](const bool& started) { loading.push_back(started); });
    engine::LogCapture log;
    game::AnalyticsCapture analytics;
    OpenScreen();
    EXPECT_EQ(loading, std::vector<bool>{false});
    EXPECT_TRUE(Player().AreaUnlocked("harbour"));
    EXPECT_FALSE(Player().AreaUnlocked("canyon"));
    EXPECT_TRUE(engine::Prefs::HasKey(game::PrefKeys::MainMenu));
    EXPECT_EQ(analytics.Named("AREA_UNLOCKED").size(), 1u);
    ASSERT_EQ(analytics.Named("TUTORIAL_FUNNEL").size(), 1u);
    EXPECT_TRUE(log.Contains("Tutorial Complete"));

    // A second screen opens with the same preferences and player. The capture covers both
    // openings, so counts that are still 1 mean this one sent neither event again.
    OpenScreen();
    EXPECT_EQ(analytics.Named("TUTORIAL_FUNNEL").size(), 1u);
    EXPECT_EQ(analytics.Named("AREA_UNLOCKED").size(), 1u);
}

TEST_F(RaceSelectTest, ASelectedShipMissingFromTheDataShowsTheFirstShip) {
    // The data holds ten ships and none has this id. The screen falls back to index 0, shown as
    // "01.", instead of failing.
    Player().SetSelectedShip("ship_99");
    RaceSelect* screen = OpenScreen();
    EXPECT_EQ(screen->CarNumber->text, "01.");
    EXPECT_EQ(screen->CupTitle->text, "Ship 1");
    // An index below the list ends at the first ship as well, and the bar must highlight that same
    // ship and not its neighbour.
    screen->ShowCar(-1, false);
    EXPECT_EQ(screen->CarNumber->text, "01.");
    ASSERT_EQ(screen->CarSelectBar->Cars.size(), 10u);
    EXPECT_TRUE(screen->CarSelectBar->Cars[0]->ButtonOn->activeSelf());
    EXPECT_FALSE(screen->CarSelectBar->Cars[1]->ButtonOn->activeSelf());
}

TEST_F(RaceSelectTest, TheChosenTrackButtonDoesNothingAgainAndStartRacesTheChoiceShown) {
    RaceSelect* screen = OpenScreen();
    // The whole cup is the choice the chooser opens with: choosing it again changes nothing, and START
    // races that cup as shown.
    screen->TrackSelect->ButtonClicked(-1);
    // The map goes from cup index to chosen track. A cup without an entry is raced whole, which
    // START logs as track -1.
    EXPECT_TRUE(screen->CupToTrackIndex.empty());
    engine::LogCapture log;
    screen->StartRace();
    EXPECT_TRUE(log.Contains("Cup Selected: 0"));
    EXPECT_TRUE(log.Contains("Track Selected: -1"));

    screen->TrackSelect->ButtonClicked(2);
    // Indices count from zero and the title from one with two digits: cup 0 becomes "01" and track
    // 2 becomes "TRACK 03".
    EXPECT_EQ(screen->CupTitle->text, "01 | HARBOUR CUP    TRACK 03");
    EXPECT_EQ(screen->BestFinish->text, "-");
    EXPECT_EQ(screen->CupToTrackIndex.at(0), 2);
    EXPECT_TRUE(screen->TrackSelect->OnStates[3]->activeSelf());
    EXPECT_FALSE(screen->TrackSelect->OnStates[0]->activeSelf());
    EXPECT_TRUE(screen->TrackSelect->OffStates[0]->activeSelf());
    // A marker text: if the repeated click refreshed the screen, the title would be written again
    // and the marker lost.
    screen->CupTitle->text = "unchanged";
    screen->TrackSelect->ButtonClicked(2);
    EXPECT_EQ(screen->CupTitle->text, "unchanged");

    // Stored after the screen opened, so the finish must be looked up when the choice changes. The
    // stored position 1 counts from zero and reads "2nd".
    Player().SetCupProgress("Harbour Cup", 0, 1, 90.0f);
    screen->TrackSelect->ButtonClicked(-1);
    EXPECT_EQ(screen->CupTitle->text, "01 | HARBOUR CUP");
    EXPECT_EQ(screen->BestFinish->text, "2nd");
}

TEST_F(RaceSelectTest, TheCarouselChangesPreviewEveryFourSecondsThroughFourPreviews) {
    RaceSelect* screen = OpenScreen();
    const auto& textures = screen->TrackFadeCarousel->renderTextures;
    std::vector<int> shown;
    // Each change happens half-way through the 1 s fade that follows the 3 s hold.
    for (int cycle = 0; cycle < 5; ++cycle) {
        // Changes fall at 3.5 s, 7.5 s, 11.5 s and so on. Starting at 3.6 s and stepping by 4 s
        // looks 0.1 s after each one, which leaves room for frame rounding.
        RunSeconds(cycle == 0 ? 3.6f : 4.0f);
        // Stays -1 if the image shows none of the four textures, which makes the comparison below
        // fail visibly.
        int index = -1;
        for (std::size_t i = 0; i < textures.size(); ++i) {
            if (preview->texture == textures[i]) {
                index = static_cast<int>(i);
            }
        }
        shown.push_back(index);
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 0, 1}));
    // The last look was at 19.6 s, inside the fade that ends at 20 s; by 20.1 s the preview is
    // opaque again.
    RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(preview->color.a, 1.0f);

    // A chosen track holds its own preview.
    screen->TrackSelect->ButtonClicked(3);
    EXPECT_EQ(preview->texture, textures[3]);
    // Two whole cycles long, so a carousel that was still running would have changed the preview.
    RunSeconds(8.0f);
    EXPECT_EQ(preview->texture, textures[3]);
    EXPECT_FLOAT_EQ(preview->color.a, 1.0f);
}

TEST_F(RaceSelectTest, ShipBrowsingStaysInsideTheListAndOnlyInShipMode) {
    RaceSelect* screen = OpenScreen();
    // The screen is still in track mode, where stepping must leave the ship alone.
    screen->AbstractIncrement();
    EXPECT_EQ(screen->carNo(), 0);

    screen->OnCarSelectActivated();
    EXPECT_EQ(screen->selectMode(), RaceSelect::SelectMode::Car);
    EXPECT_EQ(screen->StartButtonText->text, "Back");
    screen->AbstractDecrement();
    EXPECT_EQ(screen->carNo(), 0);
    // Twelve steps from index 0 would reach 12; the list ends at index 9, and stepping stops there
    // without wrapping round.
    for (int i = 0; i < 12; ++i) {
        screen->AbstractIncrement();
    }
    EXPECT_EQ(screen->carNo(), 9);
    EXPECT_EQ(screen->CarNumber->text, "10.");
    // Long enough for the cross-fade to end. The ship number is already right before it, while the
    // title is read only afterwards.
    RunSeconds(0.6f);
    EXPECT_EQ(screen->CupTitle->text, "Ship 10");
    EXPECT_FLOAT_EQ(screen->CarPanel->alpha, 1.0f);
    EXPECT_FLOAT_EQ(screen->TrackPanel->alpha, 0.0f);

    // START in ship mode is "Back"; a ship the player does not own does not become the racing ship.
    screen->StartRace();
    EXPECT_EQ(screen->selectMode(), RaceSelect::SelectMode::Track);
    EXPECT_EQ(screen->StartButtonText->text, "START");
    screen->StartRace();
    EXPECT_EQ(Player().SelectedShipId, "ship_01");
    RunSeconds(0.6f);
    EXPECT_FLOAT_EQ(screen->TrackPanel->alpha, 1.0f);
    EXPECT_FLOAT_EQ(screen->CarPanel->alpha, 0.0f);
}

TEST_F(RaceSelectTest, ALockedShipInTheBarIgnoresClicksAndAnOwnedOneIsShownAndSelected) {
    // Owned before the screen opens, so the bar must build this holder unlocked; the unlock test
    // below adds its ship afterwards.
    Player().OwnedShips.emplace_back("ship_04");
    RaceSelect* screen = OpenScreen();
    std::vector<CarHolder*>& cars = screen->CarSelectBar->Cars;
    EXPECT_TRUE(cars[1]->IsLocked());
    EXPECT_TRUE(cars[1]->LockImage->activeSelf());
    EXPECT_FALSE(cars[3]->LockImage->activeSelf());
    // The locked ship shows dimmed behind its lock, the owned one in its own colours.
    EXPECT_EQ(cars[1]->CarImage->color, CarHolder::kLockedTint);
    EXPECT_EQ(cars[3]->CarImage->color, engine::Color::White());

    cars[1]->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(screen->carNo(), 0);
    EXPECT_EQ(Player().SelectedShipId, "ship_01");
    cars[3]->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(screen->carNo(), 3);
    EXPECT_EQ(Player().SelectedShipId, "ship_04");
    EXPECT_TRUE(cars[3]->ButtonOn->activeSelf());
    EXPECT_FALSE(cars[0]->ButtonOn->activeSelf());
}

TEST_F(RaceSelectTest, AnUnlockedShipIsAnnouncedThenSelectedAndShownInShipMode) {
    RaceSelect* screen = OpenScreen();
    // Changing the record alone tells the screen nothing; the signal dispatched below makes the
    // bar drop the lock and the notice appear.
    Player().OwnedShips.emplace_back("ship_05");
    const game::CarData& ship = game::GameData::Current().cars[4];
    engine::Signals::Get<CarUnlockedSignal>().Dispatch(ship);
    EXPECT_TRUE(screen->CarUnlockedUi->gameObject().activeSelf());
    EXPECT_FALSE(screen->CarSelectBar->Cars[4]->IsLocked());
    EXPECT_EQ(screen->CarSelectBar->Cars[4]->CarImage->color, engine::Color::White());

    // Confirming does four things at once: it hides the notice, selects the ship, switches to ship
    // mode and shows index 4, numbered "05.".
    screen->CarUnlockedUi->ConfirmButton->onClick.Invoke();
    EXPECT_FALSE(screen->CarUnlockedUi->gameObject().activeSelf());
    EXPECT_EQ(Player().SelectedShipId, "ship_05");
    EXPECT_EQ(screen->selectMode(), RaceSelect::SelectMode::Car);
    EXPECT_EQ(screen->carNo(), 4);
    EXPECT_EQ(screen->CarNumber->text, "05.");
}

} // namespace
} // namespace ui
