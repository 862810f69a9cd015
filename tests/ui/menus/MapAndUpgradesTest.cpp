/*
 * Builds upgrade panels and map areas by hand from bare widgets and checks them against the small
 * game data and new profile of MenuFixture. The upgrade tests follow a click on a line's button to
 * the wallet, the currency signal and the redrawn line. The map tests follow the player's trophies
 * and unlocked areas to the cover, the race buttons and the ship-unlock button. After changing the
 * trophy count they initialise the area again before looking at it. Widgets must be wired and
 * given a frame before an area or a stats panel is initialised.
 */
#include "MenuFixture.h"

#include <engine/log/Log.h>
#include <engine/signals/Signals.h>
#include <ui/menus/CarUnlockButton.h>
#include <ui/menus/CurrencyChangedTransaction.h>
#include <ui/menus/MapAreaUi.h>
#include <ui/menus/MenuSignals.h>
#include <ui/menus/RaceButton.h>
#include <ui/menus/StatsLineUi.h>
#include <ui/menus/StatsUi.h>

#include <vector>

namespace ui {
namespace {

class UpgradePanelTest : public testing::MenuFixture {
protected:
    // Wires a line by hand with the widgets it writes to. The pips are children of their own
    // holder, so a pip's child index is the upgrade level it stands for, counted from 0.
    StatsLineUi* Line(engine::GameObject* parent) {
        engine::GameObject* object = Widget("Line", parent);
        auto* line = object->AddComponent<StatsLineUi>();
        line->Label = Label("Label", object);
        line->StatValue = Label("Value", object);
        line->CostValue = Label("Cost", object);
        line->UpgradeButton = ButtonWidget("Upgrade", object);
        engine::GameObject* pips = Widget("Pips", object);
        for (int i = 0; i < game::GameData::kMaxUpgradeLevel; ++i) {
            Widget("Pip", pips)->AddComponent<engine::Image>();
        }
        line->PipHolder = &pips->transform();
        return line;
    }
    // Fails hard on an index without a pip, so keep it below kMaxUpgradeLevel.
    static engine::Color Pip(StatsLineUi* line, int index) {
        return line->PipHolder->GetChild(index)->gameObject().GetComponent<engine::Image>()->color;
    }
};

TEST_F(UpgradePanelTest, ALineShowsThePriceOfTheNextLevelUntilMaxAndItsValueWithOneDecimal) {
    StatsLineUi* line = Line(Widget("Panel"));
    // Level 6 has bought the prices at indexes 0 to 5, so the next one is upgradeCosts[6], which
    // is 70. Pips 0 to 5 are lit and pip 6 is still off. The third argument picks the stat, here 2
    // for Boost.
    line->Init(123.456f, 6, 2, nullptr);
    EXPECT_EQ(line->Label->text, "Boost");
    EXPECT_EQ(line->CostValue->text, "70");
    EXPECT_EQ(Pip(line, 5), line->PipOn);
    EXPECT_EQ(Pip(line, 6), line->PipOff);
    // The value is read after half a second of frames, while SetStatValue below is checked at
    // once.
    RunSeconds(0.5f);
    EXPECT_EQ(line->StatValue->text, "123.5%");

    // Level 7 equals the number of prices, so there is no next price and the last pip is lit.
    line->Init(126.0f, 7, 2, nullptr);
    EXPECT_EQ(line->CostValue->text, "MAX");
    EXPECT_EQ(Pip(line, 6), line->PipOn);
    // 7.04 rounds to one decimal as 7.0: the trailing zero stays.
    line->SetStatValue(7.04f);
    EXPECT_EQ(line->StatValue->text, "7.0%");
}

TEST_F(UpgradePanelTest, AnUpgradeSpendsCreditsAnnouncesThemAndFillsThePip) {
    engine::GameObject* panel = Widget("Stats");
    std::vector<StatsLineUi*> lines;
    // The lines must exist before StatsUi gets its first frame: the test hands it no list, so it
    // has to find them under its own object. Their order of creation is the order of the stats,
    // speed first and acceleration second.
    for (int i = 0; i < 4; ++i) {
        lines.push_back(Line(panel));
    }
    auto* stats = panel->AddComponent<StatsUi>();
    RunFrames(1);
    stats->Init(*game::User::GetShip("ship_01"));
    EXPECT_EQ(lines[1]->Label->text, "Acceleration");
    EXPECT_EQ(lines[0]->CostValue->text, "10");

    // Collects each announcement, so that the size shows how often the signal fired as well as
    // what it carried.
    std::vector<CurrencyChangedTransaction> announced;
    engine::Signals::Get<CurrencyChangedSignal>().AddListener(
        [&announced](const CurrencyChangedTransaction& change) { announced.push_back(change); });
    // The wallet starts at 100 credits and the first level costs 10, which leaves 90. The signal
    // carries the change, -10, and not the new balance. The line then offers level 2 for 20.
    lines[0]->UpgradeButton->onClick.Invoke();
    EXPECT_EQ(Player().Wallet.credits, 90);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].currencyType, CurrencyChangedTransaction::CurrencyType::Credits);
    EXPECT_EQ(announced[0].value, -10);
    EXPECT_EQ(Pip(lines[0], 0), lines[0]->PipOn);
    EXPECT_EQ(lines[0]->CostValue->text, "20");
    RunSeconds(0.5f);
    // The fixture gives ship_01 a base of 101, so one level has added 3.
    EXPECT_EQ(lines[0]->StatValue->text, "104.0%");

