/*
 * Ties the names of the menu components, as text, to their C++ types and to the members that can
 * be reached by name. One function fetches the shared registry and makes one chain of calls per
 * type: Register names the type, and the Field calls up to the semicolon add its members. The
 * headers above are needed in full, since a pointer to a member can be taken only from a complete
 * class.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/core/GameObject.h>
#include <ui/menus/AnimateEvenWhenPaused.h>
#include <ui/menus/CarHolder.h>
#include <ui/menus/CarPreviewGenerator.h>
#include <ui/menus/CarSelectBar.h>
#include <ui/menus/CarStatsController.h>
#include <ui/menus/CarUnlockButton.h>
#include <ui/menus/CarUnlockedUi.h>
#include <ui/menus/LevelButton.h>
#include <ui/menus/MainMenu.h>
#include <ui/menus/MapAreaUi.h>
#include <ui/menus/MenuComponents.h>
#include <ui/menus/RaceButton.h>
#include <ui/menus/RaceSelect.h>
#include <ui/menus/ResetScene.h>
#include <ui/menus/ShipPreviewBadge.h>
#include <ui/menus/SinglePlayerMenu.h>
#include <ui/menus/StatsLineUi.h>
#include <ui/menus/StatsUi.h>
#include <ui/menus/Title.h>
#include <ui/menus/TrackFadeCarousel.h>
#include <ui/menus/TrackPreviewController.h>
#include <ui/menus/TrackSelect.h>
#include <ui/menus/TrackThumbnailGenerator.h>
#include <ui/menus/UIRecursiveFadeOut.h>

namespace ui {

// To add a component, include its header and give it a chain here. The compiler checks the member
// pointers but not the text beside them: renaming a member stops the build until its pointer is
// changed, while an outdated string still compiles.
void RegisterMenuComponents() {
    // The reference matters: the registrations have to land in the shared registry, not in a copy.
    auto& registry = engine::ComponentRegistry::Instance();
    // Several field names here, such as TrackSelect and StatsUi, are also names of components
    // registered further down. The text in Register names a type, the text in Field a member of
    // RaceSelect, so the two uses are separate entries.
    registry.Register<RaceSelect>("RaceSelect")
        .Field("TrackSelect", &RaceSelect::TrackSelect)
        .Field("TrackFadeCarousel", &RaceSelect::TrackFadeCarousel)
        .Field("CupTitle", &RaceSelect::CupTitle)
        .Field("TrackPreviewHolder", &RaceSelect::TrackPreviewHolder)
        .Field("TrackPreviewControllers", &RaceSelect::TrackPreviewControllers)
        .Field("CarPreviewGenerator", &RaceSelect::CarPreviewGenerator)
        .Field("StartButtonText", &RaceSelect::StartButtonText)
        .Field("TrackPanel", &RaceSelect::TrackPanel)
        .Field("CarPanel", &RaceSelect::CarPanel)
        .Field("CarRawImage", &RaceSelect::CarRawImage)
        .Field("CarStatsController", &RaceSelect::CarStatsController)
        .Field("CarSelectBar", &RaceSelect::CarSelectBar)
        .Field("CarNumber", &RaceSelect::CarNumber)
        .Field("CarPositionMarker", &RaceSelect::CarPositionMarker)
        .Field("CarPositionMarkerTwo", &RaceSelect::CarPositionMarkerTwo)
        .Field("BestFinish", &RaceSelect::BestFinish)
        .Field("CarUnlockedUi", &RaceSelect::CarUnlockedUi)
        .Field("WorldMap", &RaceSelect::WorldMap)
        .Field("MapAreas", &RaceSelect::MapAreas)
        .Field("StatsUi", &RaceSelect::StatsUi);
    // The strings follow the members' spelling to the letter, including the small first letter of
    // buttonSpacing.
    registry.Register<CarSelectBar>("CarSelectBar")
        .Field("CarHolder", &CarSelectBar::CarHolder)
        .Field("ItemHolder", &CarSelectBar::ItemHolder)
        .Field("buttonSpacing", &CarSelectBar::buttonSpacing);
    registry.Register<CarHolder>("CarHolder")
        .Field("ButtonOn", &CarHolder::ButtonOn)
        .Field("ButtonOff", &CarHolder::ButtonOff)
        .Field("CarImage", &CarHolder::CarImage)
        .Field("LockImage", &CarHolder::LockImage);
    registry.Register<CarStatsController>("CarStatsController")
        .Field("SpeedBar", &CarStatsController::SpeedBar)
        .Field("AccBar", &CarStatsController::AccBar)
        .Field("BoostBar", &CarStatsController::BoostBar);
    // TrophyRequirement, LockImage, ConfirmButton and CarImage occur in other chains too. The
    // member pointer ties an entry to its class, so a line copied between chains needs its class
    // changed as well.
    registry.Register<CarUnlockButton>("CarUnlockButton")
        .Field("TrophyRequirement", &CarUnlockButton::TrophyRequirement)
        .Field("LockImage", &CarUnlockButton::LockImage)
        .Field("LockedContent", &CarUnlockButton::LockedContent)
        .Field("ConfirmButton", &CarUnlockButton::ConfirmButton)
        .Field("CarImage", &CarUnlockButton::CarImage);
    registry.Register<CarUnlockedUi>("CarUnlockedUi")
        .Field("ConfirmButton", &CarUnlockedUi::ConfirmButton)
        .Field("CarName", &CarUnlockedUi::CarName)
        .Field("CarImage", &CarUnlockedUi::CarImage);
    registry.Register<TrackSelect>("TrackSelect")
        .Field("OnStates", &TrackSelect::OnStates)
        .Field("OffStates", &TrackSelect::OffStates);
    // Registered by name alone: without Field calls, none of its members is listed here.
    registry.Register<TrackFadeCarousel>("TrackFadeCarousel");
    // The listed members are the pointers to the area's parts. The onUnlocked callback and the
    // private map area and listener id are left out, so they have to come from code at run time,
    // the area through Init.
    registry.Register<MapAreaUi>("MapAreaUi")
        .Field("SectorContent", &MapAreaUi::SectorContent)
        .Field("LockedArea", &MapAreaUi::LockedArea)
        .Field("SectorName", &MapAreaUi::SectorName)
        .Field("TrophyRequirement", &MapAreaUi::TrophyRequirement)
        .Field("LockImage", &MapAreaUi::LockImage);
    registry.Register<RaceButton>("RaceButton")
        .Field("Id", &RaceButton::Id)
        .Field("StartButton", &RaceButton::StartButton)
        .Field("TrackPreview", &RaceButton::TrackPreview)
        .Field("RotatingPreview", &RaceButton::RotatingPreview)
        .Field("Trophies", &RaceButton::Trophies);
    // The panel lists no fields, while the line component below it lists its own parts.
    registry.Register<StatsUi>("StatsUi");
    registry.Register<StatsLineUi>("StatsLineUi")
        .Field("Label", &StatsLineUi::Label)
        .Field("StatValue", &StatsLineUi::StatValue)
        .Field("PipHolder", &StatsLineUi::PipHolder)
        .Field("CostValue", &StatsLineUi::CostValue)
        .Field("UpgradeButton", &StatsLineUi::UpgradeButton)
        .Field("PipOn", &StatsLineUi::PipOn)
        .Field("PipOff", &StatsLineUi::PipOff);
    // Mixes small and capital first letters, as the members do: cam and generateThumbnails beside
    // CarID and Offset.
    registry.Register<CarPreviewGenerator>("CarPreviewGenerator")
        .Field("cam", &CarPreviewGenerator::cam)
        .Field("CarID", &CarPreviewGenerator::CarID)
        .Field("CarSpawnPosition", &CarPreviewGenerator::CarSpawnPosition)
        .Field("generateThumbnails", &CarPreviewGenerator::generateThumbnails)
        .Field("Offset", &CarPreviewGenerator::Offset)
        .Field("ApplySpin", &CarPreviewGenerator::ApplySpin);
    registry.Register<ShipPreviewBadge>("ShipPreviewBadge")
        .Field("Generator", &ShipPreviewBadge::Generator)
        .Field("Badge", &ShipPreviewBadge::Badge);
    registry.Register<TrackPreviewController>("TrackPreviewController")
        .Field("PreviewModel", &TrackPreviewController::PreviewModel)
        .Field("MeshHolder", &TrackPreviewController::MeshHolder)
        .Field("Camera", &TrackPreviewController::Camera);
    // TrackPreviewController is a member of the generator here, although it shares its name with
    // the component registered just above.
    registry.Register<TrackThumbnailGenerator>("TrackThumbnailGenerator")
        .Field("TrackPreviewController", &TrackThumbnailGenerator::TrackPreviewController);
    // From here on, the types are registered without fields, except LevelButton with its label.
    registry.Register<AnimateEvenWhenPaused>("AnimateEvenWhenPaused");
    registry.Register<UIRecursiveFadeOut>("UIRecursiveFadeOut");
    registry.Register<Title>("Title");
    registry.Register<MainMenu>("MainMenu");
    registry.Register<ResetScene>("ResetScene");
    registry.Register<SinglePlayerMenu>("SinglePlayerMenu");
    registry.Register<LevelButton>("LevelButton").Field("ButtonLabel", &LevelButton::ButtonLabel);
    // This panel and the next have no include under their own names; their declarations arrive
    // through one of the other headers, so removing an include that seems unused can break these
    // two lines.
    registry.Register<CupSelectPanel>("CupSelectPanel");
    registry.Register<LevelSelectPanel>("LevelSelectPanel");
}

} // namespace ui
