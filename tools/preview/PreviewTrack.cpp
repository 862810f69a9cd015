#include "PreviewTrack.h"

#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/render/ParticleSystem.h>
#include <race/RaceController.h>
#include <track/MasterTrackBuilder.h>
#include <track/StartGrid.h>
#include <track/TrackBuilder.h>
#include <ui/hud/RaceScene.h>

#include <TrackLoading.h>

#include <algorithm>
#include <optional>
#include <unordered_set>
#include <utility>

namespace preview {

namespace {

// The pads' sparks and the banner's glow take a moment to fill in after a build: run them on by this
// much at once, so that a fresh build looks like a track a race has been on for a while.
constexpr float kWarmUpSeconds = 1.5f;

// What the race scene registers before a race: the templates the build places (pickups, the banner, the
// launch bays) and the components of everything a track file can hold.
void RegisterRaceResources() {
    static bool registered = false;
    if (!registered) {
        ui::RaceScene::Register();
        registered = true;
    }
}

std::unordered_set<engine::GameObject*> RootObjects() {
    std::unordered_set<engine::GameObject*> roots;
    engine::World::Current().ForEachObject(
        [&roots](engine::GameObject& object) {
            if (object.transform().Parent() == nullptr) {
                roots.insert(&object);
            }
        },
        true);
    return roots;
}

} // namespace

PreviewTrack::PreviewTrack(std::string file) : _file(std::move(file)) {}

PreviewTrack::~PreviewTrack() {
    if (engine::World::CurrentOrNull() != nullptr) {
        DestroyBuild();
    }
}

bool PreviewTrack::Rebuild() {
    RegisterRaceResources();
    const std::unordered_set<engine::GameObject*> before = RootObjects();
    std::optional<tools::LoadedTrack> loaded;
    std::string errors;
    {
        engine::LogCapture log;
        loaded = tools::LoadTrack(_file);
        if (loaded) {
            // The track shown is replaced only now that its successor has loaded: a file saved half-way
            // keeps the last good picture on screen.
            DestroyBuild();
            _resource = loaded->resource;
            _root = loaded->root;
            _masters = tools::RaceTracks(*loaded->root);
            _start = track::RaceTrackBuild::Build(_masters);
            race::RaceController::PlaceStartBanner(_start.startTrackBuilder);
            PlaceGrid();
            engine::World::Current().RunStarts();
            for (engine::ParticleSystem* particles : engine::ParticleSystem::All()) {
                particles->Simulate(kWarmUpSeconds);
            }
        }
        for (const engine::LogLine& line : log.Lines()) {
            if (line.level == engine::Log::Level::Error) {
                errors += (errors.empty() ? "" : "\n") + line.message;
            }
        }
    }
    _error = errors;
    if (!loaded) {
        if (_error.empty()) {
            _error = _file + ": cannot be loaded";
        }
        return false;
    }
    for (engine::GameObject* object : RootObjects()) {
        if (before.count(object) == 0 && object != _root.Get()) {
            _madeObjects.emplace_back(object);
        }
    }
    if (_start.startSegment == nullptr || _start.startSegment->curvePoints.empty()) {
        _error += (_error.empty() ? "" : "\n") + _file + ": the track has no start piece";
    }
    MeasureBounds();
    ++_generation;
    return true;
}

void PreviewTrack::DestroyBuild() {
    for (engine::WeakRef<engine::GameObject>& made : _madeObjects) {
        if (engine::GameObject* object = made.Get()) {
            engine::DestroyImmediate(object);
        }
    }
    _madeObjects.clear();
    for (engine::WeakRef<engine::GameObject>* owned : {&_root, &_resource}) {
        if (engine::GameObject* object = owned->Get()) {
            engine::DestroyImmediate(object);
        }
        *owned = nullptr;
    }
    _masters.clear();
    _start = {};
}

void PreviewTrack::PlaceGrid() {
    if (_start.startSegment == nullptr || _start.startSegment->curvePoints.empty()) {
        return;
    }
    const track::StartGrid grid;
    for (int slot = 0; slot < kGridShips; ++slot) {
        std::optional<track::StartGrid::Slot> place = grid.SlotAt(*_start.startSegment, slot);
        if (!place) {
            break;
        }
        race::RaceController::PlaceStartBox(*place->point, place->position);
    }
}

void PreviewTrack::MeasureBounds() {
    _low = engine::Vector3{1e9f, 1e9f, 1e9f};
    _high = engine::Vector3{-1e9f, -1e9f, -1e9f};
    bool any = false;
    for (const track::MasterTrackBuilder* master : _masters) {
        for (const track::TrackBuilder* builder : master->GetComponentsInChildren<track::TrackBuilder>()) {
            if (const curves::CurveDefinition* piece = builder->GetCurveDefinition()) {
                for (const auto& point : piece->curvePoints) {
                    _low = engine::Vector3::Min(_low, point->position);
                    _high = engine::Vector3::Max(_high, point->position);
                    any = true;
                }
            }
        }
    }
    if (!any) {
        _low = _high = engine::Vector3{};
    }
}

} // namespace preview
