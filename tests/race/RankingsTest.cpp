/*
 * Checks the ranking table and the results screen that pages through it. The fixture builds a row
 * template and lets one frame pass, after which the table owns 50 rows turned edge-on. Init then
 * takes the entries, and the tests advance the clock to watch the rows flip in, or wait until all
 * have settled before reading their text and colour. The last test drives the results screen by
 * its button handlers.
 */
#include "RaceTestFixture.h"

#include <engine/ui/Image.h>
#include <race/RaceComponents.h>
#include <race/Rankings.h>
#include <race/Results.h>

#include <fmt/format.h>

namespace race {
namespace {

class RankingsTest : public testing::RaceTestFixture {
protected:
    RankingsTest() {
        // Must come before the table copies its rows; otherwise the copies would lack the label
        // references set on the template below.
        RegisterRows();
        engine::GameObject* row = engine::GameObject::CreateTemplate("Row");
        row->AddComponent<engine::RectTransform>();
        row->AddComponent<engine::Image>();
        auto* entry = row->AddComponent<RankingEntry>();
        entry->Placing = &Label("Placing", &row->transform());
        entry->Name = &Label("Name", &row->transform());
        entry->Info = &Label("Info", &row->transform());
        engine::GameObject& table = Widget("Rankings");
        rankings = table.AddComponent<Rankings>();
        rankings->rowTemplate = row;
        // The template is assigned only after the table component exists, so the rows are built
        // during this frame. Tests rely on finding them as soon as the constructor is done.
        Frames(1);
    }
    // Rows are copied from their template, which needs the components' designer fields.
    static void RegisterRows() { RegisterRaceResultComponents(); }

    // The fourth entry, index 3, is the player. Placings start at "01", so entry i is shown as i +
    // 1.
    static std::vector<RankingEntryDefinition> Entries(int count) {
        std::vector<RankingEntryDefinition> data;
        for (int i = 0; i < count; ++i) {
            data.emplace_back(fmt::format("{0:02}", i + 1), fmt::format("Driver {0}", i + 1), "0.000", i == 3);
        }
        return data;
    }
    // A row turned by 90 degrees about x is seen edge-on; near 0 it faces the viewer and its flip
    // is over.
    static bool Flat(const RankingEntry& row) { return row.transform().LocalEulerAngles().x < 0.01f; }

    Rankings* rankings = nullptr;
};

TEST_F(RankingsTest, FiftyRowsStartEdgeOnAndFlipInOneAfterAnother) {
    ASSERT_EQ(rankings->RankingEntries.size(), 50u);
    EXPECT_NEAR(rankings->RankingEntries[0]->transform().LocalEulerAngles().x, 90.0f, 0.1f);
    // Ten entries more than there are rows, so the surplus has to be dropped without harm.
    rankings->Init(Entries(60));
    Seconds(0.15f);
    EXPECT_TRUE(Flat(*rankings->RankingEntries[0])) << "a row flips in 0.1 s";
    EXPECT_FALSE(Flat(*rankings->RankingEntries[10]));
    // The clock is now at 0.35 s, halfway through a flip that starts at 0.3 s and lasts 0.1 s. The
    // next step, to 0.45 s, is past its end.
    Seconds(0.2f);
    // Rows from the 16th on all start at 0.3 s.
    EXPECT_FALSE(Flat(*rankings->RankingEntries[15]));
    EXPECT_FALSE(Flat(*rankings->RankingEntries[49]));
    Seconds(0.1f);
    EXPECT_TRUE(Flat(*rankings->RankingEntries[15]));
    EXPECT_TRUE(Flat(*rankings->RankingEntries[49]));
    EXPECT_EQ(rankings->RankingEntries[49]->Name->text, "Driver 50");
}

TEST_F(RankingsTest, PlayerRowIsNamedPlayerOneOnItsOwnColour) {
    rankings->Init(Entries(5));
    Seconds(0.5f);
    const RankingEntry& player = *rankings->RankingEntries[3];
    // The entry itself says "Driver 4"; the table replaces the name for the player's row.
    EXPECT_EQ(player.Name->text, "Player One");
    EXPECT_EQ(player.Placing->text, "04");
    EXPECT_EQ(player.GetComponent<engine::Image>()->color, player._PlayerColor);
    EXPECT_EQ(rankings->RankingEntries[2]->GetComponent<engine::Image>()->color, player._AIColor);
    EXPECT_EQ(rankings->RankingEntries[5]->Name->text, "") << "rows without data are left alone";
}

// A cup field is 100 ships: a player placed below the 50th row takes the last row with their own place.
TEST_F(RankingsTest, APlayerBelowTheLastRowTakesItsPlace) {
    std::vector<RankingEntryDefinition> field = Entries(100);
    // Entries marks index 3 as the player, so the mark must be moved for the field to hold just
    // one.
    field[3].IsPlayer = false;
    field[72].IsPlayer = true;
    rankings->Init(field);
    Seconds(0.5f);
    const RankingEntry& last = *rankings->RankingEntries[49];
    // Index 72 is 73rd place. Only the last row is given up for it: the row above still shows 49,
    // and 50th place is not shown.
    EXPECT_EQ(last.Placing->text, "73");
    EXPECT_EQ(last.Name->text, "Player One");
    EXPECT_EQ(rankings->RankingEntries[48]->Placing->text, "49");
    // A player among the first fifty leaves the rows in order.
    rankings->Init(Entries(100));
    Seconds(0.5f);
    EXPECT_EQ(rankings->RankingEntries[49]->Placing->text, "50");
    EXPECT_EQ(rankings->RankingEntries[3]->Name->text, "Player One");
}

TEST_F(RankingsTest, CupResultsPageForwardAndBack) {
    engine::GameObject& screen = Widget("Results");
    auto* results = screen.AddComponent<Results>();
    results->RaceTitle = &Label("Title", &screen.transform());
    results->RaceNumber = &Label("Number", &screen.transform());
    results->rankings = rankings;
    // The race number is passed from zero, so 1 is shown as "Race 02".
    results->Init(Entries(3), Entries(4), 1, "Harbour Cup");
    EXPECT_EQ(results->RaceTitle->text, "Harbour Cup");
    EXPECT_EQ(results->RaceNumber->text, "Race 02");
    EXPECT_EQ(results->screenIndex(), 0);
    // Going back on the first page must leave the index at 0 and not take it below.
    results->OnBackClicked();
    EXPECT_EQ(results->screenIndex(), 0);
    results->OnNextClicked();
    EXPECT_EQ(results->screenIndex(), 1);
    results->OnBackClicked();
    EXPECT_EQ(results->screenIndex(), 0);
}

} // namespace
} // namespace race
