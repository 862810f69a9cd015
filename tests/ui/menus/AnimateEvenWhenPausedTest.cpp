/*
 * Tests a clip player that keeps running while the game is paused, and a fade that sets the alpha
 * of a panel and its children. The test clip writes its own time into the panel's x, so the
 * position reads as playback time in seconds. Events go to a log on the same panel, which keeps
 * their order and any repeats, and a counter in the completion callback shows how often a clip
 * finished.
 */
#include "MenuFixture.h"

#include <engine/log/Log.h>
#include <ui/menus/AnimateEvenWhenPaused.h>
#include <ui/menus/UIRecursiveFadeOut.h>

#include <string>
#include <vector>

namespace ui {
namespace {

// Writes the events it receives down.
class EventLog : public engine::Component, public AnimationEventReceiver {
public:
    void OnAnimationEvent(const std::string& functionName) override { received.push_back(functionName); }
    std::vector<std::string> received;
};

// A one-second clip that slides its object along x by its time, with an event at its very end.
std::shared_ptr<AnimationClip> SlideClip() {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Slide";
    clip->length = 1.0f;
    clip->sample = [](engine::GameObject& object, float time) {
        object.transform().SetLocalPosition(engine::Vector3{time, 0.0f, 0.0f});
    };
    // "End" sits exactly at the clip's length, so it is lost if playback stops without handling
    // events at the final time.
    clip->events = {{0.5f, "Half"}, {1.0f, "End"}};
    return clip;
}

struct SlidePanel {
    engine::GameObject* panel = nullptr;
    EventLog* events = nullptr;
    AnimateEvenWhenPaused* animation = nullptr;
};

// A panel that writes its events down, with the slide clip ready to play.
SlidePanel MakeSlidePanel() {
    engine::GameObject* panel = engine::GameObject::Create("Panel");
    auto* events = panel->AddComponent<EventLog>();
    auto* animation = panel->AddComponent<AnimateEvenWhenPaused>();
    animation->clip = SlideClip();
    // The order must match the members of SlidePanel, and the tests unpack it in that order too.
    return {panel, events, animation};
}

class AnimateEvenWhenPausedTest : public testing::MenuFixture {};

TEST_F(AnimateEvenWhenPausedTest, PlaysAtNormalSpeedWhileTheGameIsPausedAndFiresTheEndEvent) {
    // At scale 0 scaled time stands still, so a player that used it would leave x at 0.
    engine::Time::SetTimeScale(0.0f);
    auto [panel, events, animation] = MakeSlidePanel();
    int completed = 0;
    animation->Play([&completed] { ++completed; });

    RunSeconds(0.6f);
    // The tolerance accepts 0.55 to 0.61, which leaves room for a frame or so of delay at the
    // start.
    EXPECT_NEAR(panel->transform().LocalPosition().x, 0.58f, 0.03f);
    EXPECT_EQ(events->received, std::vector<std::string>{"Half"});

    RunSeconds(0.6f);
    // 1.2 seconds have run on a one-second clip, so the last sample must be held at the length and
    // not overshoot.
    EXPECT_FLOAT_EQ(panel->transform().LocalPosition().x, 1.0f);
    EXPECT_EQ(events->received, (std::vector<std::string>{"Half", "End"}));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(animation->isPlaying());
    RunFrames(5);
    EXPECT_EQ(completed, 1);
}

TEST_F(AnimateEvenWhenPausedTest, JumpingToTheEndCompletesOnlyAPlayingClipUnlessForced) {
    auto [panel, events, animation] = MakeSlidePanel();
    int completed = 0;
    animation->Play([&completed] { ++completed; });
    animation->ToLastFrame_thenComplete(false);
    // No frame has run since Play, so the jump itself must deliver both events it passes over.
    EXPECT_EQ(events->received, (std::vector<std::string>{"Half", "End"}));
    EXPECT_EQ(completed, 1);

    animation->Play([&completed] { ++completed; });
    animation->ToLastFrame_thenComplete(false);
    // The clip has already finished, so this unforced jump does nothing: completed goes from 1 to
    // 2, not 3.
    animation->ToLastFrame_thenComplete(false);
    EXPECT_EQ(completed, 2);
    animation->Play([&completed] { completed += 10; });
    animation->ToLastFrame_thenComplete(false);
    // The first jump took completed from 2 to 12. The forced one must not call the used callback
    // again, which would give 22.
    animation->ToLastFrame_thenComplete(true);
    EXPECT_EQ(completed, 12);
}

TEST_F(AnimateEvenWhenPausedTest, AStartClipPlaysFromCreationAndAnEventWithoutReceiverIsReported) {
    engine::GameObject* panel = engine::GameObject::Create("Panel");
    // Kept inactive until startClip is set, because activation is what starts the clip.
    panel->SetActive(false);
    auto* animation = panel->AddComponent<AnimateEvenWhenPaused>();
    animation->startClip = SlideClip();
    engine::LogCapture log;
    panel->SetActive(true);
    EXPECT_TRUE(animation->isPlaying());
    RunSeconds(1.2f);
    EXPECT_FALSE(animation->isPlaying());
    // This panel has no EventLog, so "Half" and "End" are reported once each, and the clip still
    // plays to its end.
    EXPECT_EQ(log.Count(engine::Log::Level::Error, "has no receiver"), 2);
}

TEST_F(AnimateEvenWhenPausedTest, RecursiveFadeKeepsColoursAndSkipsDestroyedWidgets) {
    engine::GameObject* panel = Widget("Panel");
    auto* image = panel->AddComponent<engine::Image>();
    image->color = engine::Color{1.0f, 0.5f, 0.25f, 1.0f};
    engine::Text* label = Label("Label", panel);
    label->color = engine::Color{0.2f, 0.4f, 0.6f, 1.0f};
    engine::GameObject* gone = Widget("Gone", panel);
    gone->AddComponent<engine::RawImage>();
    auto* fade = panel->AddComponent<UIRecursiveFadeOut>();
    // The fade gets a frame while "Gone" still exists, so the widget disappears after the fade has
    // started and not before.
    RunFrames(1);
    engine::DestroyImmediate(gone);

    fade->SetAlpha(0.25f);
    // Only alpha may change: green stays 0.5 on the panel's image and blue 0.6 on the child label.
    EXPECT_FLOAT_EQ(image->color.a, 0.25f);
    EXPECT_FLOAT_EQ(image->color.g, 0.5f);
    EXPECT_FLOAT_EQ(label->color.a, 0.25f);
    EXPECT_FLOAT_EQ(label->color.b, 0.6f);
}

} // namespace
} // namespace ui
