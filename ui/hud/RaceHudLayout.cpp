/*
 * Builds the race scene's HUD and panels in code. Each public builder makes its own canvas, and
 * the components on it get pointers to the labels, pictures and buttons that the small helpers
 * create. Player input flows back through button listeners that call those components. Sorting
 * orders decide what covers what: HUD 0, results 10, currency bar 20, lessons 30, settings 35,
 * focus frame 40. Within a canvas, later children are drawn over earlier ones, so the order of
 * creation matters.
 */
#include <engine/core/GameObject.h>
#include <engine/ui/Button.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/Image.h>
#include <engine/ui/Text.h>
#include <race/RaceNodeResults.h>
#include <race/RankingEntry.h>
#include <race/Rankings.h>
#include <race/Results.h>
#include <ui/hud/DevicePrompts.h>
#include <ui/hud/GlassPanels.h>
#include <ui/hud/Hud.h>
#include <ui/hud/HudPalette.h>
#include <ui/hud/LessonWording.h>
#include <ui/hud/MovementTutorial.h>
#include <ui/hud/PickupIcons.h>
#include <ui/hud/RaceControlBindings.h>
#include <ui/hud/RaceHudLayout.h>
#include <ui/hud/RaceUI.h>
#include <ui/hud/RandomItemUi.h>
#include <ui/hud/RewardIcons.h>
#include <ui/hud/SettingsScreen.h>

#include <memory>
#include <string>
#include <utility>

