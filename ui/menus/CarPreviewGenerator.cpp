#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/resources/Resources.h>
#include <engine/time/Time.h>
#include <game/CupDefinitionUtils.h>
#include <game/GameData.h>
#include <ui/menus/CarPreviewGenerator.h>

namespace ui {

void CarPreviewGenerator::Start() {
    _rotAngle = kStartAngle;
}

void CarPreviewGenerator::Update() {
    if (ApplySpin) {
        _rotAngle += kSpinSpeed * engine::Time::DeltaTime();
    }
    if (CarSpawnPosition != nullptr) {
        CarSpawnPosition->SetRotation(engine::Quaternion::AngleAxis(_rotAngle + Offset, engine::Vector3::Up()));
    }
}

void CarPreviewGenerator::SetCarId(std::string_view carId, int colorID) {
    SetCarId(game::CupDefinitionUtils::GetCarDataById(carId), colorID);
}

void CarPreviewGenerator::SetCarId(const game::Ship& shipData, int colorID) {
    const game::CarData* carData = shipData.GetCarData();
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
    for (engine::Transform* child : children) {
        engine::DestroyImmediate(&child->gameObject());
    }
    _car = shown;
}

} // namespace ui