    // Refused upgrades change and announce nothing.
    Player().Wallet.credits = 5;
    // The next level costs 20 and the wallet holds 5. The count of announcements staying at 1
    // shows that a refusal sends no signal, not even one with a value of 0.
    lines[0]->UpgradeButton->onClick.Invoke();
    EXPECT_EQ(announced.size(), 1u);
    EXPECT_EQ(Player().Wallet.credits, 5);

    // A stat at MAX has nothing left to buy: its button is off, the others stay on.
    game::Ship maxedSpeed = *game::User::GetShip("ship_01");
    // The prices have indexes 0 to 6, so level 7 is the first without one. The level is set on a
    // copy, which leaves the player's own ship at level 1.
    maxedSpeed.speedUpgradeLevel = static_cast<int>(game::GameData::Current().upgradeCosts.size());
    stats->Init(maxedSpeed);
    EXPECT_EQ(lines[0]->CostValue->text, "MAX");
    EXPECT_FALSE(lines[0]->UpgradeButton->interactable);
    EXPECT_TRUE(lines[1]->UpgradeButton->interactable);

    // The third car is ship_03, which the new profile does not own, so its stats can be looked at
    // but not upgraded.
    stats->InitNotOwned(game::GameData::Current().cars[2]);
    EXPECT_FALSE(lines[0]->UpgradeButton->interactable);
    // With 1000 credits the price cannot be the reason for a refusal. Calling the handler directly
    // goes round the disabled button, so the handler itself has to check ownership.
    Player().Wallet.credits = 1000;
    stats->OnUpgradeClicked(0);
    EXPECT_EQ(Player().Wallet.credits, 1000);
}