namespace ui {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

// The game's look: neon cyan and magenta on a dark, see-through glass.
using hud::kCyan;
using hud::kDim;
using hud::kMagenta;
using hud::kWhite;
const Color kGlass{0.03f, 0.04f, 0.1f, 0.62f};
const Color kButtonGlass{0.05f, 0.08f, 0.18f, 0.55f};
const Color kRim{0.45f, 0.85f, 1.0f, 0.22f};
// The results cards are solid: the final banner and the race behind them must not show through.
const Color kCardFill{0.04f, 0.06f, 0.16f, 1.0f};

// Anchor points of the canvas.
const Vector2 kTopLeft{0.0f, 1.0f};
// Anchors are fractions of the parent, counted from its lower left corner; offsets inward from the
// top or the right edge are therefore negative.
const Vector2 kTopRight{1.0f, 1.0f};
const Vector2 kTopCentre{0.5f, 1.0f};
const Vector2 kBottomLeft{0.0f, 0.0f};
const Vector2 kBottomRight{1.0f, 0.0f};
const Vector2 kBottomCentre{0.5f, 0.0f};
const Vector2 kCentre{0.5f, 0.5f};

// Steering and boost buttons are thumb-sized: about 1.6 cm on a 6.5-inch phone.
constexpr float kThumbButton = 150.0f;

// Both anchors get the same point, so the rectangle keeps its size when the parent changes and
// only moves with that point. The pivot is the spot of the rectangle that lands at anchor plus
// position: with anchor and pivot both top left and position (16, -16), the upper left corner sits
// 16 units in from the left and 16 down.
GameObject& MakeRect(const std::string& name, engine::Transform& parent, Vector2 anchor, Vector2 pivot,
                     Vector2 position, Vector2 size) {
    GameObject* object = GameObject::Create(name, &parent);
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->anchorMin = anchor;
    rect->anchorMax = anchor;
    rect->pivot = pivot;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return *object;
}

// Follows the parent's size instead of having its own, which suits dimming layers and groups that
// are switched on and off together. Not for AddGlass, which needs a size of its own to paint.
GameObject& MakeFill(const std::string& name, engine::Transform& parent) {
    GameObject* object = GameObject::Create(name, &parent);
    object->AddComponent<engine::RectTransform>()->SetFillParent();
    return *object;
}

engine::Image& AddImage(GameObject& object, Color color, bool raycastTarget = false) {
    auto* image = object.AddComponent<engine::Image>();
    image->color = color;
    image->raycastTarget = raycastTarget;
    return *image;
}

// Rounded glass the size of the object's rectangle, with a thin rim.
engine::Image& AddGlass(GameObject& object, Color fill = kGlass, Color rim = kRim, bool raycastTarget = false,
                        float radius = 12.0f) {
    // The panel is painted for this exact size, read once, so the rectangle must exist and have
    // its sizeDelta before the glass is added. The white tint leaves the painted fill and rim
    // colours as they are.
    Vector2 size = object.GetComponent<engine::RectTransform>()->sizeDelta;
    engine::Image& image = AddImage(object, Color::White(), raycastTarget);
    image.sprite = GlassPanels::Panel(size.x, size.y, radius, fill, rim);
    return image;
}

// A button's rim: its caption colour, faint.
Color RimOf(Color caption) {
    return Color{caption.r, caption.g, caption.b, 0.45f};
}

// A picture at its own proportions, untinted.
engine::Image& AddSprite(GameObject& object, std::shared_ptr<engine::Texture> sprite) {
    engine::Image& image = AddImage(object, Color::White());
    image.sprite = std::move(sprite);
    image.preserveAspect = true;
    return image;
}

// Reward icons are shown at 30–44 reference pixels: painted at 96, they stay sharp on large screens.
constexpr int kRewardIconPixels = 96;

// Labels ignore the pointer so that a caption does not take the press from the button under it.
// Wrapping is off, so a text longer than its box runs on in one line; the callers with paragraphs
// switch it on in the returned label.
engine::Text& MakeText(const std::string& name, engine::Transform& parent, Vector2 anchor, Vector2 pivot,
                       Vector2 position, Vector2 size, const std::string& text, float fontSize,
                       engine::Text::Alignment alignment, Color color = kWhite) {
    GameObject& object = MakeRect(name, parent, anchor, pivot, position, size);
    auto* label = object.AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->alignment = alignment;
    label->color = color;
    label->raycastTarget = false;
    label->wrap = false;
    return *label;
}

// The glass face is the part that receives presses; the caption is a centred child of the same
// size and does not. The caption colour also gives the rim its tint. The button comes back without
// listeners, so the caller must attach the action.
engine::Button& MakeButton(const std::string& name, engine::Transform& parent, Vector2 anchor, Vector2 pivot,
                           Vector2 position, Vector2 size, const std::string& caption, float fontSize,
                           Color frame = kButtonGlass, Color captionColor = kCyan) {
    GameObject& object = MakeRect(name, parent, anchor, pivot, position, size);
    AddGlass(object, frame, RimOf(captionColor), true);
    auto* button = object.AddComponent<engine::Button>();
    MakeText(name + "Caption", object.transform(), kCentre, kCentre, {}, size, caption, fontSize,
             engine::Text::Alignment::MiddleCenter, captionColor);
    return *button;
}

GameObject& MakeCanvas(const std::string& name, engine::Transform* parent, int sortingOrder) {
    GameObject* object = GameObject::Create(name, parent);
    object->AddComponent<engine::RectTransform>();
    auto* canvas = object->AddComponent<engine::Canvas>();
    canvas->referenceResolution = {1280.0f, 720.0f};
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortingOrder = sortingOrder;
    return *object;
}

using Align = engine::Text::Alignment;

void BuildReadouts(RaceUI& hud, engine::Transform& root) {
    // Top left: lap counter, running lap time and the last three laps.
    GameObject& lapPanel = MakeRect("LapPanel", root, kTopLeft, kTopLeft, {16.0f, -16.0f}, {270.0f, 190.0f});
    AddGlass(lapPanel);
    hud.LapCount = &MakeText("LapCount", lapPanel.transform(), kTopLeft, kTopLeft, {14.0f, -6.0f}, {170.0f, 56.0f},
                             "Lap 1", 44.0f, Align::MiddleLeft);
    hud.LapLabel = &MakeText("LapLabel", lapPanel.transform(), kTopLeft, kTopLeft, {140.0f, -16.0f}, {80.0f, 44.0f},
                             "/3", 30.0f, Align::MiddleLeft, kDim);
    hud.LapTime = &MakeText("LapTime", lapPanel.transform(), kTopLeft, kTopLeft, {14.0f, -62.0f}, {240.0f, 40.0f},
                            "0:00.000", 32.0f, Align::MiddleLeft, kCyan);
    // The rows start 104, 131 and 158 below the panel's top; the last ends at 184, just inside the
    // 190 high panel. The index in PrevLapTimers is the row from top to bottom, and the texts
    // start empty because no lap is done yet.
    for (int i = 0; i < 3; ++i) {
        hud.PrevLapTimers.push_back(&MakeText("PrevLapTime" + std::to_string(i), lapPanel.transform(), kTopLeft,
                                              kTopLeft, {14.0f, -104.0f - 27.0f * static_cast<float>(i)},
                                              {240.0f, 26.0f}, "", 22.0f, Align::MiddleLeft));
    }

    // Top right: race position over the ship count.
    GameObject& positionPanel =
        MakeRect("PositionPanel", root, kTopRight, kTopRight, {-16.0f, -16.0f}, {200.0f, 110.0f});
    AddGlass(positionPanel);
    // The position is right-aligned in a box ending at 122 and the ship count left-aligned from
    // 126, so the two stay side by side whether the position has one digit or two.
    hud.Position = &MakeText("Position", positionPanel.transform(), kTopLeft, kTopLeft, {12.0f, -4.0f},
                             {110.0f, 100.0f}, "1", 84.0f, Align::MiddleRight, kMagenta);
    hud.TotalCars = &MakeText("TotalCars", positionPanel.transform(), kTopLeft, kTopLeft, {126.0f, -36.0f},
                              {70.0f, 50.0f}, "/8", 34.0f, Align::MiddleLeft, kDim);

    // Bottom centre, between the thumbs: speed readout over the coloured speed bar.
    GameObject& speedPanel = MakeRect("SpeedPanel", root, kBottomCentre, kBottomCentre, {0.0f, 16.0f}, {330.0f, 92.0f});
    AddGlass(speedPanel);
    hud.velocityText = &MakeText("Velocity", speedPanel.transform(), kTopLeft, kTopLeft, {14.0f, -2.0f},
                                 {200.0f, 58.0f}, "000", 50.0f, Align::MiddleLeft);
    MakeText("SpeedUnit", speedPanel.transform(), kTopLeft, kTopLeft, {166.0f, -20.0f}, {80.0f, 36.0f}, "km/h", 22.0f,
             Align::MiddleLeft, kDim);
    GameObject& barBack =
        MakeRect("SpeedBarBack", speedPanel.transform(), kBottomLeft, kBottomLeft, {14.0f, 12.0f}, {302.0f, 16.0f});
    AddImage(barBack, Color{1.0f, 1.0f, 1.0f, 0.12f});
    GameObject& bar = MakeFill("SpeedBar", barBack.transform());
    engine::Image& barImage = AddImage(bar, kCyan);
    // A filled image shows just the share given by fillAmount; 0 keeps the bar empty at first.
    // SpeedTintImage points at this bar alone, so tinting it leaves the faint track behind it
    // unchanged.
    barImage.type = engine::Image::Type::Filled;
    barImage.fillAmount = 0.0f;
    hud.SpeedTintImage = &barImage;
    hud.SpeedColors = {kCyan, Color{0.2f, 1.0f, 0.5f, 1.0f}, Color{1.0f, 0.9f, 0.2f, 1.0f},
                       Color{1.0f, 0.5f, 0.1f, 1.0f}, kMagenta};
    hud.BoostIndicator = &MakeText("BoostIndicator", speedPanel.transform(), kTopRight, kTopRight, {-14.0f, -8.0f},
                                   {110.0f, 30.0f}, "BOOST", 24.0f, Align::MiddleRight, kMagenta)
                              .gameObject();
    hud.IceIndicator = &MakeText("IceIndicator", speedPanel.transform(), kTopRight, kTopRight, {-14.0f, -36.0f},
                                 {110.0f, 26.0f}, "ICE", 22.0f, Align::MiddleRight, Color{0.6f, 0.9f, 1.0f, 1.0f})
                            .gameObject();

    // Beside the lap panel: the pickup slot with the held pickup's icon and the roulette (the top centre
    // stays free for the currency bar of the results).
    GameObject& slot = MakeRect("PickupSlot", root, kTopLeft, kTopLeft, {298.0f, -16.0f}, {96.0f, 96.0f});
    // The slot begins at 298: 16 of margin, 270 of lap panel and a gap of 12. Its glass must
    // accept presses, since it is the face of the button added to the same object.
    AddGlass(slot, kGlass, kRim, true);
    // The listener holds a reference to the HUD, as those of the controls do, so the HUD must live
    // as long as the button can be clicked.
    slot.AddComponent<engine::Button>()->onClick.AddListener([&hud] { hud.OnPickupSlotClicked(); });
    // The icons are painted once per HUD at twice their reference size, so they stay sharp on large screens.
    constexpr int kIconPixels = 128;
    std::shared_ptr<engine::Texture> boostIcon = PickupIcons::Boost(kIconPixels);
    std::shared_ptr<engine::Texture> cannonIcon = PickupIcons::Cannon(kIconPixels);
    std::shared_ptr<engine::Texture> bombIcon = PickupIcons::Bomb(kIconPixels);
    // A holder fills the slot so that picture and caption can be shown or hidden as one. The
    // picture is raised by 9: in the 96 high slot it covers 25 to 89 from the foot, just above the
    // caption's 2 to 24.
    auto icon = [&](const std::string& name, const std::string& caption, const std::shared_ptr<engine::Texture>& sprite,
                    Color captionColor) -> GameObject& {
        GameObject& holder = MakeFill(name, slot.transform());
        GameObject& body = MakeRect(name + "Body", holder.transform(), kCentre, kCentre, {0.0f, 9.0f}, {64.0f, 64.0f});
        AddSprite(body, sprite);
        MakeText(name + "Caption", holder.transform(), kBottomCentre, kBottomCentre, {0.0f, 2.0f}, {96.0f, 22.0f},
                 caption, 16.0f, Align::MiddleCenter, captionColor);
        return holder;
    };
    hud.BoostIcon = &icon("BoostIcon", "BOOST", boostIcon, PickupIcons::kBoostColor);
    hud.CannonIcon = &icon("CannonIcon", "CANNON", cannonIcon, PickupIcons::kCannonColor);
    hud.BombIcon = &icon("BombIcon", "BOMB", bombIcon, PickupIcons::kBombColor);
    // The roulette's choices reuse the three textures and sit at the same offset and size as the
    // held icons, so a picture does not jump when the roulette gives way to an icon. They lie on
    // top of each other, in the order boost, cannon, bomb.
    GameObject& roulette = MakeFill("RandomItemUi", slot.transform());
    auto* randomItem = roulette.AddComponent<RandomItemUi>();
    for (const std::shared_ptr<engine::Texture>& sprite : {boostIcon, cannonIcon, bombIcon}) {
        GameObject& choice = MakeRect("Choice", roulette.transform(), kCentre, kCentre, {0.0f, 9.0f}, {64.0f, 64.0f});
        AddSprite(choice, sprite);
    }
    hud.randomItemUi = randomItem;

    // Centre: the countdown.
    hud.CountdownText = &MakeText("Countdown", root, kCentre, kCentre, {0.0f, 60.0f}, {600.0f, 200.0f}, "3", 170.0f,
                                  Align::MiddleCenter, kCyan);
    hud.CountdownColors = {Color{0.2f, 1.0f, 0.45f, 1.0f}, kCyan, Color{1.0f, 0.85f, 0.2f, 1.0f}, kMagenta};

    // The developer line, small in the bottom-left corner above the controls.
    hud.DebugLapInfo = &MakeText("DebugLapInfo", root, kBottomLeft, kBottomLeft, {16.0f, 186.0f}, {400.0f, 18.0f}, "",
                                 14.0f, Align::MiddleLeft, Color{0.7f, 0.7f, 0.8f, 0.5f});
    hud.DebugLapInfo->gameObject().SetActive(false);

    // Markers over the nearest ships ahead, each showing that ship's position.
    GameObject& markers = MakeFill("PositionMarkers", root);
    // Each marker is anchored to the screen's lower left corner and placed by the middle of its
    // foot, so its position can be set straight to a canvas point and the number stands over that
    // point. They start hidden, so unused ones do not pile up in the corner.
    for (int i = 0; i < RaceUI::kMaxPositionMarkers; ++i) {
        engine::Text& marker =
            MakeText("Marker" + std::to_string(i + 1), markers.transform(), kBottomLeft, {0.5f, 0.0f}, {},
                     {60.0f, 30.0f}, std::to_string(i + 1), 22.0f, Align::MiddleCenter, kMagenta);
        marker.gameObject().SetActive(false);
        hud.PositionMarkers.push_back(marker.rectTransform());
    }
}

void BuildControls(RaceUI& hud, engine::Transform& root) {
    // Steering, boost and brake hang from one group that can be hidden whole; the pause button and
    // the tilt hint are children of the root and do not go with it.
    GameObject& touch = MakeFill("TouchControls", root);
    hud.TouchControls = &touch;

    // Bottom left: the steering buttons (touch mode); both together fire the held pickup.
    GameObject& steering = MakeFill("ButtonControlContainer", touch.transform());
    hud.ButtonControlContainer = &steering;
    engine::Button& left = MakeButton("LeftButton", steering.transform(), kBottomLeft, kBottomLeft, {20.0f, 20.0f},
                                      {kThumbButton, kThumbButton}, "<", 84.0f);
    engine::Button& right = MakeButton("RightButton", steering.transform(), kBottomLeft, kBottomLeft,
                                       {30.0f + kThumbButton, 20.0f}, {kThumbButton, kThumbButton}, ">", 84.0f);
    // Steering depends on how long a button is held, so press and release are reported apart; a
    // click would come only once, after the finger is lifted. The desktop bindings call the same
    // four methods.
    left.onPress.AddListener([&hud] { hud.OnLeftButtonDown(); });
    left.onRelease.AddListener([&hud] { hud.OnLeftButtonUp(); });
    right.onPress.AddListener([&hud] { hud.OnRightButtonDown(); });
    right.onRelease.AddListener([&hud] { hud.OnRightButtonUp(); });
    // The hint hangs on the button itself, its foot 6 units above the button's top edge, and so
    // moves and hides with it.
    hud.LeftTutorialThumb = &MakeText("LeftThumb", left.transform(), kTopCentre, kBottomCentre, {0.0f, 6.0f},
                                      {150.0f, 30.0f}, "hold", 22.0f, Align::MiddleCenter, kMagenta)
                                 .gameObject();
    hud.RightTutorialThumb = &MakeText("RightThumb", right.transform(), kTopCentre, kBottomCentre, {0.0f, 6.0f},
                                       {150.0f, 30.0f}, "hold", 22.0f, Align::MiddleCenter, kMagenta)
                                  .gameObject();

    // Bottom right: boost under the right thumb, brake beside it.
    engine::Button& boost =
        MakeButton("BoostButton", touch.transform(), kBottomRight, kBottomRight, {-20.0f, 20.0f},
                   {kThumbButton, kThumbButton}, "BOOST", 30.0f, Color{0.25f, 0.02f, 0.2f, 0.6f}, kMagenta);
    // Boost takes 20 to 170 from the right edge and the brake 180 to 300, which leaves 10 between
    // them.
    engine::Button& brake = MakeButton("BrakeButton", touch.transform(), kBottomRight, kBottomRight,
                                       {-30.0f - kThumbButton, 20.0f}, {120.0f, 100.0f}, "BRAKE", 24.0f);
    boost.onPress.AddListener([&hud] { hud.OnBoostDown(); });
    boost.onRelease.AddListener([&hud] { hud.OnBoostUp(); });
    brake.onPress.AddListener([&hud] { hud.OnBrakeDown(); });
    brake.onRelease.AddListener([&hud] { hud.OnBrakeUp(); });

    // Below the position: the pause button.
    engine::Button& pause =
        MakeButton("PauseButton", root, kTopRight, kTopRight, {-16.0f, -138.0f}, {80.0f, 64.0f}, "II", 34.0f);
    pause.onClick.AddListener([&hud] { hud.TogglePause(); });

    hud.TiltImage = &MakeText("TiltHint", root, kCentre, kCentre, {0.0f, -80.0f}, {600.0f, 60.0f},
                              "Tilt your phone to steer", 36.0f, Align::MiddleCenter, kCyan)
                         .gameObject();
}

void BuildPausePanel(RaceUI& hud, engine::Transform& root) {
    GameObject& panel = MakeFill("PausedMessage", root);
    // The dim layer takes presses, so the race buttons behind it, the pause button included,
    // cannot be hit while the panel is up. That relies on the panel being the last child built
    // under the canvas.
    AddImage(panel, Color{0.0f, 0.0f, 0.04f, 0.72f}, true);
    hud.PausedMessage = &panel;
    MakeText("PausedTitle", panel.transform(), kCentre, kCentre, {0.0f, 220.0f}, {600.0f, 100.0f}, "PAUSED", 80.0f,
             Align::MiddleCenter, kCyan);

    // Left: what the player came to the panel for, top to bottom.
    engine::Button& resume = MakeButton("Resume", panel.transform(), kCentre, kCentre, {-150.0f, 110.0f},
                                        {300.0f, 70.0f}, "RESUME", 30.0f, kMagenta, kWhite);
    resume.onClick.AddListener([&hud] { hud.TogglePause(); });
    hud.ResumeButton = &resume;
    // The rows step down by 85, from 110 to -145: 70 of button and 15 of gap.
    engine::Button& restart = MakeButton("Restart", panel.transform(), kCentre, kCentre, {-150.0f, 25.0f},
                                         {300.0f, 70.0f}, "RESTART RACE", 30.0f);
    restart.onClick.AddListener([&hud] { hud.RestartRace(); });
    engine::Button& settings = MakeButton("Settings", panel.transform(), kCentre, kCentre, {-150.0f, -60.0f},
                                          {300.0f, 70.0f}, "SETTINGS", 30.0f);
    settings.onClick.AddListener([&hud] { hud.OpenSettings(); });
    hud.SettingsButton = &settings;
    engine::Button& quit = MakeButton("Quit", panel.transform(), kCentre, kCentre, {-150.0f, -145.0f}, {300.0f, 70.0f},
                                      "QUIT RACE", 30.0f, Color{0.25f, 0.02f, 0.08f, 0.9f}, kWhite);
    quit.onClick.AddListener([&hud] { hud.ReturnToMainMenu(); });

    // Right: the sound switch, and the control choice (touch buttons or tilt, with a frame behind the one
    // in use), which only a device with a tilt sensor offers.
    engine::Button& audio = MakeButton("AudioToggle", panel.transform(), kCentre, kCentre, {170.0f, 110.0f},
                                       {236.0f, 70.0f}, "SOUND", 30.0f);
    // The caption stays SOUND and only this ON label is handed to the HUD, 12 units inside the
    // button's right edge, so showing or hiding it is enough to tell the state.
    hud.AudioOnIdon = &MakeText("AudioOnIcon", audio.transform(), {1.0f, 0.5f}, {1.0f, 0.5f}, {-12.0f, 0.0f},
                                {50.0f, 40.0f}, "ON", 22.0f, Align::MiddleRight, Color{0.2f, 1.0f, 0.45f, 1.0f})
                           .gameObject();
    audio.onClick.AddListener([&hud] { hud.ToggleAudioOn(); });
    GameObject& choice = MakeFill("ControlChoice", panel.transform());
    // Built before the two buttons, so it lies behind them. At 250 by 84 against 236 by 70 it
    // shows 7 units on every side of a button. It starts at the place of BUTTONS and can be moved
    // to the other by taking that button's position, since all three share parent, anchor and
    // pivot.
    GameObject& highlight =
        MakeRect("ControlHighlight", choice.transform(), kCentre, kCentre, {170.0f, 25.0f}, {250.0f, 84.0f});
    AddGlass(highlight, kMagenta, Color{1.0f, 1.0f, 1.0f, 0.5f});
    hud.ControlHighlight = highlight.GetComponent<engine::RectTransform>();
    // These faces are opaque, unlike the usual button glass, so the magenta frame does not shine
    // through the one it lies behind.
    engine::Button& buttons = MakeButton("ButtonControls", choice.transform(), kCentre, kCentre, {170.0f, 25.0f},
                                         {236.0f, 70.0f}, "BUTTONS", 30.0f, Color{0.05f, 0.08f, 0.18f, 1.0f});
    engine::Button& tilt = MakeButton("TiltControls", choice.transform(), kCentre, kCentre, {170.0f, -60.0f},
                                      {236.0f, 70.0f}, "TILT", 30.0f, Color{0.05f, 0.08f, 0.18f, 1.0f});
    hud.ButtonControlGraphic = buttons.GetComponent<engine::RectTransform>();
    hud.TiltControlGraphic = tilt.GetComponent<engine::RectTransform>();
    buttons.onClick.AddListener([&hud] { hud.ButtonControlsSelected(); });
    tilt.onClick.AddListener([&hud] { hud.TiltControlsSelected(); });
    hud.ControlChoice = &choice;
}

void BuildFinalBanner(RaceUI& hud, engine::Transform& root) {
    // The band is 2400 wide on a 1280 reference, so its ends lie beyond the screen's edges even on
    // wide displays. A plain image without a sprite gives it no rim or rounded corners.
    GameObject& holder = MakeRect("FinalPlacingHolder", root, kCentre, kCentre, {0.0f, 40.0f}, {2400.0f, 200.0f});
    AddImage(holder, kGlass);
    hud.FinalPlacingHolder = &holder;
    hud.FinalPlacingText = &MakeText("FinalPlacingText", holder.transform(), kCentre, kCentre, {0.0f, 20.0f},
                                     {900.0f, 130.0f}, "1st Place!", 110.0f, Align::MiddleCenter, kMagenta);
    engine::Text& prompt = MakeText("TapToContinue", holder.transform(), kBottomCentre, kBottomCentre, {0.0f, 10.0f},
                                    {600.0f, 36.0f}, "Tap to continue", 28.0f, Align::MiddleCenter, kDim);
    auto* wording = prompt.gameObject().AddComponent<DevicePromptText>();
    wording->label = &prompt;
    wording->touch = "Tap to continue";
    wording->keyboard = "Press Return to continue";
    wording->gamepad = "Press A to continue";
}

} // namespace

