/*
 * Checks the timed sequence of the race results panel. The fixture builds the panel by hand,
 * starts its Init routine and records the currency signals it sends with the game time of each.
 * The tests then run frames and compare which trophies are visible, what was announced and when.
 * Times are measured from the moment the fixture finished its set-up.
 */
#include "RaceTestFixture.h"

#include <engine/ui/Image.h>
#include <race/CurrencyChangedTransaction.h>
#include <race/RaceNodeResults.h>

#include <vector>

namespace race {
namespace {

using Transaction = CurrencyChangedTransaction;

class RaceNodeResultsTest : public testing::RaceTestFixture {
protected:
    // The base constructor has already cleared all signal listeners, so those added here are the
    // ones the test hears. Every field the panel needs is filled before the first frame runs.
    RaceNodeResultsTest() {
        engine::GameObject& panel = Widget("RaceNodeResults");
        results = panel.AddComponent<RaceNodeResults>();
        results->PlacingText = &Label("Placing", &panel.transform());
        engine::GameObject& holder = Widget("TrophiesHolder", &panel.transform());
        results->TrophiesHolder = holder.GetComponent<engine::RectTransform>();
        for (int i = 0; i < 5; ++i) {
            results->Trophies.push_back(Widget("Trophy", &holder.transform()).AddComponent<engine::Image>());
        }
        results->CreditsHolder = &Widget("CreditsHolder", &panel.transform());
        results->CreditsText = &Label("Credits", &results->CreditsHolder->transform());
        results->CreditsTweenPosition = &results->CreditsHolder->transform();
        results->ContinueButton = Widget("Continue", &panel.transform()).AddComponent<engine::Button>();
        engine::Signals::Get<CurrencyChangedSignal>().AddListener([this](const Transaction& transaction) {
            // The time is stored with the transaction because the tests look at the list only
            // after many frames have passed.
            announced.push_back({transaction, engine::Time::GameTime()});
        });
        engine::Signals::Get<ShowHudSignal>().AddListener([this] { ++hudShown; });
        Frames(1);
        // Taken after the set-up frame, so that frame does not count in the measured delays.
        start = engine::Time::GameTime();
    }

    // The arguments are the placing counted from 1, the trophies held before and after the race,
    // and the credits won. The part of Init before its first wait runs at once, which is why tests
    // can check the HUD signal and placing text without running a frame.
    void Run(int placing, int before, int after, int credits) {
        engine::StartRoutine(*results, results->Init(placing, before, after, credits));
    }
    bool Shown(int slot) const { return results->Trophies[static_cast<std::size_t>(slot)]->gameObject().activeSelf(); }

    struct Announcement {
        Transaction transaction;
        float time;
    };
    RaceNodeResults* results = nullptr;
    std::vector<Announcement> announced;
    int hudShown = 0;
    float start = 0.0f;
};

TEST_F(RaceNodeResultsTest, FirstWinDropsFiveTrophiesThenShowsTheCredits) {
    Run(1, 0, 5, 408);
    EXPECT_EQ(hudShown, 1);
    EXPECT_EQ(results->PlacingText->text, "1st");
    EXPECT_FALSE(results->ContinueButton->gameObject().activeSelf());
    EXPECT_FALSE(Shown(0));
    Seconds(1.4f);
    // Five trophies, each announced on its own with value 1, plus one announcement for the
    // credits.
    ASSERT_EQ(announced.size(), 6u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(announced[static_cast<std::size_t>(i)].transaction.currencyType, Transaction::CurrencyType::Trophy);
        EXPECT_EQ(announced[static_cast<std::size_t>(i)].transaction.value, 1);
        // The trophies fall due at 0.2, 0.3, 0.4, 0.5 and 0.6 s. The tolerance of 0.025 s allows
        // for waits that end on a frame boundary.
        EXPECT_NEAR(announced[static_cast<std::size_t>(i)].time - start, 0.2f + 0.1f * static_cast<float>(i), 0.025f);
        EXPECT_TRUE(Shown(i));
    }
    const Announcement& credits = announced.back();
    EXPECT_EQ(credits.transaction.currencyType, Transaction::CurrencyType::Credits);
    EXPECT_EQ(credits.transaction.value, 408);
    EXPECT_NEAR(credits.time - start, 1.3f, 0.05f);
    EXPECT_EQ(results->CreditsText->text, "408");
    EXPECT_TRUE(results->CreditsHolder->activeSelf());
    EXPECT_TRUE(results->ContinueButton->gameObject().activeSelf());
    EXPECT_NEAR(results->TrophiesHolder->anchoredPosition.y, 130.0f, 1e-3f);
    EXPECT_NEAR(results->TrophiesHolder->transform().LocalScale().x, 0.5f, 1e-3f);
}

TEST_F(RaceNodeResultsTest, OnlyTheNewTrophiesAreAnnounced) {
    Run(1, 3, 5, 180);
    EXPECT_TRUE(Shown(0));
    EXPECT_TRUE(Shown(2));
    EXPECT_FALSE(Shown(3));
    Seconds(1.5f);
    // Going from 3 to 5 trophies announces two, for slots 3 and 4, and then the credits. Slots 0
    // to 2 were visible from the start and stay silent.
    ASSERT_EQ(announced.size(), 3u);
    EXPECT_EQ(announced[0].transaction.currencyType, Transaction::CurrencyType::Trophy);
    EXPECT_EQ(announced[1].transaction.currencyType, Transaction::CurrencyType::Trophy);
    EXPECT_TRUE(Shown(4));
}

TEST_F(RaceNodeResultsTest, NoNewTrophiesReachesTheCreditsAfterPointEightSeconds) {
    Run(7, 2, 2, 90);
    EXPECT_EQ(results->PlacingText->text, "7th");
    EXPECT_TRUE(Shown(1));
    EXPECT_FALSE(Shown(2));
    Seconds(1.0f);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].transaction.currencyType, Transaction::CurrencyType::Credits);
    // With no trophies to drop the credits come at 0.8 s, against 1.3 s when five are dropped.
    EXPECT_NEAR(announced[0].time - start, 0.8f, 0.05f);
}

} // namespace
} // namespace race
