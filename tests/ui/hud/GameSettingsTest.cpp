/*
 * Drives the process-wide GameSettings object and checks its effects in the audio mixer, a window
 * callback, the stored JSON text and a running race HUD. The usual path is to edit Current(), call
 * Save() to write the document, then Restart() to wipe the object and read the document back. A
 * value seen after Restart() therefore comes from the store or from the defaults, not from the
 * earlier edit. The race tests build their HUD after that step and inject raw input, so they cover
 * the whole way from a stored binding to what a key or button does.
 */
#include "HudFixture.h"

#include <engine/audio/AudioSystem.h>
#include <engine/log/Log.h>
#include <engine/prefs/Prefs.h>
#include <ui/hud/GameSettings.h>
#include <ui/hud/RaceControlBindings.h>
#include <ui/hud/RaceHudLayout.h>
#include <ui/hud/RaceUI.h>

#include <string>
#include <vector>

namespace ui {
namespace {

using engine::KeyCode;
using engine::Prefs;
using Action = GameSettings::Action;

// Settings and mixer are static state that outlives a test, so both ends of the fixture put them
// back. The base constructor runs first, which means the preference store is already fresh when
// the settings are reset here.
class GameSettingsTest : public testing::HudFixture {
protected:
    // Saving and loading push volumes to the mixer, so it has to be up before a test touches the
    // settings.
    GameSettingsTest() {
        engine::AudioSystem::Initialise(engine::AudioSystem::Device::Null);
        GameSettings::Current() = GameSettings{};
    }
    ~GameSettingsTest() override {
        GameSettings::Current() = GameSettings{};
        engine::AudioSystem::Shutdown();
    }
    // The game started again on the same preference store.
    static void Restart() {
        // Without this reset, a field that Load() failed to read would still hold the value the
        // test had set, and the check would pass wrongly.
        GameSettings::Current() = GameSettings{};
        GameSettings::Load();
    }
};

TEST_F(GameSettingsTest, ChangesReachTheMixerAndSurviveARestart) {
    GameSettings& settings = GameSettings::Current();
    settings.musicVolume = 0.25f;
    settings.effectsVolume = 0.5f;
    settings.windowMode = GameSettings::WindowMode::Borderless;
    settings.vsync = false;
    settings.steeringSensitivity = 1.5f;
    // Each action has two key slots, counted from 0. This one replaces W, the second default key
    // of Boost, which is why W must no longer be bound after the restart.
    settings.Bind(Action::Boost, 1, KeyCode::K);
    GameSettings::Save();
    EXPECT_FLOAT_EQ(engine::AudioSystem::BusVolume(engine::SoundBus::Music), 0.25f);
    EXPECT_FLOAT_EQ(engine::AudioSystem::BusVolume(engine::SoundBus::Effects), 0.5f);

    // Moves the bus away from 0.25, so that the last check of this test holds only if loading sets
    // the mixer again.
    engine::AudioSystem::SetBusVolume(engine::SoundBus::Music, 1.0f);
    Restart();
    const GameSettings& loaded = GameSettings::Current();
    EXPECT_FLOAT_EQ(loaded.musicVolume, 0.25f);
    EXPECT_FLOAT_EQ(loaded.effectsVolume, 0.5f);
    EXPECT_EQ(loaded.windowMode, GameSettings::WindowMode::Borderless);
    EXPECT_FALSE(loaded.vsync);
    EXPECT_FLOAT_EQ(loaded.steeringSensitivity, 1.5f);
    EXPECT_TRUE(loaded.Bound(Action::Boost, KeyCode::K));
    EXPECT_FALSE(loaded.Bound(Action::Boost, KeyCode::W));
    EXPECT_FLOAT_EQ(engine::AudioSystem::BusVolume(engine::SoundBus::Music), 0.25f) << "applied on load";
}

// The document keeps what the player chose (a volume of 0.8 reads 0.8 in the file, not the float's widening),
// and a file written with the widened value still reads as the setting it was.
TEST_F(GameSettingsTest, VolumesAndSensitivityAreStoredAsSetAndWidenedOnesStillRead) {
    struct Row {
        float music, effects, steering;
        const char* stored;
        const char* storedSteering;
    };
    // The stored text must hold the short decimal: 0.8f widened to double would print as
    // 0.800000011920929 and miss the search. Whole numbers keep their decimal part, as in 0.0 and
    // 2.0. The two volumes must also stand next to each other without spaces, while the
    // sensitivity is searched for separately and may stand anywhere.
    for (Row row :
         {Row{0.8f, 0.7f, 1.25f, R"("musicVolume":0.8,"effectsVolume":0.7)", R"("steeringSensitivity":1.25)"},
          Row{0.1f, 0.3f, 0.5f, R"("musicVolume":0.1,"effectsVolume":0.3)", R"("steeringSensitivity":0.5)"},
          Row{0.0f, 1.0f, 2.0f, R"("musicVolume":0.0,"effectsVolume":1.0)", R"("steeringSensitivity":2.0)"}}) {
        SCOPED_TRACE(row.stored);
        GameSettings& settings = GameSettings::Current();
        settings.musicVolume = row.music;
        settings.effectsVolume = row.effects;
        settings.steeringSensitivity = row.steering;
        GameSettings::Save();
        const std::string text = Prefs::GetString(GameSettings::kPrefKey);
        EXPECT_NE(text.find(row.stored), std::string::npos) << text;
        EXPECT_NE(text.find(row.storedSteering), std::string::npos) << text;
        Restart();
        // Exact equality is meant here: the short decimal, read as a double and narrowed to float,
        // has to give back the very same float.
        EXPECT_EQ(GameSettings::Current().musicVolume, row.music);
        EXPECT_EQ(GameSettings::Current().effectsVolume, row.effects);
        EXPECT_EQ(GameSettings::Current().steeringSensitivity, row.steering);
    }
    // Two adjacent literals form one document. 0.800000011920929 is 0.8f after widening, and
    // narrowing it again lands exactly on 0.8f.
    Prefs::SetString(GameSettings::kPrefKey, R"({"version": 2, "musicVolume": 0.800000011920929, )"
                                             R"("effectsVolume": 0.699999988079071})");
    // The capture has to exist before Restart(), since loading is what would log an error.
    engine::LogCapture log;
    Restart();
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 0);
    EXPECT_EQ(GameSettings::Current().musicVolume, 0.8f);
    EXPECT_EQ(GameSettings::Current().effectsVolume, 0.7f);
}

// A window size chosen on a larger screen opens at one that fits this screen.
TEST(GameSettingsWindowSize, ASizeTooLargeForTheDesktopShrinksToTheLargestCommonOneThatFits) {
    using Resolution = GameSettings::Resolution;
    struct Row {
        Resolution wanted, desktop, opened;
    };
    // Both sides must fit: 2560x1080 on 1920x1200 fits in height but not in width, so it opens at
    // 1920x1080. The answer need not fill the desktop, as 1366x768 gives 1280x720. On 800x600 the
    // result is the full desktop. A desktop of 0x0 sets no limit, and the wanted size comes back
    // unchanged.
    for (Row row : {Row{{1280, 720}, {1920, 1080}, {1280, 720}}, Row{{1920, 1080}, {1920, 1080}, {1920, 1080}},
                    Row{{2560, 1440}, {1600, 900}, {1600, 900}}, Row{{3840, 2160}, {1366, 768}, {1280, 720}},
                    Row{{2560, 1080}, {1920, 1200}, {1920, 1080}}, Row{{1280, 720}, {1024, 768}, {960, 540}},
                    Row{{1280, 720}, {800, 600}, {800, 600}}, Row{{2560, 1440}, {0, 0}, {2560, 1440}}}) {
        SCOPED_TRACE(::testing::Message() << row.wanted.width << "x" << row.wanted.height << " on " << row.desktop.width
                                          << "x" << row.desktop.height);
        EXPECT_EQ(GameSettings::FitOnDesktop(row.wanted, row.desktop), row.opened);
    }
}

TEST_F(GameSettingsTest, TheWindowFollowsTheModeAndVsyncWhereThereIsAWindow) {
    GameSettings::WindowMode mode = GameSettings::WindowMode::Windowed;
    bool vsync = true;
    // The starting values above are the opposite of what is set below, so the checks hold only if
    // the callback really ran.
    GameSettings::SetWindowApplier([&](const GameSettings& applied) {
        mode = applied.windowMode;
        vsync = applied.vsync;
    });
    GameSettings::Current().windowMode = GameSettings::WindowMode::Fullscreen;
    GameSettings::Current().vsync = false;
    GameSettings::Save();
    // The callback refers to locals of this test. It must be detached before they go out of scope,
    // or a later Save() would write through dangling references.
    GameSettings::SetWindowApplier(nullptr);
    EXPECT_EQ(mode, GameSettings::WindowMode::Fullscreen);
    EXPECT_FALSE(vsync);
}

TEST_F(GameSettingsTest, F11IsRememberedSoTheSettingsAndTheNextStartAgreeWithTheWindow) {
    std::vector<GameSettings::WindowMode> applied;
    GameSettings::SetWindowApplier([&](const GameSettings& settings) { applied.push_back(settings.windowMode); });
    GameSettings::RememberWindowMode(GameSettings::WindowMode::Borderless);
    EXPECT_EQ(GameSettings::Current().windowMode, GameSettings::WindowMode::Borderless);
    GameSettings::Current().musicVolume = 0.3f;
    GameSettings::Save();
    // Stops the test here when nothing was applied, because back() on an empty vector is
    // undefined.
    ASSERT_FALSE(applied.empty());
    EXPECT_EQ(applied.back(), GameSettings::WindowMode::Borderless) << "a volume change keeps the F11 fullscreen";
    // No Save() stands between this call and the next check, yet the last applied mode must change
    // from Borderless to Windowed. RememberWindowMode() therefore has to reach the applier by
    // itself.
    GameSettings::RememberWindowMode(GameSettings::WindowMode::Windowed);
    EXPECT_EQ(applied.back(), GameSettings::WindowMode::Windowed);
    // The test makes no Save() after this call and expects the restart to bring back this last
    // mode, together with the volume of 0.3 saved earlier.
    GameSettings::RememberWindowMode(GameSettings::WindowMode::Borderless);
    GameSettings::SetWindowApplier(nullptr);
    Restart();
    EXPECT_EQ(GameSettings::Current().windowMode, GameSettings::WindowMode::Borderless);
    EXPECT_FLOAT_EQ(GameSettings::Current().musicVolume, 0.3f);
}

TEST_F(GameSettingsTest, ADamagedOrNewerDocumentIsKeptAsideWithOneErrorAndTheRestStartsAtDefaults) {
    struct Row {
        const char* text;
        float musicVolume;
        const char* problem;
    };
    const GameSettings defaults;
    // One bad field does not cost the good ones: the row with a single code for "left" still reads
    // its volume of 0.4, and the version 3 row still reads 0.3. A volume that is text or lies
    // outside 0 to 1, such as 7, falls back to the default. "start" is a real button but not one a
    // race action may take, so it fails just as the unknown "paddle9" does. The resolution rows
    // cover a side of zero and a side that is too large.
    for (Row row :
         {Row{"{not json", defaults.musicVolume, "not a JSON object"},
          Row{"[1, 2]", defaults.musicVolume, "not a JSON object"},
          Row{R"({"version": 3, "musicVolume": 0.3, "rumble": true})", 0.3f, "newer game"},
          Row{R"({"version": 1, "musicVolume": "loud", "effectsVolume": 0.5})", defaults.musicVolume,
              "musicVolume: expected a number from 0 to 1"},
          Row{R"({"version": 1, "musicVolume": 7})", defaults.musicVolume, "musicVolume"},
          Row{R"({"version": 1, "musicVolume": 0.4, "keys": {"left": [1073741904], "jump": [32, 0]}})", 0.4f,
              "keys/left: expected two key codes"},
          Row{R"({"version": 2, "padButtons": {"boost": ["start", "none"]}})", defaults.musicVolume,
              "padButtons/boost: expected two race buttons"},
          Row{R"({"version": 2, "padButtons": {"brake": ["x", "paddle9"]}})", defaults.musicVolume, "padButtons/brake"},
          Row{R"({"version": 2, "resolution": [1920, 0]})", defaults.musicVolume, "resolution: expected"},
          Row{R"({"version": 2, "resolution": [99999, 1080]})", defaults.musicVolume, "resolution"}}) {
        SCOPED_TRACE(row.text);
        // A new store for each row keeps a backup left by an earlier row from being found in place
        // of this one.
        Prefs::Install(nullptr);
        Prefs::SetString(GameSettings::kPrefKey, row.text);
        engine::LogCapture log;
        Restart();
        // Exactly one error per document, whichever kind of damage it has.
        EXPECT_EQ(log.Count(engine::Log::Level::Error), 1);
        EXPECT_TRUE(log.Contains(row.problem));
        EXPECT_FLOAT_EQ(GameSettings::Current().musicVolume, row.musicVolume);
        // Checked in all rows, including those that hold a faulty binding: neither the other
        // entries beside it nor half of a pair may get through.
        EXPECT_EQ(GameSettings::Current().keys, GameSettings::DefaultKeys());
        EXPECT_EQ(GameSettings::Current().padButtons, GameSettings::DefaultPadButtons());
        EXPECT_FALSE(GameSettings::Current().resolution.IsSet());
        // The stored text is still there, under a key the error line names.
        ASSERT_FALSE(log.Lines().empty());
        const std::string& line = log.Lines().back().message;
        std::size_t at = line.find(GameSettings::kUnreadablePrefix);
        ASSERT_NE(at, std::string::npos);
        // The key stands in quotes in the message, so it runs from the prefix to the next quote.
        // With a prefix P, a line containing "P7" gives P7.
        std::string backup = line.substr(at, line.find('"', at) - at);
        EXPECT_EQ(Prefs::GetString(backup), row.text);
        EXPECT_EQ(Prefs::GetString(GameSettings::kPrefKey), row.text) << "nothing is overwritten until a change";
    }
}

TEST_F(GameSettingsTest, ADocumentOfTheFirstVersionReadsWholeWithTheNewSettingsAtTheirDefaults) {
    // The line break inside the raw string is part of the document, and JSON ignores it as white
    // space. The document has no pad buttons and no resolution, and their absence must not count
    // as an error.
    Prefs::SetString(GameSettings::kPrefKey, R"({"version": 1, "musicVolume": 0.3, "windowMode": "fullscreen",
        "keys": {"boost": [107, 119]}})");
    engine::LogCapture log;
    Restart();
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 0);
    EXPECT_FLOAT_EQ(GameSettings::Current().musicVolume, 0.3f);
    EXPECT_TRUE(GameSettings::Current().Bound(Action::Boost, KeyCode::K));
    EXPECT_EQ(GameSettings::Current().padButtons, GameSettings::DefaultPadButtons());
    EXPECT_FALSE(GameSettings::Current().resolution.IsSet());
}