// The pause panel is built last so that it covers the readouts, the controls and the final banner.
RaceUI& RaceHudLayout::BuildRaceUI(engine::Transform* parent) {
    GameObject& canvas = MakeCanvas("RaceUI", parent, 0);
    auto* hud = canvas.AddComponent<RaceUI>();
    BuildReadouts(*hud, canvas.transform());
    BuildControls(*hud, canvas.transform());
    BuildFinalBanner(*hud, canvas.transform());
    BuildPausePanel(*hud, canvas.transform());
    // Only raceUI is set here. The navigator of the bindings stays null until it is set from
    // outside, and until then they see no modal panel, only the pause.
    canvas.AddComponent<RaceControlBindings>()->raceUI = hud;
    return *hud;
}

// Order 20 keeps the bar above the results cards at 10, where the rewards are shown, and below the
// lessons at 30.
Hud& RaceHudLayout::BuildCurrencyBar(engine::Transform* parent, bool hideOnStart) {
    GameObject& canvas = MakeCanvas("CurrencyCanvas", parent, 20);
    GameObject& bar = MakeRect("Hud", canvas.transform(), kTopCentre, kTopCentre, {0.0f, -12.0f}, {420.0f, 70.0f});
    AddGlass(bar, kGlass, kRim, false, 18.0f);
    auto* hud = bar.AddComponent<Hud>();
    hud->HideOnStart = hideOnStart;
    // The bar is 420 wide and split in half. Trophies: icon from 18 to 62, count from 72 to 202.
    // Credits are anchored at the centre, 210: icon from 220 to 264, count from 274 to 414.
    GameObject& trophy =
        MakeRect("TrophyImage", bar.transform(), {0.0f, 0.5f}, {0.0f, 0.5f}, {18.0f, 0.0f}, {44.0f, 44.0f});
    hud->TrophyImage = &AddSprite(trophy, RewardIcons::Trophy(kRewardIconPixels));
    hud->TrophyCount = &MakeText("TrophyCount", bar.transform(), {0.0f, 0.5f}, {0.0f, 0.5f}, {72.0f, 0.0f},
                                 {130.0f, 56.0f}, "0", 38.0f, Align::MiddleLeft);
    GameObject& credits =
        MakeRect("CreditsImage", bar.transform(), {0.5f, 0.5f}, {0.0f, 0.5f}, {10.0f, 0.0f}, {44.0f, 44.0f});
    hud->CreditsImage = &AddSprite(credits, RewardIcons::Coin(kRewardIconPixels));
    hud->CreditCount = &MakeText("CreditCount", bar.transform(), {0.5f, 0.5f}, {0.0f, 0.5f}, {64.0f, 0.0f},
                                 {140.0f, 56.0f}, "0", 38.0f, Align::MiddleLeft);

    // Tokens are templates: they are given no parent here and carry only a size and a picture, so
    // whoever copies one must give the copy its parent and position.
    auto token = [](const std::string& name, const std::shared_ptr<engine::Texture>& sprite) {
        GameObject* object = GameObject::CreateTemplate(name);
        auto* rect = object->AddComponent<engine::RectTransform>();
        rect->sizeDelta = {30.0f, 30.0f};
        AddSprite(*object, sprite);
        return object;
    };
    hud->trophyTokenTemplate = token("TrophyToken", RewardIcons::Trophy(kRewardIconPixels));
    hud->creditTokenTemplate = token("CreditToken", RewardIcons::Coin(kRewardIconPixels));
    return *hud;
}

