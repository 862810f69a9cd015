/*
 * Keeps one ship model under a turntable transform, turns it every frame and fits the camera to
 * it. SetCarId swaps the model and ends in FrameShip, while Update advances the angle and applies
 * it. The thumbnail routine drives the same SetCarId and FrameShip for each ship in turn, so while
 * it runs it takes over the preview's model and, for a frame at a time, its camera target.
 */
#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/resources/Resources.h>
#include <engine/time/Time.h>
#include <game/CupDefinitionUtils.h>
#include <game/GameData.h>
#include <ui/menus/CameraFramingUtils.h>
#include <ui/menus/CarPreviewGenerator.h>
#include <ui/menus/MenuUtils.h>
#include <ui/menus/PictureFilterUtils.h>

#include <stdexcept>
#include <vector>

namespace ui {

void CarPreviewGenerator::Start() {
    _rotAngle = kStartAngle;
    if (generateThumbnails) {
        GenerateShipThumbnails();
    }
}

void CarPreviewGenerator::GenerateShipThumbnails() {
    // Cleared before the routine starts, so a caller polling thumbnailsDone does not see the
    // result of an earlier run.
    _thumbnailsDone = false;
    engine::StartRoutine(*this, ThumbnailRoutine());
}

engine::Routine CarPreviewGenerator::ThumbnailRoutine() {
    // The ship list as the game data holds it now; the routine runs over frames, so it keeps its own copy.
    std::vector<game::CarData> cars = game::GameData::Current().cars;
    auto target = std::make_shared<engine::RenderTexture>(kThumbnailRenderSize, kThumbnailRenderSize);
    for (std::size_t index = 0; index < cars.size(); ++index) {
        const game::CarData& car = cars[index];
        SetCarId(car.car_id, 1);
        co_await engine::WaitForEndOfFrame();
        // Leaving the loop here still reaches the done flag below: done means the routine has
        // ended, not that every picture was written.
        if (cam == nullptr || renderer == nullptr) {
            engine::Log::Error("Ship thumbnails: no preview camera or renderer, nothing written");
            break;
        }
        std::shared_ptr<engine::RenderTexture> previous = cam->targetTexture;
        cam->targetTexture = target;
        // Framed for the picture's own shape.
        FrameShip();
        // The camera needs a frame to draw into the new target; the pixels are read back only
        // after that.
        co_await engine::WaitForEndOfFrame();
        std::string name = game::CupDefinitionUtils::GetCarResourceID(car, 1);
        std::filesystem::path file = thumbnailFolder / (name + ".png");
        // The name comes from the game data and becomes part of a path. A name that fails the
        // check costs only its own picture: the camera target is still restored and the loop goes
        // on.
        if (!MenuUtils::IsPlainFileName(name)) {
            engine::Log::Error("Ship thumbnail \"{0}\": not a plain file name, nothing written", name);
        } else {
            try {
                engine::Texture filmed = renderer->ReadPixels(*target);
                if (finishThumbnail) {
                    finishThumbnail(filmed, index).SavePng(file);
                } else {
                    std::vector<engine::Color> pixels = PictureFilterUtils::Shrink(filmed, kThumbnailSize);
                    engine::Texture picture(kThumbnailSize, kThumbnailSize);
                    for (int y = 0; y < kThumbnailSize; ++y) {
                        for (int x = 0; x < kThumbnailSize; ++x) {
                            // The averaged pixels lie row by row, so x 3, y 2 is entry 2 * 256 + 3
                            // = 515.
                            picture.SetPixel(x, y, pixels[static_cast<std::size_t>(y * kThumbnailSize + x)]);
                        }
                    }
                    picture.SavePng(file);
                }
            } catch (const std::runtime_error& failure) {
                engine::Log::Error("{0}", failure.what());
            }
        }
        cam->targetTexture = previous;
        co_await engine::WaitForEndOfFrame();
    }
    _thumbnailsDone = true;
}

void CarPreviewGenerator::Update() {
    if (ApplySpin) {
        // The frame time makes the speed independent of the frame rate. The angle is never
        // wrapped: after 24 seconds it has grown by 15 * 24 = 360 and the ship faces the same way
        // again.
        _rotAngle += kSpinSpeed * engine::Time::DeltaTime();
    }
    ApplyTurn();
}

void CarPreviewGenerator::ApplyTurn() {
    if (CarSpawnPosition != nullptr) {
        // The drag offset is added only here and never folded into _rotAngle: an angle of 225 with
        // an Offset of 30 stands the ship at 255.
        CarSpawnPosition->SetRotation(engine::Quaternion::AngleAxis(_rotAngle + Offset, engine::Vector3::Up()));
    }
}

void CarPreviewGenerator::FrameShip() {
    engine::GameObject* shown = _car.Get();
    if (framing == Framing::Fixed || cam == nullptr || shown == nullptr || CarSpawnPosition == nullptr) {
        return;
    }
    // The ship as the camera will see it this frame.
    ApplyTurn();
    std::vector<engine::Vector3> points = CameraFramingUtils::MeshPoints(*shown);
    // Pose fits the ship at its present angle only; Spin fits the points swept through the turn,
    // so the camera need not move as the ship rotates.
    if (framing == Framing::Spin) {
        points = CameraFramingUtils::SweptByTurn(points, *CarSpawnPosition);
    }
    // The parent's axes are used because the turntable's own axes turn with the ship and would
    // carry the camera round with it.
    const engine::Transform* axes = CarSpawnPosition->Parent();
    engine::Vector3 towardCamera = axes != nullptr ? axes->TransformDirection(viewDirection) : viewDirection;
    CameraFramingUtils::Frame(*cam, points, towardCamera, frameFill);
}

void CarPreviewGenerator::SetCarId(std::string_view carId, int colorID) {
    SetCarId(game::CupDefinitionUtils::GetCarDataById(carId), colorID);
}

void CarPreviewGenerator::SetCarId(const game::Ship& shipData, int colorID) {
    const game::CarData* carData = shipData.GetCarData();
    // Without ship data the old model and CarID stay. A model that fails to load further down
    // leaves the turntable empty instead, with CarID already changed.
    if (carData == nullptr) {
        return;
    }
    CarID = game::CupDefinitionUtils::GetCarResourceID(*carData, colorID);
    if (engine::GameObject* previous = _car.Get()) {
        engine::DestroyImmediate(previous);
    }
    _car = nullptr;
    engine::GameObject* model = engine::Resources::Load(CarID);
    if (model == nullptr || CarSpawnPosition == nullptr) {
        return;
    }
    engine::GameObject* shown = engine::Instantiate(*model, CarSpawnPosition);
    shown->transform().SetLocalPosition(engine::Vector3::Zero());
    shown->transform().SetLocalRotation(engine::Quaternion::Identity());
    // Trails and effects hang below the model: the preview shows the hull alone.
    std::vector<engine::Transform*> children = shown->transform().Children();
    // The children were gathered into a list first, so destroying them does not disturb the walk.
    for (engine::Transform* child : children) {
        engine::DestroyImmediate(&child->gameObject());
    }
    _car = shown;
    // Comes last because FrameShip reads _car, and the removed children must not count towards the
    // fit.
    FrameShip();
}

} // namespace ui