TEST_F(GameSettingsTest, ConflictsAreReportedOnBothActions) {
    // A local object is enough, since conflicts are worked out from the bindings of one object and
    // nothing is saved.
    GameSettings settings;
    EXPECT_FALSE(settings.InConflict(Action::Left, 0));
    // Bind() accepts a key that is already taken. A is the second default key of Left, so now slot
    // 0 of Boost and slot 1 of Left clash, while the other slot of each action stays free of
    // conflict.
    settings.Bind(Action::Boost, 0, KeyCode::A);
    EXPECT_TRUE(settings.InConflict(Action::Boost, 0));
    EXPECT_TRUE(settings.InConflict(Action::Left, 1));
    EXPECT_FALSE(settings.InConflict(Action::Left, 0));
    EXPECT_FALSE(settings.InConflict(Action::Boost, 1));
}

TEST_F(GameSettingsTest, ARaceKeyRebindingChangesWhatTheKeyDoesInARace) {
    GameSettings::Current().Bind(Action::Left, 0, KeyCode::J);
    GameSettings::Save();
    Restart();
    // Built only after the restart, so the HUD meets the bindings that came out of the store.
    RaceUI& hud = RaceHudLayout::BuildRaceUI();
    Frames(1);
    // Runs one frame per change. BeginFrame() clears the previous frame's input edges, so the key
    // has to be injected after it and before the frame runs. A key stays down until it is let go
    // by a second call.
    auto hold = [this](KeyCode key, bool down) {
        engine::Input::BeginFrame(1.0f / 60.0f);
        down ? engine::Input::InjectKeyDown(key) : engine::Input::InjectKeyUp(key);
        loop.RunFrame(1.0f / 60.0f);
    };
    hold(KeyCode::J, true);
    EXPECT_TRUE(hud.IsLeftDown()) << "the new key steers left";
    // Each key is released before the next is tried, so that a steering state can come only from
    // the key under test.
    hold(KeyCode::J, false);
    EXPECT_FALSE(hud.IsLeftDown());
    hold(KeyCode::LeftArrow, true);
    EXPECT_FALSE(hud.IsLeftDown()) << "the key it replaced no longer does";
    hold(KeyCode::LeftArrow, false);
    hold(KeyCode::A, true);
    EXPECT_TRUE(hud.IsLeftDown()) << "the second key stays";
    hold(KeyCode::A, false);
}

