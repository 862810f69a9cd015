/*
 * Builds a modal question over the menu and carries out its answer. A dark layer fills the root
 * and holds the panel with its texts and two buttons, so showing or hiding that one object
 * switches the whole dialog. Cancel and the navigator's callback both hide it, while the quit
 * button goes through QuitGame.
 */
#include <engine/ui/RectTransform.h>
#include <game/GameExit.h>
#include <game/SaveLoad.h>
#include <ui/menus/MenuArt.h>
#include <ui/menus/MenuWidgets.h>
#include <ui/menus/QuitDialog.h>

namespace ui {

namespace {

using engine::Color;
using engine::GameObject;
using W = MenuWidgets;
using Align = engine::Text::Alignment;

constexpr float kPanelWidth = 460.0f;
constexpr float kPanelHeight = 230.0f;

} // namespace

GameObject* QuitDialog::Build(GameObject* root, engine::MenuNavigator& navigator) {
    GameObject* dim = W::Fill(root, "QuitDialog");
    W::Picture(dim, nullptr, Color{0.0f, 0.0f, 0.02f, 0.72f});
    GameObject* panel = W::CentredBox(dim, "Panel", 0.0f, 0.0f, kPanelWidth, kPanelHeight);
    auto* rect = panel->GetComponent<engine::RectTransform>();
    // CentredBox anchors to the parent's lower-left corner; moving both anchors to the middle
    // keeps the panel centred whatever the parent's size.
    rect->anchorMin = engine::Vector2{0.5f, 0.5f};
    rect->anchorMax = engine::Vector2{0.5f, 0.5f};
    rect->anchoredPosition = engine::Vector2{0.0f, 0.0f};
    W::PanelImage(panel, kPanelWidth, kPanelHeight, 22.0f, Color{0.07f, 0.08f, 0.17f, 0.98f}, MenuArt::kMagenta, 3.0f);
    W::Label(panel, "Question", {0.0f, 160.0f, kPanelWidth, 44.0f}, kQuestion,
             {28.0f, Align::MiddleCenter, MenuArt::kMagenta, W::Weight::Bold});
    W::Label(panel, "Saved", {0.0f, 118.0f, kPanelWidth, 30.0f}, "Your progress is saved.",
             {16.0f, Align::MiddleCenter, MenuArt::kText});
    engine::Button* quit = W::TextButton(panel, "QuitGame", 40.0f, 26.0f, 180.0f, 56.0f, "QUIT", 22.0f,
                                         Color{0.45f, 0.05f, 0.15f, 1.0f}, MenuArt::kMagenta, Color::White());
    // The left edge is 460 - 220 = 240 and the right one 420, which leaves the same margin of 40
    // as the quit button has on its side.
    engine::Button* cancel = W::TextButton(panel, "Cancel", kPanelWidth - 220.0f, 26.0f, 180.0f, 56.0f, "CANCEL", 22.0f,
                                           Color{0.1f, 0.5f, 0.7f, 1.0f}, MenuArt::kCyan, Color::White());
    quit->onClick.AddListener([] { QuitGame(); });
    cancel->onClick.AddListener([dim] { dim->SetActive(false); });
    navigator.AddModal(dim, cancel, [dim] { dim->SetActive(false); });
    dim->SetActive(false);
    return dim;
}

void QuitDialog::QuitGame() {
    // Saving comes first, because the request after it starts the end of the program.
    game::SaveLoad::SaveBeforeQuit();
    game::GameExit::Request(0);
}

} // namespace ui
