/*
 * Plays tweens through hand-stepped frames and checks the values they write, the order of their
 * callbacks and the ways they end. Each frame an eased value between start and end goes to a
 * setter or a transform, and delays, loops, relative targets and the choice of clock change that
 * path. Frames steps a quarter of a second at a time unless given another length, so most
 * durations land on simple fractions after whole frames. Callbacks made by Record write names into
 * a journal that is compared as a sequence.
 */
#include "TweenTestFixture.h"

#include <engine/log/Log.h>
#include <engine/math/Quaternion.h>

#include <cmath>

namespace engine {
namespace {

// Tweens::Fade works on this plain component through its alpha() and SetAlpha() members, so their
// names and signatures must stay as they are.
struct Fader : Component {
    float alphaValue = 1.0f;
    float alpha() const { return alphaValue; }
    void SetAlpha(float value) { alphaValue = value; }
};

// Compares each component within 1e-4, since rotated axes and scaled differences seldom round to
// exact values.
void ExpectVector(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(TweenTest, ValueTweenPlaysFromTheNextFrameAndEndsExactly) {
    std::vector<float> values;
    Tween tween = Tweens::Value(0.0f, 10.0f, 1.0f, [&](float v) { values.push_back(v); })
                      .SetEase(Ease::Linear)
                      .OnComplete(Record("complete"));
    // One frame more than the 1 s tween needs, so a write after the end would show up as a fifth
    // value. The list also shows that making the tween writes nothing by itself.
    Frames(5);
    EXPECT_EQ(values, (std::vector<float>{2.5f, 5.0f, 7.5f, 10.0f}));
    EXPECT_EQ(journal, (std::vector<std::string>{"complete"}));
    EXPECT_FALSE(tween.IsActive());
    EXPECT_TRUE(tween.IsComplete());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    tween.Kill(); // a finished tween's handle stays safe

    // Made during a frame: that frame's time does not count.
    auto* maker = GameObject::Create("maker")->AddComponent<Fader>();
    values.clear();
    Tweens::Value(0.0f, 1.0f, 0.5f, [&](float v) { values.push_back(v); }).SetEase(Ease::Linear);
    (void)maker;
    Frames(2);
    EXPECT_EQ(values, (std::vector<float>{0.5f, 1.0f}));
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    float value = 0.0f;
    Tweens::Value(0.0f, 1.0f, 1.0f, [&](float v) { value = v; });
    Frames(2);
    // At half time OutQuad gives 1 - (1 - 0.5)² = 0.75, where a linear tween would give 0.5.
    EXPECT_FLOAT_EQ(value, 0.75f);
}

TEST_F(TweenTest, CallbacksComeInOrderAndStartValueIsTakenAfterTheDelay) {
    float x = 0.0f;
    Tweens::To([&] { return x; }, [&](float v) { x = v; }, 10.0f, 0.5f)
        .SetEase(Ease::Linear)
        .SetDelay(0.25f)
        .SetLoops(2)
        .OnStart(Record("start"))
        .OnUpdate(Record("update"))
        .OnStepComplete(Record("step"))
        .OnComplete(Record("complete"))
        .OnKill(Record("kill"));
    x = 4.0f; // changed during the delay: the tween starts from here
    Frames(2);
    // The first frame uses up the delay and the second is half of the 0.5 s run: 4 + 0.5 · (10 -
    // 4) = 7. A start value taken when the tween was made would give 5.
    EXPECT_FLOAT_EQ(x, 7.0f);
    Frames(4);
    EXPECT_FLOAT_EQ(x, 10.0f);
    // The delay and two loops take 1.25 s, which is five frames with one update each; the sixth
    // frame adds nothing. When a loop ends, its update comes before the step, and the last step
    // comes before complete and kill.
    EXPECT_EQ(journal, (std::vector<std::string>{"start", "update", "update", "update", "step", "update", "update",
                                                 "step", "complete", "kill"}));
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncrement) {
    struct Row {
        LoopType type;
        int loops;
        std::vector<float> values; // after each quarter-second frame of a 1 s linear tween from 0 to 1
    };
    // A restarting tween shows 0 in the frame where a loop ends, because the next loop begins at
    // that instant; only the last loop shows 1. A yoyo with an even count ends back at 0, and its
    // ninth value shows that it stays there. An incremental tween adds the full range per loop, so
    // halfway through the second it stands at 1 + 0.5 = 1.5.
    const Row rows[] = {
        {LoopType::Restart, 3, {0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
        {LoopType::Yoyo, 3, {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
        {LoopType::Yoyo, 2, {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.0f}},
        {LoopType::Incremental, 3, {0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 2.25f, 2.5f, 2.75f, 3.0f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "loop type " << static_cast<int>(row.type) << " x" << row.loops);
        float x = 0.0f;
        int steps = 0;
        Tween tween = Tweens::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f)
                          .SetEase(Ease::Linear)
                          .SetLoops(row.loops, row.type)
                          .OnStepComplete([&] { ++steps; });
        std::vector<float> values;
        for (std::size_t i = 0; i < row.values.size(); ++i) {
            Frames(1);
            values.push_back(x);
        }
        // Exact comparison works here because multiples of a quarter have exact float values.
        EXPECT_EQ(values, row.values);
        // The last loop counts as a step too, although the tween completes with it.
        EXPECT_EQ(steps, row.loops);
        EXPECT_FALSE(tween.IsActive());
    }
}

TEST_F(TweenTest, EndlessLoopsNeverComplete) {
    int completions = 0;
    Tween spin = Tweens::Value(0.0f, 1.0f, 1.0f, [](float) {}).SetLoops(-1).OnComplete([&] { ++completions; });
    Frames(100);
    EXPECT_TRUE(spin.IsActive());
    // A hundred quarter-second frames make 25 s, so 25 loops of 1 s have ended.
    EXPECT_EQ(spin.CompletedLoops(), 25);
    EXPECT_TRUE(std::isinf(spin.Duration()));
    spin.Kill();
    Frames(1);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, RealTimeTweensPlayWhileTheGameIsPaused) {
    float scaled = 0.0f;
    float real = 0.0f;
    Tween scaledTween = Tweens::Value(0.0f, 1.0f, 1.0f, [&](float v) { scaled = v; })
                            .SetEase(Ease::Linear)
                            .OnStart(Record("scaled start"));
    Tweens::Value(0.0f, 1.0f, 1.0f, [&](float v) { real = v; }).SetEase(Ease::Linear).SetUpdate(true);
    Time::SetTimeScale(0.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(real, 0.5f);
    EXPECT_FLOAT_EQ(scaled, 0.0f);
    // No scaled time has passed, so even the start callback must still be waiting.
    EXPECT_TRUE(journal.empty());
    Frames(2);
    EXPECT_FLOAT_EQ(real, 1.0f);
    Time::SetTimeScale(0.5f);
    Frames(2);
    // Two frames at half speed give 0.25 s of game time; the four paused frames before them added
    // nothing.
    EXPECT_FLOAT_EQ(scaled, 0.25f);
    EXPECT_TRUE(scaledTween.IsActive());
}

TEST_F(TweenTest, TweenEndsSilentlyWithItsTarget) {
    GameObject* object = GameObject::Create("token");
    Transform& transform = object->transform();
    Tween move = Tweens::LocalMove(transform, {10.0f, 0.0f, 0.0f}, 1.0f)
                     .SetEase(Ease::Linear)
                     .OnUpdate(Record("update"))
                     .OnComplete(Record("complete"))
                     .OnKill(Record("kill"));
    auto* fader = GameObject::Create("fader")->AddComponent<Fader>();
    Tween fade = Tweens::Fade(*fader, 0.0f, 1.0f).OnComplete(Record("fade complete"));
    Frames(1);
    ExpectVector(transform.LocalPosition(), {2.5f, 0.0f, 0.0f});

    // One target goes with its whole object, the other as a component removed from an object that
    // stays. Either way the tween must end.
    Destroy(object);
    Destroy(fader);
    Frames(1); // still there during this frame
    Frames(3);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fade.IsActive());
    // The updates come from the first frame and from the one after Destroy, in which the target
    // still existed. Losing the target reports neither complete nor kill, unlike an explicit Kill.
    EXPECT_EQ(journal, (std::vector<std::string>{"update", "update"}));
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, KillByTargetAndComplete) {
    Transform& transform = GameObject::Create("panel")->transform();
    Tweens::Scale(transform, 2.0f, 1.0f).OnComplete(Record("scale complete")).OnKill(Record("scale kill"));
    Tweens::LocalMoveY(transform, 130.0f, 1.0f).OnComplete(Record("move complete"));
    Frames(1);
    // Kill returns how many tweens it ended on the target. Only the kill callback runs here; the
    // completion callbacks of both tweens stay silent.
    EXPECT_EQ(Tweens::Kill(transform), 2);
    EXPECT_EQ(journal, (std::vector<std::string>{"scale kill"}));
    // Held by value, so the later check compares with the scale at the moment of the kill and not
    // with the live one.
    Vector3 scaleWhenKilled = transform.LocalScale();
    Frames(2);
    ExpectVector(transform.LocalScale(), scaleWhenKilled);

    journal.clear();
    Tween scale = Tweens::Scale(transform, 3.0f, 1.0f).OnComplete(Record("complete"));
    Tweens::LocalMoveY(transform, 130.0f, 1.0f);
    // Jumps to the end value and runs the completion callback straight away, with no frame in
    // between.
    scale.Complete();
    ExpectVector(transform.LocalScale(), {3.0f, 3.0f, 3.0f});
    // Passing true finishes the tween instead of leaving it where it stands, so y jumps to 130.
    // The count is 1 because the scale tween has already ended.
    EXPECT_EQ(Tweens::Kill(transform, true), 1);
    EXPECT_FLOAT_EQ(transform.LocalPosition().y, 130.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"complete"}));
}

TEST_F(TweenTest, KillingFromInsideACallbackStopsAtOnce) {
    // Declared first and captured by reference: the callback runs only when frames advance, and by
    // then the handle has been assigned.
    Tween tween;
    int updates = 0;
    tween = Tweens::Value(0.0f, 1.0f, 1.0f, [](float) {})
                .OnUpdate([&] {
                    if (++updates == 2) {
                        tween.Kill();
                    }
                })
                .OnComplete(Record("complete"))
                .OnKill(Record("kill"));
    Frames(6);
    // The tween had time for four updates; the kill in the second leaves no further update and no
    // completion.
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(journal, (std::vector<std::string>{"kill"}));

    // A tween made in a completion callback starts with the next frame.
    journal.clear();
    float next = -1.0f;
    Tweens::Value(0.0f, 1.0f, 0.25f, [](float) {}).OnComplete([&] {
        Tweens::Value(0.0f, 1.0f, 0.5f, [&](float v) { next = v; }).SetEase(Ease::Linear);
    });
    Frames(1);
    EXPECT_FLOAT_EQ(next, -1.0f);
    Frames(1);
    // The outer tween ended in the previous frame, so this is the new tween's first: 0.25 s of 0.5
    // s.
    EXPECT_FLOAT_EQ(next, 0.5f);
}

TEST_F(TweenTest, TransformTweens) {
    Transform& transform = GameObject::Create("trophy")->transform();
    transform.SetLocalPosition({1.0f, 2.0f, 3.0f});
    // From: jumps to the given scale at once, then plays back to the scale it had.
    Tweens::Scale(transform, Vector3{4.0f, 4.0f, 0.0f}, 0.5f).SetEase(Ease::InQuart).From();
    ExpectVector(transform.LocalScale(), {4.0f, 4.0f, 0.0f});
    Tweens::LocalMoveY(transform, 130.0f, 0.5f).SetEase(Ease::Linear);
    Frames(1);
    // InQuart at half time: 1/16 of the way.
    ExpectVector(transform.LocalScale(), {4.0f - 3.0f / 16.0f, 4.0f - 3.0f / 16.0f, 1.0f / 16.0f});
    // Only y is driven: halfway from 2 to 130 is 66, while x and z keep their values.
    ExpectVector(transform.LocalPosition(), {1.0f, 66.0f, 3.0f});
    Frames(1);
    ExpectVector(transform.LocalScale(), {1.0f, 1.0f, 1.0f});
    ExpectVector(transform.LocalPosition(), {1.0f, 130.0f, 3.0f});

    Tweens::Move(transform, {0.0f, 0.0f, 0.0f}, 0.5f).SetEase(Ease::Linear);
    // The delay equals the length of the move above, so the start is read once that move has
    // reached the origin, and the relative target becomes 0 + 5 on each axis.
    Tweens::LocalMove(transform, {5.0f, 5.0f, 5.0f}, 0.5f).SetEase(Ease::Linear).SetRelative().SetDelay(0.5f);
    Frames(2);
    ExpectVector(transform.Position(), {0.0f, 0.0f, 0.0f});
    Frames(2);
    ExpectVector(transform.Position(), {5.0f, 5.0f, 5.0f});
}

TEST_F(TweenTest, RotationsBeyondOneTurn) {
    Transform& spinner = GameObject::Create("spinner")->transform();
    // A full turn backwards about z, restarted every 2 s: never settles on the short way round.
    Tween spin = Tweens::LocalRotate(spinner, {0.0f, 0.0f, -360.0f}, 2.0f, RotateMode::FastBeyond360)
                     .SetEase(Ease::Linear)
                     .SetLoops(-1, LoopType::Restart);
    // Frames add up across the rows: 2, 4 and 6 frames are 0.5, 1 and 1.5 s of a 2 s turn. The
    // last row brings the total to 9 frames or 2.25 s, which is 0.25 s into the second turn, hence
    // -45 degrees.
    const struct {
        int frames;
        float degrees;
    } samples[] = {{2, -90.0f}, {2, -180.0f}, {2, -270.0f}, {3, -45.0f}};
    for (const auto& sample : samples) {
        Frames(sample.frames);
        SCOPED_TRACE(sample.degrees);
        // Rotated axes are compared instead of angles, because one rotation can be written as
        // several angles, such as -270 and 90 degrees.
        ExpectVector(spinner.LocalRotation() * Vector3::Right(),
                     Quaternion::Euler(0.0f, 0.0f, sample.degrees) * Vector3::Right());
    }
    spin.Kill();

    Transform& wheel = GameObject::Create("wheel")->transform();
    wheel.SetLocalEulerAngles({0.0f, 45.0f, 0.0f});
    // The 180 degrees are added to the starting 45, so the wheel stands at 45 + 90 = 135 at half
    // time and at 225 at the end.
    Tweens::LocalRotate(wheel, {0.0f, 180.0f, 0.0f}, 0.5f, RotateMode::LocalAxisAdd).SetEase(Ease::Linear);
    Tweens::Rotate(GameObject::Create("dial")->transform(), {0.0f, 90.0f, 0.0f}, 0.5f);
    Frames(1);
    ExpectVector(wheel.Forward(), Quaternion::Euler(0.0f, 135.0f, 0.0f) * Vector3::Forward());
    Frames(1);
    ExpectVector(wheel.Forward(), Quaternion::Euler(0.0f, 225.0f, 0.0f) * Vector3::Forward());
}

TEST_F(TweenTest, PunchCurveSwingsAndSettles) {
    struct Row {
        float duration;
        int vibrato;
        // Outward and return swings are counted separately, two for each vibrato: 0.15 s at 10
        // gives 1.5 pairs, so 3, and 0.4 s at 3 gives 2.4, which becomes 2. A vibrato of 0 still
        // yields the least, 2.
        int swings;
    };
    // Vibrato counts out-and-back swings per second, at least one.
    for (const Row& row : {Row{0.4f, 3, 2}, Row{0.15f, 10, 3}, Row{0.2f, 10, 4}, Row{0.1f, 10, 2}, Row{1.0f, 0, 2}}) {
        SCOPED_TRACE(testing::Message() << row.duration << " s, vibrato " << row.vibrato);
        EXPECT_EQ(Tweens::PunchSwings(row.duration, row.vibrato), row.swings);
    }
    const Vector3 punch{1.0f, 2.0f, 0.0f};
    struct Sample {
        float fraction;
        float elasticity;
        // Share of the punch vector expected at that fraction. Four swings put the turning points
        // at the quarters: out to 1, through to -2/3, back to 1/3, then 0. Elasticity scales the
        // swing to the far side, so at half time 0.5 gives -1/3 and 0 gives no offset.
        float factor;
    };
    for (const Sample& s : {Sample{0.0f, 1.0f, 0.0f}, Sample{0.25f, 1.0f, 1.0f}, Sample{0.5f, 1.0f, -2.0f / 3.0f},
                            Sample{0.75f, 1.0f, 1.0f / 3.0f}, Sample{1.0f, 1.0f, 0.0f}, Sample{0.5f, 0.0f, 0.0f},
                            Sample{0.5f, 0.5f, -1.0f / 3.0f}}) {
        SCOPED_TRACE(testing::Message() << "fraction " << s.fraction << ", elasticity " << s.elasticity);
        ExpectVector(Tweens::PunchOffset(punch, s.fraction, 4, s.elasticity), punch * s.factor);
    }
}

TEST_F(TweenTest, PunchScaleReturnsToTheStartScale) {
    Transform& button = GameObject::Create("button")->transform();
    // From a start of 2, an added 0.15 gives 2.15 while a multiplied one would give 2.3, so the
    // check below tells the two apart.
    button.SetLocalScale({2.0f, 2.0f, 2.0f});
    int completions = 0;
    Tweens::PunchScale(button, 0.15f, 0.5f, 2, 1.0f).OnComplete([&] { ++completions; });
    Frames(1);
    // Two swings over 0.5 s: the kick peaks at half time.
    ExpectVector(button.LocalScale(), {2.15f, 2.15f, 2.15f});
    Frames(1);
    ExpectVector(button.LocalScale(), {2.0f, 2.0f, 2.0f});
    EXPECT_EQ(completions, 1);

    Transform& text = GameObject::Create("text")->transform();
    Tweens::PunchPosition(text, {0.0f, 4.0f, 0.0f}, 0.2f, 10, 1.0f);
    Tweens::PunchRotation(text, {0.0f, 0.0f, 30.0f}, 0.2f, 10, 1.0f);
    // A 0.2 s punch at vibrato 10 has four swings, so one frame of 0.05 s lands exactly on the
    // first and largest kick.
    Frames(1, 0.05f);
    ExpectVector(text.LocalPosition(), {0.0f, 4.0f, 0.0f});
    Frames(3, 0.05f);
    ExpectVector(text.LocalPosition(), {0.0f, 0.0f, 0.0f});
    ExpectVector(text.Right(), Vector3::Right());
}

TEST_F(TweenTest, ColourTweensAndAlphaFades) {
    Color color{1.0f, 0.0f, 0.0f, 1.0f};
    Tweens::To([&] { return color; }, [&](const Color& c) { color = c; }, Color{0.0f, 0.0f, 1.0f, 1.0f}, 0.5f)
        .SetEase(Ease::Linear);
    Frames(1);
    EXPECT_FLOAT_EQ(color.r, 0.5f);
    EXPECT_FLOAT_EQ(color.b, 0.5f);
    Frames(1);

    // The spinner's fade: only alpha moves, towards 0.6 and back, without end.
    Color spinner{0.2f, 0.4f, 0.6f, 1.0f};
    Tweens::FadeColor([&] { return spinner; }, [&](const Color& c) { spinner = c; }, 0.6f, 0.5f)
        .SetEase(Ease::InCirc)
        .SetLoops(-1, LoopType::Yoyo);
    Frames(2);
    // The check falls on the turning point, where the eased fraction is 1, so the InCirc shape
    // does not affect the expected value.
    EXPECT_FLOAT_EQ(spinner.a, 0.6f);
    spinner.r = 0.9f; // another effect changes the colour meanwhile: the fade leaves it alone
    Frames(2);
    EXPECT_FLOAT_EQ(spinner.a, 1.0f);
    EXPECT_FLOAT_EQ(spinner.r, 0.9f);
    EXPECT_FLOAT_EQ(spinner.g, 0.4f);

    Color shown = Color::White();
    Tweens::Value(Color::Clear(), Color::White(), 0.5f, [&](const Color& c) { shown = c; }).SetEase(Ease::Linear);
    Frames(1);
    EXPECT_FLOAT_EQ(shown.a, 0.5f);
}

TEST(TweenWithoutLoopTest, MakingATweenWithoutAFrameLoopLogsAndPlaysNothing) {
    LogCapture capture;
    float value = -1.0f;
    Tween tween = Tweens::Value(0.0f, 1.0f, 1.0f, [&](float v) { value = v; });
    EXPECT_FALSE(tween.IsActive());
    Sequence sequence = Tweens::NewSequence();
    sequence.Append(tween);
    EXPECT_FALSE(sequence.IsActive());
    // One error comes from making the tween and one from making the sequence; appending one
    // inactive handle to the other adds no third.
    EXPECT_EQ(capture.Count(Log::Level::Error, "no frame loop"), 2);
    EXPECT_FLOAT_EQ(value, -1.0f);
}

} // namespace
} // namespace engine