class MapAreaTest : public testing::MenuFixture {
protected:
    // An area panel with `raceButtons` race buttons (five trophy slots each) and one ship-unlock button.
    MapAreaUi* Area(int raceButtons) {
        engine::GameObject* panel = Widget("Area");
        auto* area = panel->AddComponent<MapAreaUi>();
        engine::GameObject* content = Widget("Content", panel);
        // The content's group carries the fade: its alpha is 0 while the area is locked and 1 once
        // it is open.
        area->SectorContent = content->AddComponent<engine::CanvasGroup>();
        engine::GameObject* cover = Widget("Locked", panel);
        cover->AddComponent<engine::Image>();
        // The button sits on the same object as the group stored in LockedArea, which is how the
        // tests reach it to tap the cover.
        cover->AddComponent<engine::Button>();
        area->LockedArea = cover->AddComponent<engine::CanvasGroup>();
        area->SectorName = Label("Name", cover);
        area->TrophyRequirement = Label("Requirement", cover);
        area->LockImage = Widget("Lock", cover)->AddComponent<engine::Image>();
        for (int i = 0; i < raceButtons; ++i) {
            engine::Button* buttonWidget = ButtonWidget("Race", content);
            // RaceButton shares its object with the engine button, so invoking that button's
            // onClick must end up in RaceButton.
            auto* button = buttonWidget->gameObject().AddComponent<RaceButton>();
            button->StartButton = ButtonWidget("Start", &buttonWidget->gameObject());
            button->TrackPreview = Widget("Thumbnail", &buttonWidget->gameObject())->AddComponent<engine::Image>();
            button->RotatingPreview = Widget("Preview", &buttonWidget->gameObject());
            for (int t = 0; t < 5; ++t) {
                button->Trophies.push_back(
                    Widget("Trophy", &buttonWidget->gameObject())->AddComponent<engine::Image>());
            }
            // Keeps the order of creation, which is also the order in which the area matches
            // buttons to race nodes. A second call in one test would append to the same list.
            buttons.push_back(button);
        }
        // Lies under the content like the race buttons, so initialising the area reaches it too.
        engine::GameObject* unlockObject = Widget("Unlock", content);
        unlock = unlockObject->AddComponent<CarUnlockButton>();
        unlock->TrophyRequirement = Label("Requirement", unlockObject);
        unlock->LockImage = Widget("Lock", unlockObject)->AddComponent<engine::Image>();
        unlock->ConfirmButton = ButtonWidget("Confirm", unlockObject);
        // Gives the new components a frame before a test calls Init on the area.
        RunFrames(1);
        return area;
    }

    std::vector<RaceButton*> buttons;
    // Null until Area has run.
    CarUnlockButton* unlock = nullptr;
};

TEST_F(MapAreaTest, RaceButtonsShowTheTrophiesWonAndOnlyOneIsSelectedAtATime) {
    // Harbour asks for 0 trophies, yet it still has to be unlocked in the profile before its
    // content shows.
    Player().UnlockArea("harbour");
    // Three trophies light slots 0 to 2, so slot 3 is the first open one. The second race has
    // none, so its slot 0 is open already.
    Player().GetAreaProgress("harbour")->GetTrackProgress("loop").Trophies = 3;
    MapAreaUi* area = Area(2);
    area->Init(game::GameData::Current().mapAreas[0]);
    EXPECT_FLOAT_EQ(area->SectorContent->alpha, 1.0f);
    EXPECT_FALSE(area->LockedArea->gameObject().activeSelf());
    EXPECT_EQ(buttons[0]->Id, "harbour_0");
    EXPECT_EQ(buttons[1]->Id, "harbour_1");
    EXPECT_EQ(buttons[0]->Trophies[2]->color, RaceButton::kTrophyWon);
    EXPECT_EQ(buttons[0]->Trophies[3]->color, RaceButton::kTrophyOpen);
    EXPECT_EQ(buttons[1]->Trophies[0]->color, RaceButton::kTrophyOpen);
    EXPECT_FALSE(buttons[0]->StartButton->gameObject().activeSelf());

    // Each entry joins the button's id and its track, so one comparison at the end covers the
    // number, order and content of the signals.
    std::vector<std::string> selected;
    engine::Signals::Get<RaceButtonSelectedSignal>().AddListener(
        [&selected](const RaceButtonInfo& info) { selected.push_back(info.Id + ":" + info.RaceNodeInfo.trackId); });
    buttons[0]->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_TRUE(buttons[0]->IsSelected());
    EXPECT_TRUE(buttons[0]->StartButton->gameObject().activeSelf());
    EXPECT_TRUE(buttons[0]->RotatingPreview->activeSelf());
    EXPECT_FALSE(buttons[0]->TrackPreview->gameObject().activeSelf());
    // Selecting the second button must also put the first one back: its start button goes and its
    // still picture returns.
    buttons[1]->OnClick();
    EXPECT_FALSE(buttons[0]->IsSelected());
    EXPECT_FALSE(buttons[0]->StartButton->gameObject().activeSelf());
    EXPECT_TRUE(buttons[0]->TrackPreview->gameObject().activeSelf());
    EXPECT_TRUE(buttons[1]->IsSelected());
    EXPECT_EQ(selected, (std::vector<std::string>{"harbour_0:loop", "harbour_1:sprint"}));
}

