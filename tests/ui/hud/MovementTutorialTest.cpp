#include "HudFixture.h"

#include <engine/prefs/Prefs.h>
#include <game/ProductAnalyticsClient.h>
#include <ui/hud/MovementTutorial.h>
#include <ui/hud/RaceHudLayout.h>

#include <string>
#include <variant>

namespace ui {
namespace {

std::vector<std::string> FunnelSteps(const game::AnalyticsCapture& capture) {
    std::vector<std::string> steps;
    for (const game::AnalyticsEvent& event : capture.Named("TUTORIAL_FUNNEL")) {
        steps.push_back(std::get<std::string>(*event.Find("Step")));
    }
    return steps;
}

using MovementTutorialTest = testing::HudFixture;

TEST_F(MovementTutorialTest, EachLessonPausesTheRaceAndRemembersItWasSeen) {
    struct Row {
        bool weapon;
        const char* key;
        const char* started;
        const char* complete;
    };
    for (Row row : {Row{false, "RaceTutorial", "Movement Tutorial Started", "Movement Tutorial Complete"},
                    Row{true, "WeaponTutorial", "Weapon Tutorial Started", "Weapon Tutorial Complete"}}) {
        SCOPED_TRACE(row.key);
        game::AnalyticsCapture capture;
        MovementTutorial& lesson = RaceHudLayout::BuildLessonPanel(row.weapon);
        Frames(1);
        EXPECT_FALSE(lesson.gameObject().activeSelf());
        lesson.Show();
        EXPECT_TRUE(lesson.gameObject().activeSelf());
        EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
        Frames(3);
        EXPECT_FALSE(engine::Prefs::HasKey(row.key));
        lesson.ConfirmButton->onClick.Invoke();
        EXPECT_FALSE(lesson.gameObject().activeSelf());
        EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
        EXPECT_EQ(engine::Prefs::GetInt(row.key), 1);
        EXPECT_EQ(FunnelSteps(capture), (std::vector<std::string>{row.started, row.complete}));
    }
}

} // namespace
} // namespace ui