engine::MenuNavigator& RaceHudLayout::BuildNavigator(engine::Transform* parent) {
    // Above every panel of the race scene, so the focus frame is never hidden behind the card it marks.
    GameObject& canvas = MakeCanvas("MenuNavigator", parent, 40);
    auto* navigator = canvas.AddComponent<engine::MenuNavigator>();
    navigator->ModalOnly = true;
    navigator->Highlight = engine::MenuNavigator::BuildHighlight(canvas.transform());
    return *navigator;
}

SettingsScreen& RaceHudLayout::BuildSettingsPanel(engine::MenuNavigator& navigator, engine::Transform* parent) {
    // Expand takes the smaller of the two scales instead of blending them. On a 1024 by 768 window
    // these are 0.8 and about 1.07: with 0.8 the canvas becomes 1280 by 960 units, so anything
    // that fits 1280 by 720 stays whole.
    GameObject& canvas = MakeCanvas("Settings", parent, 35);
    // The card fills most of the reference screen: it must fit whole on 4:3 and 16:10 windows too.
    canvas.GetComponent<engine::Canvas>()->screenMatchMode = engine::Canvas::ScreenMatchMode::Expand;
    return SettingsScreen::Build(canvas.transform(), navigator);
}

// Both lessons share one layout and component; the flag picks the name, the title, the wording and
// TutType, which decides the analytics steps and the preference written on confirming. The canvas
// is switched off at the end, and MovementTutorial::Show brings it up.
MovementTutorial& RaceHudLayout::BuildLessonPanel(bool weaponLesson, engine::Transform* parent) {
    GameObject& canvas = MakeCanvas(weaponLesson ? "WeaponTutorial" : "MovementTutorial", parent, 30);
    auto* lesson = canvas.AddComponent<MovementTutorial>();
    lesson->TutType = weaponLesson ? MovementTutorial::TutorialType::Weapon : MovementTutorial::TutorialType::Movement;
    GameObject& dim = MakeFill("Dim", canvas.transform());
    AddImage(dim, Color{0.0f, 0.0f, 0.04f, 0.6f}, true);
    GameObject& card = MakeRect("Card", canvas.transform(), kCentre, kCentre, {}, {820.0f, 420.0f});
    AddGlass(card, Color{0.04f, 0.06f, 0.16f, 0.95f}, kRim, false, 22.0f);
    MakeText("Title", card.transform(), kTopCentre, kTopCentre, {0.0f, -24.0f}, {760.0f, 70.0f},
             weaponLesson ? "Weapons" : "How to race", 56.0f, Align::MiddleCenter, kCyan);
    engine::Text& body = MakeText("Body", card.transform(), kCentre, kCentre, {0.0f, 20.0f}, {760.0f, 200.0f}, "",
                                  30.0f, Align::MiddleCenter);
    body.wrap = true;
    auto* bodyWording = body.gameObject().AddComponent<DevicePromptText>();
    bodyWording->label = &body;
    // Keys and buttons can be rebound from the pause panel while a lesson waits to be shown: the wording follows.
    if (weaponLesson) {
        bodyWording->touch = "You picked up a weapon!\nPress LEFT and RIGHT together to fire it.\n"
                             "Cannon shots follow the track and knock out ships ahead.";
        // The function itself is stored, not its result, so the text can be composed again with
        // the bindings of the moment; LessonWording gives nothing for touch, which has the fixed
        // text above.
        bodyWording->compose = &LessonWording::Weapon;
    } else {
        bodyWording->touch = "Hold LEFT or RIGHT to steer (or tilt your phone).\n"
                             "Hold BOOST to fly faster, BRAKE to take tight turns.\n"
                             "Keys: arrows or A/D steer, W boosts, S brakes.";
        bodyWording->compose = &LessonWording::Movement;
    }
    // The button is set well after the component was added, which is why MovementTutorial tries to
    // bind it again in Start and Show; without a listener GOT IT would do nothing and the race
    // would stay stopped.
    lesson->ConfirmButton = &MakeButton("Confirm", card.transform(), kBottomCentre, kBottomCentre, {0.0f, 28.0f},
                                        {300.0f, 80.0f}, "GOT IT", 38.0f, kMagenta, kWhite);
    // The prompt's left edge is 165 from the card's centre, 15 past the 150 half-width of the
    // button. It is given no touch wording, since a finger needs no key named.
    engine::Text& prompt = MakeText("ConfirmPrompt", card.transform(), kBottomCentre, {0.0f, 0.0f}, {165.0f, 52.0f},
                                    {220.0f, 36.0f}, "", 24.0f, Align::MiddleLeft, kDim);
    auto* promptWording = prompt.gameObject().AddComponent<DevicePromptText>();
    promptWording->label = &prompt;
    promptWording->keyboard = "Press Return";
    promptWording->gamepad = "Press A";
    canvas.SetActive(false);
    return *lesson;
}