TEST_F(MapAreaTest, MoreRaceButtonsThanRaceNodesIsReportedAndTheSpareButtonHidden) {
    Player().UnlockArea("harbour");
    MapAreaUi* area = Area(3);
    // Starts after the panel is built, so the single error counted comes from Init. Three buttons
    // meet two race nodes, and the third button has nothing to show.
    engine::LogCapture log;
    area->Init(game::GameData::Current().mapAreas[0]);
    EXPECT_EQ(log.Count(engine::Log::Level::Error, "Data and UI don't match for Race Nodes"), 1);
    EXPECT_EQ(buttons[1]->Id, "harbour_1");
    EXPECT_FALSE(buttons[2]->gameObject().activeSelf());
}

TEST_F(MapAreaTest, ALockedAreaUnlocksOnATapOnceTheTrophiesSuffice) {
    MapAreaUi* area = Area(1);
    area->Init(game::GameData::Current().mapAreas[1]);
    EXPECT_EQ(area->SectorName->text, "Canyon");
    EXPECT_EQ(area->TrophyRequirement->text, "0/10");
    EXPECT_FLOAT_EQ(area->SectorContent->alpha, 0.0f);
    EXPECT_TRUE(area->LockImage->gameObject().activeSelf());

    // The player has 0 of the 10 trophies, so the tap must leave the area locked.
    area->LockedArea->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_FALSE(Player().AreaUnlocked("canyon"));

    Player().Wallet.trophyCount = 10;
    // Reads the new trophy count: the requirement turns green and the lock goes, but the area
    // stays covered until it is tapped.
    area->Init(game::GameData::Current().mapAreas[1]);
    EXPECT_EQ(area->TrophyRequirement->color, engine::Color(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_FALSE(area->LockImage->gameObject().activeSelf());
    area->LockedArea->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_TRUE(Player().AreaUnlocked("canyon"));
    EXPECT_EQ(buttons[0]->Id, "canyon_0");
    // 48 frames, enough for the cover to give way to the content. The unlocking itself and the
    // button ids are checked before this wait.
    RunSeconds(0.8f);
    EXPECT_FLOAT_EQ(area->SectorContent->alpha, 1.0f);
    EXPECT_FALSE(area->LockedArea->gameObject().activeSelf());
}

TEST_F(MapAreaTest, AShipUnlockButtonOffersTheShipOnceTheTrophiesSuffice) {
    Player().UnlockArea("harbour");
    MapAreaUi* area = Area(2);
    area->Init(game::GameData::Current().mapAreas[0]);
    EXPECT_EQ(unlock->TrophyRequirement->text, "0/5");
    EXPECT_TRUE(unlock->LockImage->gameObject().activeSelf());
    EXPECT_FALSE(unlock->ConfirmButton->gameObject().activeSelf());

    std::vector<std::string> unlocked;
    engine::Signals::Get<CarUnlockedSignal>().AddListener(
        [&unlocked](const game::CarData& car) { unlocked.push_back(car.car_id); });
    // The confirm button is hidden, so the handler is called directly to show that it checks the
    // trophies itself.
    unlock->OnUnlockClicked();
    EXPECT_TRUE(unlocked.empty());

    Player().Wallet.trophyCount = 5;
    // Refreshes the ship-unlock button as well as the race buttons, without another full Init.
    area->InitRaceButtons();
    EXPECT_EQ(unlock->TrophyRequirement->color, engine::Color(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_TRUE(unlock->ConfirmButton->gameObject().activeSelf());
    // A successful unlock gives the player the ship, hides the button and announces the car once.
    unlock->ConfirmButton->onClick.Invoke();
    EXPECT_TRUE(game::User::CarIdOwned("ship_02"));
    EXPECT_FALSE(unlock->gameObject().activeSelf());
    // GameManager reads the shipped game data on first use; the ship id is in both.
    EXPECT_EQ(unlocked, std::vector<std::string>{"ship_02"});
}

} // namespace
} // namespace ui