TEST_F(GameSettingsTest, APadButtonRebindingChangesWhatItDoesInARaceAndSurvivesARestart) {
    constexpr int kPad = 4;
    GameSettings::Current().BindPad(Action::Boost, 0, engine::GamepadButton::Y);
    GameSettings::Current().BindPad(Action::Brake, 1, engine::GamepadButton::Start);
    // Both Start and B are refused for a race action. After the two attempts the second slot of
    // Brake, which is index 3 in padButtons, holds None.
    GameSettings::Current().BindPad(Action::Brake, 1, engine::GamepadButton::B);
    EXPECT_EQ(GameSettings::Current().padButtons[3][1], engine::GamepadButton::None) << "pause and back stay theirs";
    GameSettings::Current().resolution = {1600, 900};
    GameSettings::Save();
    Restart();
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(GameSettings::Current().resolution, (GameSettings::Resolution{1600, 900}));
    RaceUI& hud = RaceHudLayout::BuildRaceUI();
    engine::Input::InjectGamepadConnected(kPad);
    Frames(1);
    // Same frame order as for keys: clear the edges, inject, run. The pad number must be the one
    // that was connected.
    auto hold = [this](engine::GamepadButton button, bool down) {
        engine::Input::BeginFrame(1.0f / 60.0f);
        engine::Input::InjectGamepadButton(kPad, button, down);
        loop.RunFrame(1.0f / 60.0f);
    };
    hold(engine::GamepadButton::Y, true);
    EXPECT_TRUE(hud.IsBoosting()) << "the new button boosts";
    hold(engine::GamepadButton::Y, false);
    EXPECT_FALSE(hud.IsBoosting());
    hold(engine::GamepadButton::A, true);
    EXPECT_FALSE(hud.IsBoosting()) << "the button it replaced no longer does";
    hold(engine::GamepadButton::A, false);
    // The right trigger is no button and boosts whatever the buttons are.
    engine::Input::BeginFrame(1.0f / 60.0f);
    // Y and A are both up by now, so only the trigger axis can cause this boost.
    engine::Input::InjectGamepadAxis(kPad, engine::GamepadAxis::RightTrigger, 1.0f);
    loop.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(hud.IsBoosting());
}

TEST_F(GameSettingsTest, SteeringSensitivityScalesHowFastHeldSteeringTurns) {
    RaceUI& hud = RaceHudLayout::BuildRaceUI();
    Frames(1);
    // Set after the HUD was built, so the sensitivity has to be read while steering and not just
    // once at construction. One frame of holding right then turns by 2.0 times the step, in the
    // positive direction.
    GameSettings::Current().steeringSensitivity = 2.0f;
    hud.OnRightButtonDown();
    Frames(1);
    EXPECT_FLOAT_EQ(hud.ButtonTurnDirection(), 2.0f * RaceUI::kButtonTurnStep);
}

} // namespace
} // namespace ui