race::RaceNodeResults& RaceHudLayout::BuildResultsPanel(engine::Transform* parent) {
    GameObject& canvas = MakeCanvas("RaceNodeResults", parent, 10);
    auto* results = canvas.AddComponent<race::RaceNodeResults>();
    GameObject& dim = MakeFill("Dim", canvas.transform());
    AddImage(dim, Color{0.0f, 0.0f, 0.04f, 0.55f}, true);
    GameObject& card = MakeRect("Card", canvas.transform(), kCentre, kCentre, {0.0f, -30.0f}, {720.0f, 470.0f});
    AddGlass(card, kCardFill, kRim, false, 22.0f);
    results->PlacingText = &MakeText("PlacingText", card.transform(), kTopCentre, kTopCentre, {0.0f, -16.0f},
                                     {600.0f, 120.0f}, "1st", 104.0f, Align::MiddleCenter, kMagenta);
    results->RecordText = &MakeText("RecordText", card.transform(), kTopCentre, kTopCentre, {0.0f, -132.0f},
                                    {680.0f, 36.0f}, "", 26.0f, Align::MiddleCenter, kCyan);

    // The trophies drop in large in the middle of the card, then settle small below it (130 above the
    // card's foot, over the continue button) and the credits take their place.
    GameObject& holder =
        MakeRect("TrophiesHolder", card.transform(), kBottomCentre, kCentre, {0.0f, 235.0f}, {560.0f, 110.0f});
    // 235 is half the card's 470, so this holder, placed by its centre, starts in the middle.
    // RaceNodeResults gets the rectangle itself, so the five cups can be moved and shrunk as one.
    results->TrophiesHolder = holder.GetComponent<engine::RectTransform>();
    // A slot not won shows the cup dark, as the race buttons of the map do.
    std::shared_ptr<engine::Texture> cup = RewardIcons::Trophy(128);
    // The five places are centred on the holder: x runs -220, -110, 0, 110, 220. With cups 90 wide
    // the gaps are 20 and the row spans 530 of the holder's 560.
    for (int i = 0; i < 5; ++i) {
        float x = -220.0f + 110.0f * static_cast<float>(i);
        GameObject& slot =
            MakeRect("TrophySlot" + std::to_string(i), holder.transform(), kCentre, kCentre, {x, 0.0f}, {90.0f, 90.0f});
        AddSprite(slot, cup).color = Color{0.25f, 0.28f, 0.4f, 0.35f};
        // Created after its slot and at the same place, the bright cup covers the dark one; hiding
        // a trophy uncovers its empty slot. The list keeps them from left to right.
        GameObject& trophy =
            MakeRect("Trophy" + std::to_string(i), holder.transform(), kCentre, kCentre, {x, 0.0f}, {90.0f, 90.0f});
        results->Trophies.push_back(&AddSprite(trophy, cup));
    }

    GameObject& credits =
        MakeRect("CreditsHolder", card.transform(), kBottomCentre, kCentre, {0.0f, 235.0f}, {400.0f, 70.0f});
    GameObject& creditIcon =
        MakeRect("CreditsIcon", credits.transform(), {0.0f, 0.5f}, {0.0f, 0.5f}, {70.0f, 0.0f}, {44.0f, 44.0f});
    AddSprite(creditIcon, RewardIcons::Coin(kRewardIconPixels));
    results->CreditsTweenPosition = &creditIcon.transform();
    // The plus is a label of its own, so CreditsText need hold nothing but the amount.
    MakeText("CreditsPlus", credits.transform(), {0.0f, 0.5f}, {0.0f, 0.5f}, {126.0f, 0.0f}, {40.0f, 60.0f}, "+", 48.0f,
             Align::MiddleCenter, kCyan);
    results->CreditsText = &MakeText("CreditsText", credits.transform(), {0.0f, 0.5f}, {0.0f, 0.5f}, {160.0f, 0.0f},
                                     {220.0f, 60.0f}, "0", 52.0f, Align::MiddleLeft);
    results->CreditsHolder = &credits;
    // After the tutorial race the card says what it taught in place of the rewards, below the record line
    // (a first tutorial race always sets the track's records).
    GameObject& lesson =
        MakeRect("TutorialMessage", card.transform(), kBottomCentre, kCentre, {0.0f, 210.0f}, {640.0f, 176.0f});
    // The box is 176 high around 210, so it spans 122 to 298 from the card's foot. The record line
    // ends at 302 and the continue button at 82, and the message fits between them.
    MakeText("TutorialTitle", lesson.transform(), kTopCentre, kTopCentre, {0.0f, 0.0f}, {640.0f, 50.0f},
             "Tutorial complete!", 40.0f, Align::MiddleCenter, kCyan);
    engine::Text& lessonBody =
        MakeText("TutorialBody", lesson.transform(), kTopCentre, kTopCentre, {0.0f, -52.0f}, {620.0f, 120.0f},
                 "You can steer, boost, brake and fire pickups. Now race the map: trophies open new areas and "
                 "ships, credits buy upgrades.",
                 26.0f, Align::MiddleCenter);
    lessonBody.wrap = true;
    // Hidden by default, because it occupies the same area as the trophies and the credits.
    lesson.SetActive(false);
    results->TutorialMessage = &lesson;
    // Low and slim enough that its focus frame stays clear of the settled trophy row above it.
    results->ContinueButton = &MakeButton("ContinueButton", card.transform(), kBottomCentre, kBottomCentre,
                                          {0.0f, 18.0f}, {320.0f, 64.0f}, "CONTINUE", 34.0f, kMagenta, kWhite);
    canvas.SetActive(false);
    return *results;
}

