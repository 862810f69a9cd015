/*
 * Builds the world map's area cards out of engine objects, from sizes and game data given by the
 * caller. BuildMapArea lays out one card: a header with the trophy count, a stack of race buttons,
 * a row of ship unlocks, and a cover for the locked state. BuildRaceButton and BuildShipUnlock
 * make the inner pieces and store the widgets they create in a RaceButton or CarUnlockButton
 * component, as BuildMapArea does with MapAreaUi. Positions count up from the bottom left of the
 * parent box, so a larger y is higher on the card. Nothing here calls Init on the components;
 * RaceSelect does that for the area cards when the hub starts.
 */
#include <engine/resources/Resources.h>
#include <engine/tween/Tweens.h>
#include <engine/ui/Canvas.h>
#include <game/SaveLoad.h>
#include <ui/hud/DevicePrompts.h>
#include <ui/menus/CarUnlockButton.h>
#include <ui/menus/MapAreaUi.h>
#include <ui/menus/MenuArt.h>
#include <ui/menus/MenuWidgets.h>
#include <ui/menus/RaceButton.h>
#include <ui/menus/RaceSelectScene.h>

#include <fmt/format.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>

namespace ui::scene_parts {

namespace {

using Align = engine::Text::Alignment;
using W = MenuWidgets;

// "harbour_loop" reads "HARBOUR LOOP" on its button.
std::string TrackTitle(const std::string& trackId) {
    std::string title = trackId;
    for (char& c : title) {
        // The cast to unsigned char matters: std::toupper has undefined behaviour for negative
        // values, which a plain char can hold.
        c = c == '_' ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return title;
}

constexpr engine::Color kCardFill{0.09f, 0.11f, 0.22f, 0.96f};
constexpr engine::Color kCardBorder{0.2f, 0.45f, 0.75f, 0.9f};

bool HasTrackResource(const std::string& trackId) {
    std::optional<std::filesystem::path> file = engine::Resources::Resolve("Tracks/" + trackId + ".json");
    std::error_code error;
    // An unresolved path gives false, and the error_code overload reports a file system failure as
    // false too instead of throwing.
    return file && std::filesystem::is_regular_file(*file, error);
}

// Lays out one race card: pictures on the left, and on the right, from top to bottom, the name,
// the race facts, the trophies and the start row. A null minimapPicture is allowed and gives the
// turning outline.
RaceButton* BuildRaceButton(engine::GameObject* parent, const game::RaceNode& node, float x, float y, float width,
                            float height, const std::shared_ptr<engine::Texture>& minimapPicture) {
    engine::GameObject* object = W::Box(parent, "RaceButton", x, y, width, height);
    W::PanelImage(object, width, height, 12.0f, kCardFill, kCardBorder);
    object->AddComponent<engine::Button>();
    auto* button = object->AddComponent<RaceButton>();

    constexpr float kThumb = 78.0f;
    // Centres the thumbnail vertically: a card 98 high leaves 10 above and below the 78 square.
    float thumbY = (height - kThumb) * 0.5f;
    engine::GameObject* frame = W::Box(object, "ThumbnailFrame", 8.0f, thumbY, kThumb, kThumb);
    W::Backdrop(frame, kThumb, kThumb, 10.0f, engine::Color{0.02f, 0.03f, 0.07f, 1.0f},
                engine::Color{0.15f, 0.3f, 0.5f, 1.0f});
    engine::GameObject* thumbnail = W::Box(object, "Thumbnail", 8.0f, thumbY, kThumb, kThumb);
    // The icon starts without a picture and is handed to the RaceButton through TrackPreview.
    button->TrackPreview = W::Icon(thumbnail, nullptr);
    // Shown when selected: a third of the thumbnail's size, grown to it. Tracks that ship a track resource
    // show the turning minimap the track preview films; the others their outline, turned in the picture.
    engine::GameObject* rotating =
        W::CentredBox(object, "RotatingPreview", 8.0f + kThumb * 0.5f, height * 0.5f, kThumb / 3.0f, kThumb / 3.0f);
    // Both are needed: the shared picture to show, and a track file for this node. Otherwise the
    // outline is drawn and turned by a tween.
    if (minimapPicture != nullptr && HasTrackResource(node.trackId)) {
        auto* filmed = rotating->AddComponent<engine::RawImage>();
        filmed->texture = minimapPicture;
        // Keeps the picture out of pointer hits, so it doesn't take taps meant for the card.
        filmed->raycastTarget = false;
    } else {
        W::Icon(rotating, MenuArt::TrackOutline(128, node.trackId));
        // One full turn in 36 seconds is 10 degrees a second. FastBeyond360 is needed because 360
        // degrees ends where it began, and a shortest-way rotation would not move. Linear easing
        // keeps the speed even where the loop restarts.
        engine::Tweens::LocalRotate(rotating->transform(), engine::Vector3{0.0f, 0.0f, -360.0f}, 36.0f,
                                    engine::RotateMode::FastBeyond360)
            .SetEase(engine::Ease::Linear)
            .SetLoops(-1, engine::LoopType::Restart);
    }
    button->RotatingPreview = rotating;

    float textX = 8.0f + kThumb + 10.0f;
    // The text column takes what the thumbnail leaves: on a card 300 wide it starts at 96 and is
    // 196 wide, with a margin of 8 at the right.
    float textWidth = width - textX - 8.0f;
    W::Label(object, "TrackName", {textX, height - 30.0f, textWidth, 22.0f}, TrackTitle(node.trackId),
             {15.0f, Align::MiddleLeft, MenuArt::kText, W::Weight::Bold});
    W::Label(object, "Info", {textX, height - 48.0f, textWidth, 16.0f},
             fmt::format("{0} LAPS \u00b7 {1} SHIPS", node.laps, node.carCount),
             {11.0f, Align::MiddleLeft, MenuArt::kDimText});
    // The trophy and slot pictures are made once and shared by the five places below.
    auto trophy = MenuArt::Trophy(48);
    auto slot =
        MenuArt::Disc(40, engine::Color{0.16f, 0.19f, 0.32f, 1.0f}, engine::Color{0.25f, 0.3f, 0.45f, 1.0f}, 2.0f);
    // Slots are 21 wide at steps of 23, so the row spans 113. Each trophy is inset by 1.5 to sit
    // centred in its slot. Only the trophies go to the RaceButton; the slots behind them stay as
    // the empty places. The five here must match the five per race that BuildMapArea counts.
    for (int i = 0; i < 5; ++i) {
        float slotX = textX + static_cast<float>(i) * 23.0f;
        W::Icon(W::Box(object, "TrophySlot", slotX, 30.0f, 21.0f, 21.0f), slot);
        engine::Image* cup = W::Icon(W::Box(object, "Trophy", slotX + 1.5f, 31.5f, 18.0f, 18.0f), trophy);
        button->Trophies.push_back(cup);
    }
    // The start row: the race, and the same track alone against the clock; the lap record while not selected.
    const float raceWidth = std::floor(textWidth * 0.5f) - 2.0f;
    button->StartButton =
        W::TextButton(object, "StartButton", textX, 5.0f, raceWidth, 22.0f, "RACE \u00bb", 13.0f, MenuArt::kMagenta,
                      engine::Color{1.0f, 0.6f, 0.9f, 1.0f}, engine::Color::White());
    // Takes the rest of the row after a gap of 4, so rounding the race button down leaves no hole
    // at the edge: a column of 197 splits into 96 and 97.
    button->TimeTrialButton =
        W::TextButton(object, "TimeTrialButton", textX + raceWidth + 4.0f, 5.0f, textWidth - raceWidth - 4.0f, 22.0f,
                      "TRIAL \u00bb", 13.0f, engine::Color{0.1f, 0.55f, 0.75f, 1.0f},
                      engine::Color{0.45f, 0.85f, 1.0f, 1.0f}, engine::Color::White());
    // Sits on the same row as the two start buttons, so the record and the buttons are meant to
    // take turns. It begins empty.
    button->RecordText =
        W::Label(object, "LapRecord", {textX, 6.0f, textWidth, 18.0f}, "", {11.0f, Align::MiddleLeft, MenuArt::kCyan});
    return button;
}

// Builds the square card for one ship. The picture starts empty, and the trophy count starts at 0
// of the node's requirement.
CarUnlockButton* BuildShipUnlock(engine::GameObject* parent, const game::CarUnlockNode& unlockNode, float x, float y,
                                 float size) {
    engine::GameObject* object = W::Box(parent, "ShipUnlock", x, y, size, size);
    W::Backdrop(object, size, size, 10.0f, engine::Color{0.06f, 0.07f, 0.15f, 0.95f},
                engine::Color{0.35f, 0.25f, 0.6f, 0.9f});
    auto* unlock = object->AddComponent<CarUnlockButton>();
    unlock->CarImage =
        W::Icon(W::CentredBox(object, "Ship", size * 0.5f, size * 0.6f, size * 0.6f, size * 0.6f), nullptr);
    engine::GameObject* requirement = W::Box(object, "Requirement", 0.0f, 2.0f, size, 20.0f);
    // Icon and text share this one parent, so the requirement can be shown or hidden as a unit.
    unlock->LockedContent = requirement;
    W::Icon(W::Box(requirement, "TrophyIcon", size * 0.5f - 26.0f, 2.0f, 15.0f, 15.0f), MenuArt::Trophy(32));
    unlock->TrophyRequirement = W::Label(requirement, "Text", {size * 0.5f - 9.0f, 0.0f, 40.0f, 20.0f},
                                         fmt::format("0/{0}", unlockNode.unlockRequirement),
                                         {12.0f, Align::MiddleLeft, MenuArt::kText, W::Weight::Bold});
    unlock->LockImage = W::Icon(W::Box(object, "Lock", size - 22.0f, size - 22.0f, 18.0f, 18.0f), MenuArt::Lock(36));
    // The button beckons with a punch of its scale: narrow enough, and punched about its centre, to stay
    // inside the card at the punch's widest.
    const float confirmWidth = size - 16.0f;
    constexpr float kConfirmHeight = 20.0f;
    unlock->ConfirmButton =
        W::TextButton(object, "Confirm", 0.0f, 0.0f, confirmWidth, kConfirmHeight, "UNLOCK", 11.0f, MenuArt::kMagenta,
                      engine::Color{1.0f, 0.6f, 0.9f, 1.0f}, engine::Color::White());
    auto* confirmRect = unlock->ConfirmButton->GetComponent<engine::RectTransform>();
    // With the pivot in the middle, a scale change grows evenly to all sides, and anchoredPosition
    // now names the button's centre, so the position has to be set again below.
    confirmRect->pivot = engine::Vector2{0.5f, 0.5f};
    // For a size of 76 the centre is at 38, 13: the button is 60 wide and 20 high, leaving 8 at
    // each side and 3 below.
    confirmRect->anchoredPosition = engine::Vector2{size * 0.5f, 3.0f + kConfirmHeight * 0.5f};
    return unlock;
}

} // namespace

// Builds one whole area card and returns its MapAreaUi with the widget fields filled in. Content
// and cover fill the same box, each under its own CanvasGroup, so one can be faded without the
// other.
MapAreaUi* BuildMapArea(engine::GameObject* parent, const game::MapArea& area, float x, float y, float width,
                        float height, const std::shared_ptr<engine::Texture>& minimapPicture) {
    engine::GameObject* object = W::Box(parent, "MapArea", x, y, width, height);
    W::Backdrop(object, width, height, 16.0f, engine::Color{0.05f, 0.06f, 0.13f, 0.82f},
                engine::Color{0.15f, 0.6f, 0.85f, 0.7f});
    auto* ui = object->AddComponent<MapAreaUi>();

    // Trophies won here out of the five each race node offers.
    int won = 0;
    // An area without a progress record counts as no trophies won.
    if (const game::AreaProgress* progress = game::SaveLoad::GetUser().GetAreaProgress(area.id)) {
        for (const game::TrackProgress& track : progress->TrackProgresses) {
            won += track.Trophies;
        }
    }
    constexpr float kHeader = 44.0f;
    engine::GameObject* content = W::Box(object, "SectorContent", 0.0f, 0.0f, width, height);
    ui->SectorContent = content->AddComponent<engine::CanvasGroup>();
    W::Label(content, "AreaName", {14.0f, height - kHeader + 6.0f, width - 80.0f, 30.0f}, area.name,
             {19.0f, Align::MiddleLeft, MenuArt::kCyan, W::Weight::Bold});
    W::Icon(W::Box(content, "AreaTrophyIcon", width - 66.0f, height - kHeader + 13.0f, 17.0f, 17.0f),
            MenuArt::Trophy(34));
    // Four trophies won in an area of three races read "4/15".
    W::Label(content, "AreaTrophies", {width - 46.0f, height - kHeader + 6.0f, 40.0f, 30.0f},
             fmt::format("{0}/{1}", won, 5 * static_cast<int>(area.raceNodes.size())),
             {13.0f, Align::MiddleLeft, MenuArt::kGold, W::Weight::Bold});

    float contentHeight = height - kHeader;
    constexpr float kUnlockSize = 76.0f;
    float raceTop = contentHeight - 4.0f;
    // Space for the races ends 28 above the ship row, which leaves room for the heading between
    // them.
    float raceSpace = raceTop - (kUnlockSize + 28.0f);
    int races = static_cast<int>(area.raceNodes.size());
    // Races share the space evenly, less a gap of 6 each, but never grow past 98. On a card 500
    // high the space is 348: four races get 81 each, while three would get 110 and are held to 98.
    // An area without races skips the division.
    float raceHeight = races > 0 ? std::min(98.0f, raceSpace / static_cast<float>(races) - 6.0f) : 0.0f;
    for (int i = 0; i < races; ++i) {
        // Buttons stack downwards from raceTop. With four races of 81 on a card 500 high, the
        // bottoms lie at 365, 278, 191 and 104, the last one just above the heading.
        float buttonY = raceTop - static_cast<float>(i + 1) * (raceHeight + 6.0f);
        BuildRaceButton(content, area.raceNodes[static_cast<std::size_t>(i)], 8.0f, buttonY, width - 16.0f, raceHeight,
                        minimapPicture);
    }
    W::Label(content, "ShipsHeading", {12.0f, kUnlockSize + 10.0f, width - 24.0f, 16.0f}, "SHIPS TO UNLOCK",
             {11.0f, Align::MiddleLeft, MenuArt::kDimText, W::Weight::Bold});
    int unlocks = static_cast<int>(area.carUnlocks.size());
    // The row is cut into equal cells and each ship card is centred in its cell. Two ships on a
    // width of 300 get cells of 142 and stand at x 41 and 183.
    float step = unlocks > 0 ? (width - 16.0f) / static_cast<float>(unlocks) : 0.0f;
    for (int i = 0; i < unlocks; ++i) {
        BuildShipUnlock(content, area.carUnlocks[static_cast<std::size_t>(i)],
                        8.0f + step * static_cast<float>(i) + (step - kUnlockSize) * 0.5f, 6.0f, kUnlockSize);
    }

    // The cover of a locked area: its name, the trophies it needs, and a tap to unlock it.
    engine::GameObject* cover = W::Box(object, "LockedArea", 0.0f, 0.0f, width, height);
    W::PanelImage(cover, width, height, 16.0f, engine::Color{0.02f, 0.02f, 0.05f, 0.9f},
                  engine::Color{0.5f, 0.3f, 0.75f, 0.8f});
    // The Button spans the cover, so a tap anywhere on it counts, not just one on the lock or the
    // hint.
    cover->AddComponent<engine::Button>();
    ui->LockedArea = cover->AddComponent<engine::CanvasGroup>();
    // Lock, name and trophy line all hang from the same height, 62 percent of the card, so they
    // move together when the card's size changes.
    ui->LockImage =
        W::Icon(W::CentredBox(cover, "Lock", width * 0.5f, height * 0.62f, 84.0f, 84.0f), MenuArt::Lock(168));
    ui->SectorName = W::Label(cover, "SectorName", {0.0f, height * 0.62f - 90.0f, width, 34.0f}, area.name,
                              {22.0f, Align::MiddleCenter, MenuArt::kText, W::Weight::Bold});
    W::Icon(W::Box(cover, "TrophyIcon", width * 0.5f - 46.0f, height * 0.62f - 128.0f, 26.0f, 26.0f),
            MenuArt::Trophy(52));
    // Begins at 0 of the area's requirement; the count is not looked up here.
    ui->TrophyRequirement = W::Label(
        cover, "TrophyRequirement", {width * 0.5f - 14.0f, height * 0.62f - 130.0f, 80.0f, 30.0f},
        fmt::format("0/{0}", area.unlockRequirement), {20.0f, Align::MiddleLeft, MenuArt::kGold, W::Weight::Bold});
    engine::Text* hint = W::Label(cover, "Hint", {0.0f, 40.0f, width, 24.0f}, "TAP TO UNLOCK",
                                  {13.0f, Align::MiddleCenter, MenuArt::kDimText, W::Weight::Bold});
    // Holds one wording per input device for the hint label, whose starting text is the touch
    // wording. A change to that text belongs in both places.
    auto* wording = hint->gameObject().AddComponent<DevicePromptText>();
    wording->label = hint;
    wording->touch = "TAP TO UNLOCK";
    wording->keyboard = "SELECT TO UNLOCK";
    wording->gamepad = "PRESS A TO UNLOCK";
    return ui;
}

} // namespace ui::scene_parts
