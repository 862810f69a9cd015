/*
 * Checks how the menus turn zero-based indices and finishing positions into text, and how level
 * and cup buttons report a click. The text helpers are called directly, without widgets. The
 * button tests put LevelButtons under a panel, let Init number them and hand them a callback, then
 * click one and compare its label with the index reported.
 */
#include "MenuFixture.h"

#include <engine/log/Log.h>
#include <ui/menus/LevelButton.h>
#include <ui/menus/RaceSelectUtils.h>

#include <vector>

namespace ui {
namespace {

TEST(RaceSelectUtilsTest, PositionsReadAsOrdinals) {
    struct Case {
        int position;
        const char* text;
    };
    // 11 to 13 take "th" although they end in 1 to 3, while 21 to 23 follow the last digit again.
    // Zero and below mean no finish and read "-".
    const Case cases[] = {{1, "1st"},   {2, "2nd"},     {3, "3rd"},   {4, "4th"},   {10, "10th"},
                          {11, "11th"}, {12, "12th"},   {13, "13th"}, {21, "21st"}, {22, "22nd"},
                          {23, "23rd"}, {100, "100th"}, {0, "-"},     {-1, "-"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(RaceSelectUtils::GetStringFromPosition(c.position), c.text);
    }
}

TEST(RaceSelectUtilsTest, TitleNamesTheCupInCapitalsAndTheChosenTrack) {
    std::vector<game::CupData> cups{{"Harbour Cup", {"a", "b", "c", "d"}}, {"Frontier Cup", {"e", "f", "g", "h"}}};
    EXPECT_EQ(RaceSelectUtils::BuildTitleString(cups, 0, 2), "01 | HARBOUR CUP    TRACK 03");
    // Track -1 means the whole cup, so the title has no track part.
    EXPECT_EQ(RaceSelectUtils::BuildTitleString(cups, 1, -1), "02 | FRONTIER CUP");
}

class LevelButtonTest : public testing::MenuFixture {};

TEST_F(LevelButtonTest, TrackButtonsOfALaterCupCountAcrossCups) {
    engine::GameObject* panelObject = Widget("LevelSelectPanel");
    std::vector<LevelButton*> buttons;
    for (int i = 0; i < 4; ++i) {
        engine::Button* button = ButtonWidget("Level", panelObject);
        auto* level = button->gameObject().AddComponent<LevelButton>();
        level->ButtonLabel = Label("Label", &button->gameObject());
        buttons.push_back(level);
    }
    auto* panel = panelObject->AddComponent<LevelSelectPanel>();
    std::vector<int> reported;
    // With four tracks to a cup, button 2 of cup index 3 is track 3 * 4 + 2 = 14: reported as 14,
    // labelled "15".
    panel->Init([&reported](int track) { reported.push_back(track); }, 3);

    EXPECT_EQ(buttons[2]->ButtonLabel->text, "15");
    EXPECT_EQ(buttons[0]->ButtonLabel->text, "13");
    buttons[2]->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(reported, std::vector<int>{14});
}

TEST_F(LevelButtonTest, CupButtonsAreNumberedFromOneAndLogTheirIndex) {
    engine::GameObject* panelObject = Widget("CupSelectPanel");
    std::vector<LevelButton*> buttons;
    for (int i = 0; i < 2; ++i) {
        engine::Button* button = ButtonWidget("Cup", panelObject);
        auto* level = button->gameObject().AddComponent<LevelButton>();
        level->ButtonLabel = Label("Label", &button->gameObject());
        buttons.push_back(level);
    }
    auto* panel = panelObject->AddComponent<CupSelectPanel>();
    int chosen = -1;
    // Buttons must already be children of the panel when Init runs, as it is given only the
    // callback.
    panel->Init([&chosen](int cup) { chosen = cup; });
    RunFrames(1);

    // The label counts from one while the callback and the log carry the index, so "02" goes with
    // 1.
    EXPECT_EQ(buttons[1]->ButtonLabel->text, "Cup\n02");
    engine::LogCapture log;
    buttons[1]->OnClick();
    EXPECT_EQ(chosen, 1);
    EXPECT_TRUE(log.Contains("Cup Button Clicked: 1"));
}

} // namespace
} // namespace ui
