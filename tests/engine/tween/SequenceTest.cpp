#include "TweenTestFixture.h"

namespace engine {
namespace {

using SequenceTest = TweenTest;

TEST_F(SequenceTest, AppendJoinInsertIntervalAndCallbacksKeepTheirTimes) {
    float a = -1.0f;
    float b = -1.0f;
    float c = -1.0f;
    float d = -1.0f;
    auto linear = [](float& value, float seconds) {
        return Tweens::Value(0.0f, 1.0f, seconds, [&value](float v) { value = v; }).SetEase(Ease::Linear);
    };
    Sequence sequence = Tweens::NewSequence();
    sequence.Append(linear(a, 0.5f))
        .AppendInterval(0.25f)
        .Append(linear(b, 0.25f))
        .Join(linear(c, 0.5f))
        .AppendCallback(Record("appended callback"))
        .Insert(0.25f, linear(d, 0.25f))
        .InsertCallback(0.5f, Record("inserted callback"));
    sequence.OnComplete(Record("sequence complete"));
    EXPECT_FLOAT_EQ(sequence.Duration(), 1.25f);
    EXPECT_EQ(Tweens::ActiveCount(), 1); // the tweens inside play through the sequence only

    struct Expected {
        float a, b, c, d;
    };
    const Expected timeline[] = {
        {0.25f, -1.0f, -1.0f, -1.0f}, // 0.125 s
        {0.5f, -1.0f, -1.0f, 0.0f},   // 0.25 s: d starts
        {0.75f, -1.0f, -1.0f, 0.5f},  // 0.375 s
        {1.0f, -1.0f, -1.0f, 1.0f},   // 0.5 s: a and d end, the interval begins
        {1.0f, -1.0f, -1.0f, 1.0f},   // 0.625 s
        {1.0f, 0.0f, 0.0f, 1.0f},     // 0.75 s: b and c start together
        {1.0f, 0.5f, 0.25f, 1.0f},    // 0.875 s
        {1.0f, 1.0f, 0.5f, 1.0f},     // 1.0 s
        {1.0f, 1.0f, 0.75f, 1.0f},    // 1.125 s
        {1.0f, 1.0f, 1.0f, 1.0f},     // 1.25 s: the end
    };
    for (const Expected& row : timeline) {
        Frames(1, 0.125f);
        SCOPED_TRACE(testing::Message() << "at " << Time::GameTime() << " s");
        EXPECT_FLOAT_EQ(a, row.a);
        EXPECT_FLOAT_EQ(b, row.b);
        EXPECT_FLOAT_EQ(c, row.c);
        EXPECT_FLOAT_EQ(d, row.d);
        if (Time::FrameCount() == 3) {
            EXPECT_TRUE(journal.empty());
        }
        if (Time::FrameCount() == 4) {
            EXPECT_EQ(journal, (std::vector<std::string>{"inserted callback"}));
        }
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"inserted callback", "appended callback", "sequence complete"}));
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, LaterTweensStartFromWhereEarlierOnesLeftTheTarget) {
    Transform& token = GameObject::Create("token")->transform();
    Sequence flight = Tweens::NewSequence();
    flight.Append(Tweens::LocalMove(token, {10.0f, 0.0f, 0.0f}, 0.5f).SetEase(Ease::Linear))
        .Append(Tweens::LocalMove(token, {10.0f, 10.0f, 0.0f}, 0.5f).SetEase(Ease::Linear));
    Frames(3);
    EXPECT_FLOAT_EQ(token.LocalPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(token.LocalPosition().y, 5.0f);
    // One long frame runs through the rest in order.
    Frames(1, 0.3f);
    EXPECT_FLOAT_EQ(token.LocalPosition().y, 10.0f);
    EXPECT_FALSE(flight.IsActive());
}

TEST_F(SequenceTest, SequenceEaseShapesItsWholeTimeline) {
    float value = 0.0f;
    Sequence sequence = Tweens::NewSequence();
    sequence.Append(Tweens::Value(0.0f, 1.0f, 1.0f, [&](float v) { value = v; }).SetEase(Ease::Linear))
        .SetEase(Ease::InOutQuad);
    Frames(1);
    EXPECT_FLOAT_EQ(value, 0.125f);
    Frames(2);
    EXPECT_FLOAT_EQ(value, 0.875f);
}

TEST_F(SequenceTest, LoopingSequencesReplayTheirTimeline) {
    // The unlock button's attention loop: a punch, then a pause, over and over.
    Transform& button = GameObject::Create("confirm")->transform();
    int punches = 0;
    Sequence attention = Tweens::NewSequence();
    attention.Append(Tweens::PunchScale(button, 0.15f, 0.5f, 2, 1.0f).OnStart([&] { ++punches; }))
        .AppendInterval(0.5f)
        .AppendCallback(Record("round"))
        .SetLoops(-1);
    Frames(1);
    EXPECT_NEAR(button.LocalScale().x, 1.15f, 1e-5f);
    Frames(3);
    EXPECT_NEAR(button.LocalScale().x, 1.0f, 1e-5f);
    Frames(1); // second round: the punch plays again
    EXPECT_NEAR(button.LocalScale().x, 1.15f, 1e-5f);
    Frames(7);
    EXPECT_EQ(journal, (std::vector<std::string>{"round", "round", "round"}));
    EXPECT_EQ(punches, 1); // a tween starts once; later rounds rewind and replay it
    EXPECT_EQ(attention.CompletedLoops(), 3);

    Destroy(&button.gameObject());
    Frames(1);
    // The sequence lives on, but its punch ended with the button.
    EXPECT_TRUE(attention.IsActive());
    Frames(4);
    EXPECT_EQ(journal.size(), 4u);
    attention.Kill();

    float x = 0.0f;
    int completions = 0;
    Sequence yoyo = Tweens::NewSequence();
    yoyo.Append(Tweens::Value(0.0f, 1.0f, 0.5f, [&](float v) { x = v; }).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete([&] { ++completions; });
    Frames(2);
    EXPECT_FLOAT_EQ(x, 1.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(x, 0.5f);
    Frames(1);
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(SequenceTest, TweensWhoseTargetDiesAreSkippedAndTheSequenceFinishes) {
    // The currency bar's tokens: scatter, fly and shrink, then the count; a token may be gone early.
    GameObject* token = GameObject::Create("token");
    float count = 0.0f;
    Sequence sequence = Tweens::NewSequence();
    sequence.Append(Tweens::LocalMove(token->transform(), {20.0f, 0.0f, 0.0f}, 0.25f))
        .AppendInterval(0.25f)
        .Join(Tweens::LocalMove(token->transform(), {0.0f, 50.0f, 0.0f}, 0.5f).SetEase(Ease::InOutQuad))
        .Join(Tweens::Scale(token->transform(), 0.3f, 0.5f))
        .Append(Tweens::Value(10.0f, 11.0f, 0.25f, [&](float v) { count = v; }).SetEase(Ease::Linear))
        .OnComplete(Record("complete"));
    EXPECT_FLOAT_EQ(sequence.Duration(), 1.0f);
    Frames(2);
    Destroy(token);
    Frames(4);
    EXPECT_FLOAT_EQ(count, 11.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"complete"}));

    // A sequence given a target ends with it, like the attention loop of a destroyed button.
    GameObject* button = GameObject::Create("button");
    Sequence attention = Tweens::NewSequence();
    attention.Append(Tweens::PunchScale(button->transform(), 0.1f, 0.25f)).AppendInterval(1.0f).SetLoops(-1);
    attention.SetTarget(*button).OnKill(Record("kill"));
    Frames(2);
    Destroy(button);
    Frames(2);
    EXPECT_FALSE(attention.IsActive());
    EXPECT_EQ(journal, (std::vector<std::string>{"complete"}));
}

TEST_F(SequenceTest, NestedSequencesAndLockedTimelines) {
    float inner = 0.0f;
    float after = -1.0f;
    Sequence child = Tweens::NewSequence();
    child.AppendInterval(0.25f).Append(
        Tweens::Value(0.0f, 1.0f, 0.25f, [&](float v) { inner = v; }).SetEase(Ease::Linear));
    Sequence parent = Tweens::NewSequence();
    parent.Append(child).Append(Tweens::Value(0.0f, 1.0f, 0.5f, [&](float v) { after = v; }).SetEase(Ease::Linear));
    EXPECT_FLOAT_EQ(parent.Duration(), 1.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(inner, 1.0f);
    EXPECT_FLOAT_EQ(after, 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(after, 0.5f);

    // A playing sequence takes nothing more, and a tween plays in one place only.
    LogCapture capture;
    Tween late = Tweens::Value(0.0f, 1.0f, 1.0f, [](float) {});
    parent.Append(late);
    EXPECT_EQ(capture.Count(Log::Level::Warning, "already playing"), 1);
    Sequence other = Tweens::NewSequence();
    other.Append(late);
    Sequence third = Tweens::NewSequence();
    third.Append(late);
    EXPECT_EQ(capture.Count(Log::Level::Warning, "plays elsewhere"), 1);
    EXPECT_FLOAT_EQ(third.Duration(), 0.0f);
}

} // namespace
} // namespace engine
