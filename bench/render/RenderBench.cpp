#include <engine/core/World.h>
#include <engine/render/Camera.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <engine/render/Primitives.h>
#include <engine/render/Renderer.h>
#include <engine/render/Screen.h>
#include <engine/render/Window.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

using namespace engine;

// A frame of the size the issue asks about: 500 mesh renderers over 10 meshes and 5 materials, all in
// view of one camera, in an order that interleaves the materials.
struct Scene {
    Scene() {
        Screen::SetSize(1280, 720);
        GameObject* eye = GameObject::Create("camera");
        eye->transform().SetPosition({0.0f, 20.0f, -60.0f});
        eye->transform().LookAt({0.0f, 0.0f, 20.0f});
        eye->AddComponent<Camera>();
        std::vector<std::shared_ptr<Material>> materials;
        for (int i = 0; i < 5; ++i) {
            auto material = std::make_shared<Material>("m" + std::to_string(i));
            material->SetColor(Color(0.2f * static_cast<float>(i), 0.5f, 1.0f - 0.2f * static_cast<float>(i)));
            materials.push_back(material);
        }
        std::vector<std::shared_ptr<Mesh>> meshes;
        for (int i = 0; i < 10; ++i) {
            meshes.push_back(Primitives::Box({1.0f + 0.1f * static_cast<float>(i), 1.0f, 1.0f}));
        }
        for (int i = 0; i < 500; ++i) {
            GameObject* object = GameObject::Create("box");
            object->transform().SetPosition(
                {static_cast<float>(i % 25) * 3.0f - 36.0f, 0.0f, static_cast<float>(i / 25) * 3.0f});
            object->AddComponent<MeshFilter>()->mesh = meshes[static_cast<std::size_t>(i * 7) % meshes.size()];
            object->AddComponent<MeshRenderer>()->SetSharedMaterial(materials[static_cast<std::size_t>(i) % 5]);
        }
    }
    World world;
};

void Report(benchmark::State& state, const Renderer& renderer) {
    state.counters["mesh_draws"] = renderer.stats().meshDraws;
    state.counters["mesh_draw_calls"] = renderer.stats().meshDrawCalls;
    state.counters["material_changes"] = renderer.stats().materialChanges;
    state.counters["mesh_changes"] = renderer.stats().meshChanges;
}

// The CPU work of a frame without a GPU: finding, culling and sorting the draws.
void BM_BuildDrawList500Renderers5Materials(benchmark::State& state) {
    Scene scene;
    NullRenderer renderer;
    for (auto _ : state) {
        renderer.Render();
        benchmark::DoNotOptimize(renderer.queue().passes().data());
    }
    Report(state, renderer);
}
BENCHMARK(BM_BuildDrawList500Renderers5Materials)->Unit(benchmark::kMicrosecond);

// The same frame submitted to OpenGL, into a target of range(0) × range(0) × 9/16 pixels. The GPU's
// work is kept out of the timing as far as it can be: before each timed submission the previous frame
// is finished by reading back a pixel. With Mesa's software renderer the "GPU" still does its vertex
// work inside the draw calls; the 16-pixel target leaves little else of it.
void BM_SubmitToOpenGl500Renderers5Materials(benchmark::State& state) {
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    try {
        Window::Settings settings;
        settings.offscreen = true;
        window = Window::Open(settings);
        renderer = CreateGlRenderer();
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    Scene scene;
    auto width = static_cast<int>(state.range(0));
    RenderTexture target(width, width * 9 / 16);
    Screen::SetSize(target.width(), target.height());
    RenderTexture probe(1, 1);
    renderer->Render(&target);
    for (auto _ : state) {
        state.PauseTiming();
        benchmark::DoNotOptimize(renderer->ReadPixels(probe).pixels().data());
        state.ResumeTiming();
        renderer->Render(&target);
    }
    Report(state, *renderer);
}
BENCHMARK(BM_SubmitToOpenGl500Renderers5Materials)->Arg(1280)->Arg(16)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
