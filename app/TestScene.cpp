/*
 * Builds a small fixed scene in code: a camera, a few lit solids on a ground plane, one blob
 * shadow, an additive neon ribbon and a canvas with a label and a badge. The builder takes no
 * input and returns nothing; what it makes stays behind as game objects. Two helpers keep the
 * solids short, one making a plain coloured material and the other joining it with a mesh on a new
 * object.
 */
#include "TestScene.h"

#include <engine/core/GameObject.h>
#include <engine/render/BlobShadow.h>
#include <engine/render/Camera.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <engine/render/Primitives.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/Image.h>
#include <engine/ui/Text.h>

namespace halvane {

namespace {

using namespace engine;

// Takes both pointers by value and moves them into the components, so a caller that keeps its own
// copy shares the mesh or material with the object. The returned object lets a caller go on to
// adjust it, as the red box does to turn.
GameObject* Solid(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                  const Vector3& position) {
    GameObject* object = GameObject::Create(name);
    object->transform().SetPosition(position);
    object->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    object->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
    return object;
}

std::shared_ptr<Material> Lit(const char* name, Color color) {
    auto material = std::make_shared<Material>(name);
    material->SetColor(color);
    return material;
}

} // namespace

void BuildTestScene() {
    GameObject* cameraObject = GameObject::Create(test_scene::kCamera);
    cameraObject->tag = "MainCamera";
    cameraObject->transform().SetPosition({0.0f, 3.0f, -9.0f});
    // From 3 up and 9 back to a point 0.8 up, the view drops 2.2 over 9, about 14 degrees
    // downwards along +z.
    cameraObject->transform().LookAt({0.0f, 0.8f, 0.0f});
    Camera* camera = cameraObject->AddComponent<Camera>();
    camera->fieldOfView = 60.0f;

    Solid("Ground", Primitives::Plane(60.0f, 12), Lit("Ground", {0.18f, 0.16f, 0.24f, 1.0f}), Vector3::Zero());
    Solid(test_scene::kRedBox, Primitives::Box({2.0f, 2.0f, 2.0f}), Lit("Red", {0.9f, 0.08f, 0.06f, 1.0f}),
          {-3.2f, 1.0f, 0.0f})
        ->transform()
        .SetEulerAngles({0.0f, 30.0f, 0.0f});
    Solid(test_scene::kGreenPyramid, Primitives::Pyramid(2.4f, 2.4f), Lit("Green", {0.1f, 0.85f, 0.2f, 1.0f}),
          Vector3::Zero());
    Solid(test_scene::kBlueBox, Primitives::Box({1.6f, 1.6f, 1.6f}), Lit("Blue", {0.1f, 0.3f, 0.95f, 1.0f}),
          {3.2f, 1.6f, 0.0f});
    // A separate object with no parent: it shares the blue box's x and z but lies at ground
    // height, so moving the box means moving this too.
    GameObject* shadow = GameObject::Create("Blue Box Shadow");
    shadow->transform().SetPosition({3.2f, 0.0f, 0.0f});
    BlobShadow* blob = shadow->AddComponent<BlobShadow>();
    blob->width = 2.6f;
    blob->length = 2.6f;

    auto neon = std::make_shared<Material>("Neon", Material::Shading::Neon, Material::BlendMode::Additive);
    neon->SetColor("Base Color", Color::Cyan());
    // The ribbon carries both windings itself, as the barriers do.
    Solid("Neon Ribbon", Primitives::Ribbon(20.0f, 1.5f, 20), neon, {-10.0f, 0.4f, 3.5f});

    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();

    GameObject* label = GameObject::Create(test_scene::kLabel, &canvasObject->transform());
    auto* labelRect = label->AddComponent<RectTransform>();
    // Both anchors and the pivot sit at the top left corner, so the offset puts the label's own
    // corner 40 in and 30 down, and sizeDelta is its full size.
    labelRect->anchorMin = labelRect->anchorMax = {0.0f, 1.0f};
    labelRect->pivot = {0.0f, 1.0f};
    labelRect->anchoredPosition = {40.0f, -30.0f};
    labelRect->sizeDelta = {600.0f, 90.0f};
    Text* text = label->AddComponent<Text>();
    // The tag tints only TEST; the rest takes the text's own colour.
    text->text = "HALVANE <#ff40c0>TEST</color>";
    text->fontSize = 64.0f;
    text->color = Color::White();

    GameObject* badge = GameObject::Create(test_scene::kBadge, &canvasObject->transform());
    auto* badgeRect = badge->AddComponent<RectTransform>();
    // Anchored to the bottom right corner, so the offset is negative in x and positive in y to
    // bring the badge inwards.
    badgeRect->anchorMin = badgeRect->anchorMax = {1.0f, 0.0f};
    badgeRect->anchoredPosition = {-100.0f, 100.0f};
    badgeRect->sizeDelta = {120.0f, 120.0f};
    badge->AddComponent<Image>()->color = {1.0f, 0.55f, 0.0f, 1.0f};
}

} // namespace halvane
