// Renders the ten hulls in their three liveries on a dark deck, offscreen, to a PNG for looking at the
// models without a display:   ship_gallery out.png
#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/math/Quaternion.h>
#include <engine/render/Camera.h>
#include <engine/render/Material.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <engine/render/Primitives.h>
#include <engine/render/Renderer.h>
#include <engine/render/Screen.h>
#include <engine/render/Texture.h>
#include <engine/render/Window.h>
#include <ship/ShipModels.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

// Exits with 2 when the output path is missing or extra arguments are given, and with 1 when an
// exception stops the set-up, the drawing or the saving.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ship_gallery OUT.png\n");
        return 2;
    }
    try {
        engine::World world;
        engine::Window::Settings settings;
        settings.width = 1280;
        settings.height = 720;
        settings.offscreen = true;
        // The window is opened before the renderer and the target because both need its OpenGL
        // context. As locals are destroyed in reverse order, the target and the renderer are also
        // gone before the window closes.
        std::unique_ptr<engine::Window> window = engine::Window::Open(settings);
        std::unique_ptr<engine::Renderer> renderer = engine::CreateGlRenderer();
        engine::Screen::SetSize(settings.width, settings.height);
        engine::RenderTexture target(settings.width, settings.height);

        engine::GameObject* deck = engine::GameObject::Create("deck");
        deck->AddComponent<engine::MeshFilter>()->mesh = engine::Primitives::Plane(60.0f, 6);
        auto deckMaterial = std::make_shared<engine::Material>("deck");
        deckMaterial->SetColor(engine::Color{0.12f, 0.12f, 0.18f, 1.0f});
        deck->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(deckMaterial);
        deck->transform().SetPosition({0.0f, -0.5f, 0.0f});

        for (int hull = 0; hull < ship::ShipModels::kHullCount; ++hull) {
            // Hulls count from 0 but liveries from 1, hence the `livery - 1` in the position
            // below.
            for (int livery = 1; livery <= ship::ShipModels::kLiveryCount; ++livery) {
                engine::GameObject* model =
                    engine::Instantiate(*ship::ShipModels::BuildModel(hull, livery, "hull" + std::to_string(hull)));
                // Each hull has a column and each livery a row. Columns are 3 apart, so ten hulls
                // run from x = -13.5 to 13.5, centred on the camera; liveries 1, 2 and 3 stand at
                // z = 4, 0 and -4, the last nearest to it.
                model->transform().SetPosition(
                    {-13.5f + 3.0f * static_cast<float>(hull), 0.0f, 4.0f - 4.0f * static_cast<float>(livery - 1)});
                // Thirty degrees short of a half turn, so that the hulls are seen at an angle
                // rather than straight along their length.
                model->transform().SetRotation(engine::Quaternion::AngleAxis(-150.0f, engine::Vector3::Up()));
            }
        }
        engine::GameObject* eye = engine::GameObject::Create("camera");
        eye->tag = "MainCamera";
        auto* camera = eye->AddComponent<engine::Camera>();
        camera->fieldOfView = 40.0f;
        eye->transform().SetPosition({0.0f, 12.0f, -22.0f});
        // From (0, 12, -22) this direction meets height 0 at z = -2, between the middle and the
        // nearest row.
        eye->transform().SetRotation(engine::Quaternion::LookRotation(engine::Vector3{0.0f, -12.0f, 20.0f}));
        // No frame loop runs here, so the components' pending starts are run by hand before the
        // only frame is drawn.
        world.RunStarts();
        renderer->Render(&target);
        renderer->ReadPixels(target).SavePng(argv[1]);
        std::printf("%s written with %s\n", argv[1], renderer->Name());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ship_gallery: %s\n", error.what());
        return 1;
    }
}
