/*
 * Assembles the main menu in code: a root canvas with a background, and over it a layout holding
 * the glow, logo, tagline and start button. The button's click goes to the MainMenu component on
 * the root, which asks for the race-select hub. A small helper component dismisses the loading
 * overlay when it starts.
 */
#include <engine/core/GameObject.h>
#include <engine/signals/Signals.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/RectTransform.h>
#include <game/LoadingSignal.h>
#include <ui/menus/MainMenu.h>
#include <ui/menus/MainMenuScene.h>
#include <ui/menus/MenuArt.h>
#include <ui/menus/MenuComponents.h>
#include <ui/menus/MenuNavigator.h>
#include <ui/menus/MenuWidgets.h>

namespace ui {

namespace {

using Align = engine::Text::Alignment;
using engine::Color;
using W = MenuWidgets;

// Lets the loading overlay go once the menu is up, as every screen does when it is ready.
class MainMenuReady : public engine::Component {
public:
    void Start() override { engine::Signals::Get<game::LoadingSignal>().Dispatch(false); }
};

} // namespace

void BuildMainMenuScene() {
    // Comes before the first AddComponent, so the menu's component types are known by the time
    // they are attached.
    RegisterMenuComponents();
    engine::GameObject* root = engine::GameObject::Create("MainMenu");
    // The tree is put together inactive and switched on in the last step, so no half-built menu
    // appears.
    root->SetActive(false);
    root->AddComponent<engine::Canvas>();
    root->AddComponent<engine::RectTransform>()->SetFillParent();
    engine::GameObject* background = W::Fill(root, "Background");
    W::Icon(background,
            MenuArt::Panel(64, 256, 0.0f, Color{0.05f, 0.04f, 0.12f, 1.0f}, Color{0.05f, 0.04f, 0.12f, 1.0f}, 0.0f));
    engine::GameObject* layout = W::Fill(root, "Layout");
    engine::GameObject* glow = W::CentredBox(layout, "Glow", 640.0f, 420.0f, 1100.0f, 420.0f);
    auto* glowRect = glow->GetComponent<engine::RectTransform>();
    // Replaces the anchors and position that CentredBox gave, tying the glow to the middle of the
    // layout; its size stays as set above.
    glowRect->anchorMin = glowRect->anchorMax = engine::Vector2{0.5f, 0.5f};
    glowRect->anchoredPosition = engine::Vector2{0.0f, 80.0f};
    W::Icon(glow, MenuArt::Glow(256, 96, Color{0.1f, 0.7f, 1.0f, 0.25f}));
    // Pins a widget to the middle of its parent. With the pivot in the middle too, y is the
    // distance between the two centres, whatever the widget's size.
    auto centred = [](engine::GameObject* object, float y) {
        auto* rect = object->GetComponent<engine::RectTransform>();
        rect->anchorMin = rect->anchorMax = engine::Vector2{0.5f, 0.5f};
        rect->pivot = engine::Vector2{0.5f, 0.5f};
        rect->anchoredPosition = engine::Vector2{0.0f, y};
    };
    // The two leading zeros are placeholders, as the helper overwrites the position; only the
    // width and height count. The same goes for the tagline and the button.
    engine::Text* logo = W::Label(layout, "Logo", {0.0f, 0.0f, 900.0f, 130.0f}, "HALVANE",
                                  {120.0f, Align::MiddleCenter, MenuArt::kCyan, W::Weight::Bold});
    centred(&logo->gameObject(), 90.0f);
    engine::Text* tagline = W::Label(layout, "Tagline", {0.0f, 0.0f, 900.0f, 40.0f}, "HOVER LEAGUE",
                                     {28.0f, Align::MiddleCenter, MenuArt::kMagenta, W::Weight::Bold});
    centred(&tagline->gameObject(), 0.0f);
    engine::Button* start =
        W::TextButton(layout, "StartButton", 0.0f, 0.0f, 320.0f, 72.0f, "START", 32.0f, Color{0.85f, 0.1f, 0.55f, 1.0f},
                      Color{1.0f, 0.55f, 0.85f, 1.0f}, Color::White());
    centred(&start->gameObject(), -140.0f);
    auto* menu = root->AddComponent<MainMenu>();
    // The plain pointer holds because the component and the button belong to the same root and go
    // together.
    start->onClick.AddListener([menu] { menu->OnStartClick(); });
    auto* navigator = root->AddComponent<MenuNavigator>();
    navigator->Focus(start);
    root->AddComponent<MainMenuReady>();
    root->SetActive(true);
}

} // namespace ui
