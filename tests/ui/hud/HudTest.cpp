/*
 * Builds the currency bar on a new profile, announces wallet changes through a signal and steps
 * frames to watch the result. An announcement changes the cached count at once and adds tokens as
 * extra children of the bar, while the visible text follows only as the tokens fly. The tests
 * therefore check the same change at several moments of about one second of animation.
 */
#include "HudFixture.h"

#include <game/SaveLoad.h>
#include <ui/hud/Hud.h>
#include <ui/hud/RaceHudLayout.h>

namespace ui {
namespace {

using Transaction = race::CurrencyChangedTransaction;

class HudTest : public testing::HudFixture {
protected:
    // The wallet must be filled before the bar is built and its first frames run. The tests count
    // from 7 trophies and from the 100 credits of a new profile.
    HudTest() {
        game::SaveLoad::GetUser() = game::User::NewProfile();
        game::SaveLoad::GetUser().Wallet.trophyCount = 7;
        hud = &RaceHudLayout::BuildCurrencyBar(nullptr, false);
        Frames(2);
    }
    ~HudTest() override { game::SaveLoad::GetUser() = game::User(); }

    // Whatever the bar holds beyond its fixed children counts as a token, so the first token is
    // the child at index kFixedChildren.
    int Tokens() const { return static_cast<int>(hud->transform().ChildCount()) - kFixedChildren; }
    static void Announce(Transaction::CurrencyType type, int value, engine::Vector3 point = {300.0f, 200.0f, 0.0f}) {
        engine::Signals::Get<race::CurrencyChangedSignal>().Dispatch(Transaction{type, value, point});
    }

    // Icons and counts of the bar.
    static constexpr int kFixedChildren = 4;
    Hud* hud = nullptr;
};

TEST_F(HudTest, ShowsTheWalletAfterTheFirstFrame) {
    EXPECT_EQ(hud->TrophyCount->text, "7");
    EXPECT_EQ(hud->CreditCount->text, "100");
    EXPECT_EQ(hud->trophyCount(), 7);
}

TEST_F(HudTest, OneCreditFliesAsOneTokenStraightToThePoint) {
    Announce(Transaction::CurrencyType::Credits, 1);
    EXPECT_EQ(Tokens(), 1);
    EXPECT_EQ(hud->creditCount(), 101) << "the cached count moves at once";
    // Early in the flight the single token sits on the announced point itself, with no sideways
    // scatter. By 1.1 seconds in total it has to be gone.
    Seconds(0.3f);
    engine::Vector3 scattered = hud->transform().GetChild(kFixedChildren)->Position();
    EXPECT_NEAR(scattered.x, 300.0f, 0.5f);
    EXPECT_NEAR(scattered.y, 200.0f, 0.5f);
    Seconds(0.8f);
    EXPECT_EQ(Tokens(), 0) << "tokens are gone once the sequence ends";
    EXPECT_EQ(hud->CreditCount->text, "101");
}

TEST_F(HudTest, LargeGainsAreCappedAtFifteenTokensAndCountUp) {
    Announce(Transaction::CurrencyType::Credits, 40);
    EXPECT_EQ(Tokens(), 15);
    // At 0.5 seconds the text still reads 100, and at 1.2 seconds it reads 100 + 40 = 140.
    Seconds(0.5f);
    EXPECT_EQ(hud->CreditCount->text, "100") << "the count waits for the tokens";
    Seconds(0.7f);
    EXPECT_EQ(hud->CreditCount->text, "140");
    EXPECT_EQ(Tokens(), 0);
}

TEST_F(HudTest, SpendingFliesFromTheIconAndCountsDown) {
    // The cap applies to the size of the change, so -30 also gives 15 tokens, and the text ends at
    // 100 - 30 = 70.
    Announce(Transaction::CurrencyType::Credits, -30);
    EXPECT_EQ(Tokens(), 15);
    engine::Vector3 icon = hud->CreditsImage->transform().Position();
    engine::Vector3 first = hud->transform().GetChild(kFixedChildren)->Position();
    EXPECT_NEAR(first.x, icon.x, 0.5f);
    EXPECT_NEAR(first.y, icon.y, 0.5f);
    Seconds(1.2f);
    EXPECT_EQ(hud->CreditCount->text, "70");
}

TEST_F(HudTest, TrophiesTickTheTrophyCount) {
    Announce(Transaction::CurrencyType::Trophy, 1);
    Seconds(1.2f);
    EXPECT_EQ(hud->TrophyCount->text, "8");
    EXPECT_EQ(hud->CreditCount->text, "100");
}

TEST_F(HudTest, HiddenBarShowsWhenTheResultsAskForIt) {
    Hud& hidden = RaceHudLayout::BuildCurrencyBar(nullptr, true);
    Frames(2);
    EXPECT_FALSE(hidden.gameObject().activeSelf());
    // No frame runs between the signal and the check, so the bar has to become active during the
    // dispatch, even though it is inactive while listening.
    engine::Signals::Get<race::ShowHudSignal>().Dispatch();
    EXPECT_TRUE(hidden.gameObject().activeSelf());
}

} // namespace
} // namespace ui