// The standings are built once, as rows with empty labels, and Rankings gets the list of them to
// fill. It shares order 10 with the race results, so neither panel is set above the other.
race::Results& RaceHudLayout::BuildCupResultsPanel(engine::Transform* parent) {
    GameObject& canvas = MakeCanvas("CupResults", parent, 10);
    auto* results = canvas.AddComponent<race::Results>();
    GameObject& dim = MakeFill("Dim", canvas.transform());
    AddImage(dim, Color{0.0f, 0.0f, 0.04f, 0.55f}, true);
    GameObject& card = MakeRect("Card", canvas.transform(), kCentre, kCentre, {0.0f, 0.0f}, {1180.0f, 690.0f});
    AddGlass(card, kCardFill, kRim, false, 22.0f);
    results->RaceTitle = &MakeText("RaceTitle", card.transform(), kTopLeft, kTopLeft, {24.0f, -8.0f}, {700.0f, 56.0f},
                                   "", 44.0f, Align::MiddleLeft, kMagenta);
    results->RaceNumber = &MakeText("RaceNumber", card.transform(), kTopRight, kTopRight, {-24.0f, -8.0f},
                                    {300.0f, 56.0f}, "", 36.0f, Align::MiddleRight, kCyan);

    // Fifty rows in two columns of 25 fill the card between the title and the buttons.
    constexpr int kRowsPerColumn = 25;
    // 25 rows of 21 take 525 units: from 70 below the card's top to 595, while the buttons begin
    // at 612. Two columns of 560 and a gap of 20 make 1140, which leaves 20 on each side of the
    // 1180 wide card.
    constexpr float kRowHeight = 21.0f;
    constexpr float kColumnWidth = 560.0f;
    GameObject& holder = MakeRect("RankingsHolder", card.transform(), kTopLeft, kTopLeft, {20.0f, -70.0f},
                                  {2.0f * kColumnWidth + 20.0f, kRowsPerColumn * kRowHeight});
    auto* rankings = holder.AddComponent<race::Rankings>();
    rankings->RankingsHolder = &holder.transform();
    // Rows run down the first column and then the second. The whole-number division gives the
    // column and the remainder the row: entry 24 is at (0, -504), entry 25 at (580, 0), entry 27
    // at (580, -42). A row count above 50 would open a third column beyond the card.
    for (int i = 0; i < race::Rankings::kRowCount; ++i) {
        float x = static_cast<float>(i / kRowsPerColumn) * (kColumnWidth + 20.0f);
        float y = -static_cast<float>(i % kRowsPerColumn) * kRowHeight;
        GameObject& row = MakeRect("RankingEntry" + std::to_string(i), holder.transform(), kTopLeft, kTopLeft, {x, y},
                                   {kColumnWidth, kRowHeight - 2.0f});
        AddImage(row, Color{0.21875f, 0.21875f, 0.21875f, 1.0f});
        auto* entry = row.AddComponent<race::RankingEntry>();
        // Placing takes 8 to 158 and Name 160 to 400 of the 560; Info is anchored on the right and
        // ends 8 before the edge, from 402 to 552.
        entry->Placing = &MakeText("Placing", row.transform(), kBottomLeft, kBottomLeft, {8.0f, 0.0f},
                                   {150.0f, kRowHeight - 2.0f}, "", 16.0f, Align::MiddleLeft);
        entry->Name = &MakeText("Name", row.transform(), kBottomLeft, kBottomLeft, {160.0f, 0.0f},
                                {240.0f, kRowHeight - 2.0f}, "", 16.0f, Align::MiddleLeft);
        entry->Info = &MakeText("Info", row.transform(), kBottomRight, kBottomRight, {-8.0f, 0.0f},
                                {150.0f, kRowHeight - 2.0f}, "", 16.0f, Align::MiddleRight);
        rankings->RankingEntries.push_back(entry);
    }
    results->rankings = rankings;

    engine::Button& back = MakeButton("BackButton", card.transform(), kBottomLeft, kBottomLeft, {24.0f, 18.0f},
                                      {240.0f, 60.0f}, "BACK", 32.0f);
    // The local pointer `results` is captured by value; a capture by reference would dangle once
    // this function returns.
    back.onClick.AddListener([results] { results->OnBackClicked(); });
    engine::Button& next = MakeButton("NextButton", card.transform(), kBottomRight, kBottomRight, {-24.0f, 18.0f},
                                      {240.0f, 60.0f}, "NEXT", 32.0f, kMagenta, kWhite);
    next.onClick.AddListener([results] { results->OnNextClicked(); });
    canvas.SetActive(false);
    return *results;
}

} // namespace ui
