/*
 * Keeps one button in focus and turns key, gamepad and stick input into focus moves, clicks and
 * events. Update first works out which panel is shown and settles the focus for it, and only then
 * reads input, so a press acts on a focus that already fits the panel. Candidates decides which
 * buttons count, and both the moves and the panel focus rely on it. LateUpdate then places the
 * highlight from the focus and the shown flag that Update left behind.
 */
#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/input/Input.h>
#include <engine/time/Time.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/Image.h>
#include <engine/ui/MenuNavigator.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Whether the button is drawn: no fade group above it stands at zero.
bool Visible(const engine::GameObject& object) {
    for (const engine::Transform* node = &object.transform(); node != nullptr; node = node->Parent()) {
        for (const engine::CanvasGroup* group : node->gameObject().GetComponents<engine::CanvasGroup>()) {
            // A group that lets presses through hides its buttons from the navigator even at full
            // alpha; a disabled group has no say.
            if (group->enabled() && (group->alpha <= 0.01f || !group->blocksRaycasts)) {
                return false;
            }
        }
    }
    return true;
}

// Corners 0 and 2 lie opposite each other, so their midpoint is the centre even of a rotated
// button. The button must have a RectTransform, which Candidates makes sure of.
engine::Vector2 Centre(const engine::Button& button) {
    auto* rect = button.GetComponent<engine::RectTransform>();
    auto corners = rect->GetWorldCorners();
    return engine::Vector2{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
}

bool Under(const engine::GameObject& object, const engine::GameObject& ancestor) {
    return &object == &ancestor || object.transform().IsChildOf(ancestor.transform());
}

// The four arrows a menu answers to, each a key and a d-pad button, in the order a held one is read.
struct Arrow {
    engine::KeyCode key;
    engine::GamepadButton button;
    engine::Vector2 direction;
};
const Arrow kArrows[] = {
    {engine::KeyCode::LeftArrow, engine::GamepadButton::DPadLeft, {-1.0f, 0.0f}},
    {engine::KeyCode::RightArrow, engine::GamepadButton::DPadRight, {1.0f, 0.0f}},
    {engine::KeyCode::UpArrow, engine::GamepadButton::DPadUp, {0.0f, 1.0f}},
    {engine::KeyCode::DownArrow, engine::GamepadButton::DPadDown, {0.0f, -1.0f}},
};

bool WentDown(const Arrow& arrow) {
    return engine::Input::GetKeyDown(arrow.key) || engine::Input::GetGamepadButtonDown(arrow.button);
}

bool Held(const Arrow& arrow) {
    return engine::Input::GetKey(arrow.key) || engine::Input::GetGamepadButton(arrow.button);
}

} // namespace

// With a panel shown, only buttons in its subtree pass, whatever else is active on the screen. An
// empty result is normal, for instance with ModalOnly set and no panel up, and callers have to
// cope with it.
std::vector<engine::Button*> MenuNavigator::Candidates() const {
    const Modal* shown = ShownModal();
    const engine::GameObject* modal = shown != nullptr ? shown->panel : nullptr;
    if (ModalOnly && modal == nullptr) {
        return {};
    }
    std::vector<engine::Button*> found;
    for (engine::Button* button : engine::FindObjectsOfType<engine::Button>()) {
        const engine::GameObject& object = button->gameObject();
        if (!button->IsActiveAndEnabled() || !button->IsInteractable() ||
            object.GetComponent<engine::RectTransform>() == nullptr || !Visible(object)) {
            continue;
        }
        if (modal != nullptr && !Under(object, *modal)) {
            continue;
        }
        found.push_back(button);
    }
    return found;
}

void MenuNavigator::AddModal(GameObject* panel, Button* defaultButton, std::function<void()> onBack) {
    Modals.push_back(Modal{panel, defaultButton, std::move(onBack)});
}

// Runs through the whole list without stopping, so a later panel overrides an earlier one that is
// also active. The result points into Modals and holds only until that list changes.
const MenuNavigator::Modal* MenuNavigator::ShownModal() const {
    const Modal* shown = nullptr;
    for (const Modal& modal : Modals) {
        if (modal.panel != nullptr && modal.panel->activeInHierarchy()) {
            shown = &modal;
        }
    }
    return shown;
}

// Update calls this in each frame with a panel up. Candidates is already limited to that panel
// here, so a focus missing from it is outside the panel or can no longer be used.
void MenuNavigator::FocusModal(const Modal& modal) {
    std::vector<Button*> candidates = Candidates();
    Button* current = _focused.Get();
    bool inside = std::find(candidates.begin(), candidates.end(), current) != candidates.end();
    // Compared before _lastModal is overwritten at the end; Update uses the frame number to skip
    // input in the opening frame.
    if (modal.panel != _lastModal) {
        _modalOpenedFrame = engine::Time::FrameCount();
    }
    if (modal.panel != _lastModal || !inside) {
        // A panel that just opened (or whose focused button went away) starts on its default button
        // and shows it, so that the player sees what one Return does.
        Button* restored = std::exchange(_restore, nullptr).Get();
        bool restoreReady =
            restored != nullptr && std::find(candidates.begin(), candidates.end(), restored) != candidates.end();
        bool defaultReady = std::find(candidates.begin(), candidates.end(), modal.defaultButton) != candidates.end();
        // The button remembered from before goes first, then the default. If neither can take the
        // focus it becomes null, and the empty Move below picks the top-left button, or none when
        // the panel has no usable button.
        _focused = restoreReady ? restored : defaultReady ? modal.defaultButton : nullptr;
        defaultReady = defaultReady || restoreReady;
        if (!defaultReady) {
            Move(Vector2{});
        }
        _highlightShown = _focused.Get() != nullptr;
    }
    _lastModal = modal.panel;
}

// A zero direction moves no valid focus, since nothing then lies ahead; it just shows the
// highlight, or picks a first button when the focus is missing or unusable. Update and FocusModal
// use it that way.
void MenuNavigator::Move(engine::Vector2 direction) {
    std::vector<engine::Button*> candidates = Candidates();
    if (candidates.empty()) {
        return;
    }
    engine::Button* current = _focused.Get();
    bool currentValid = false;
    for (engine::Button* candidate : candidates) {
        currentValid = currentValid || candidate == current;
    }
    _highlightShown = true;
    if (!currentValid) {
        // No focus yet: start at the top-left button.
        engine::Button* best = nullptr;
        float bestScore = std::numeric_limits<float>::max();
        for (engine::Button* candidate : candidates) {
            engine::Vector2 at = Centre(*candidate);
            // Smallest x and largest y win: a button at (100, 500) scores -400 and beats (300,
            // 500) with -200 and (100, 200) with -100.
            float score = at.x - at.y;
            if (score < bestScore) {
                bestScore = score;
                best = candidate;
            }
        }
        _focused = best;
        return;
    }
    engine::Vector2 from = Centre(*current);
    engine::Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (engine::Button* candidate : candidates) {
        if (candidate == current) {
            continue;
        }
        engine::Vector2 offset = Centre(*candidate) - from;
        // The part of the offset that points in the direction of travel. Buttons level with the
        // current one, or behind it, come out at 1 or less and are skipped, so Up never slides
        // along a row.
        float along = offset.x * direction.x + offset.y * direction.y;
        if (along <= 1.0f) {
            continue;
        }
        float across = std::abs(offset.x * direction.y - offset.y * direction.x);
        // Straight ahead beats a little closer but far off to the side.
        float score = along + 2.5f * across;
        if (score < bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    // With nothing ahead the focus stays where it is; it doesn't wrap round.
    if (best != nullptr) {
        _focused = best;
    }
}

// Checks the button again because Focus takes any button and a focused one may have been switched
// off since.
void MenuNavigator::Confirm() {
    engine::Button* button = _focused.Get();
    if (button != nullptr && button->IsActiveAndEnabled() && button->IsInteractable()) {
        button->onClick.Invoke();
    }
}

bool MenuNavigator::DirectionWentDown(Vector2 direction) {
    for (const Arrow& arrow : kArrows) {
        // Exact comparison works because ReadDirection builds its directions from the same 0, 1
        // and -1 values. A zero direction matches no arrow and gives false.
        if (arrow.direction.x == direction.x && arrow.direction.y == direction.y) {
            return WentDown(arrow);
        }
    }
    return false;
}

// Arrows come before the stick. The call also updates _latestArrow and _underArrowResumes, so
// Update makes it at most once in a frame.
engine::Vector2 MenuNavigator::ReadDirection() {
    using engine::Input;
    // The arrow pressed last leads while it is held: with Up still down, a press of Down goes down.
    for (const Arrow& arrow : kArrows) {
        // If two arrows go down in the same frame, the later one in the table wins.
        if (WentDown(arrow)) {
            _latestArrow = static_cast<int>(&arrow - kArrows);
        }
    }
    if (_latestArrow >= 0) {
        const Arrow& latest = kArrows[_latestArrow];
        // A tap pressed and released within one frame is no longer held, but its press still has
        // to count.
        if (WentDown(latest) || Held(latest)) {
            return latest.direction;
        }
        // Let go: an arrow still held under it goes on repeating, it is not a new press.
        _latestArrow = -1;
        _underArrowResumes = true;
    }
    for (const Arrow& arrow : kArrows) {
        if (Held(arrow)) {
            return arrow.direction;
        }
    }
    engine::Vector2 direction;
    float x = Input::GetGamepadAxis(engine::GamepadAxis::LeftX);
    // The stick reports down as positive.
    float y = -Input::GetGamepadAxis(engine::GamepadAxis::LeftY);
    // The stronger axis wins and a tie goes to the horizontal one, so the stick never gives a
    // diagonal: (0.5, 0.8) reads as vertical, (0.5, 0.5) as nothing.
    if (std::abs(x) >= kStickPush && std::abs(x) >= std::abs(y)) {
        direction.x = x > 0.0f ? 1.0f : -1.0f;
    } else if (std::abs(y) >= kStickPush) {
        direction.y = y > 0.0f ? 1.0f : -1.0f;
    }
    return direction;
}

void MenuNavigator::Update() {
    using engine::GamepadButton;
    using engine::Input;
    using engine::KeyCode;
    const Modal* modal = ShownModal();
    const GameObject* shown = modal != nullptr ? modal->panel : nullptr;
    // _covered works as a stack. Opening pause over the screen pushes (null, screen button), and
    // opening settings over pause pushes (pause, pause button). Closing settings finds pause on
    // top and restores its button. Entries whose panels have been hidden meanwhile are dropped
    // first, so they can't block the match.
    if (shown != _lastModal) {
        std::erase_if(_covered,
                      [](const auto& entry) { return entry.first != nullptr && !entry.first->activeInHierarchy(); });
        if (!_covered.empty() && _covered.back().first == shown) {
            _restore = _covered.back().second;
            _covered.pop_back();
        } else if (_lastModal != nullptr ? _lastModal->activeInHierarchy() : !ModalOnly) {
            _covered.emplace_back(_lastModal, _focused);
        }
        // FocusModal won't run without a panel, so the remembered button has to be put back here.
        if (shown == nullptr && _restore.Get() != nullptr) {
            // A button outside the closed panel that its action focused (a screen it opened) keeps the focus.
            Button* current = _focused.Get();
            bool chosenByThePanel =
                current != nullptr && _lastModal != nullptr && !current->transform().IsChildOf(_lastModal->transform());
            Button* restored = std::exchange(_restore, nullptr).Get();
            if (!chosenByThePanel) {
                _focused = restored;
            }
        }
    }
    if (modal != nullptr) {
        FocusModal(*modal);
    } else {
        _lastModal = nullptr;
        if (ModalOnly) {
            _heldDirection = Vector2{};
            return;
        }
    }
    // The direction is still read in the opening frame, to have something to compare with in the
    // next ones.
    if (modal != nullptr && _modalOpenedFrame == engine::Time::FrameCount()) {
        _heldDirection = ReadDirection();
        // Brake or a steering key still held from the race behind the panel is no walk through its buttons.
        _heldIntoPanel = _heldDirection.x != 0.0f || _heldDirection.y != 0.0f;
        return;
    }
    // Only the frame is hidden; the focus stays. This comes before the direction is handled, so a
    // move in the same frame shows it again.
    if (Input::GetPointerDown()) {
        _highlightShown = false;
    }
    engine::Vector2 direction = ReadDirection();
    // Letting go, changing direction or pressing the same arrow again ends the block, and a new
    // press moves the focus in this very frame.
    if (_heldIntoPanel &&
        (direction.x != _heldDirection.x || direction.y != _heldDirection.y || DirectionWentDown(direction))) {
        _heldIntoPanel = false;
    }
    bool held = (direction.x != 0.0f || direction.y != 0.0f) && !_heldIntoPanel;
    // Holding Right, pressing Up and letting Up go leaves Right held. Storing Right as the old
    // direction keeps it from counting as fresh, so it moves only after a full delay.
    if (std::exchange(_underArrowResumes, false) && held) {
        _heldDirection = direction;
        _repeatTimer = kRepeatDelay;
    }
    if (held) {
        // Each move sets the timer to the full delay again, so a direction held for one second
        // moves at about 0, 0.35 and 0.7 seconds.
        bool fresh = direction.x != _heldDirection.x || direction.y != _heldDirection.y || DirectionWentDown(direction);
        _repeatTimer -= engine::Time::UnscaledDeltaTime();
        if (fresh || _repeatTimer <= 0.0f) {
            Move(direction);
            _repeatTimer = kRepeatDelay;
        }
    }
    _heldDirection = direction;

    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter) ||
        Input::GetKeyDown(KeyCode::Space) || Input::GetGamepadButtonDown(GamepadButton::A)) {
        // On a panel the default button confirms even after a mouse press hid the frame; on a screen
        // the first press only shows where the focus is.
        if (_focused.Get() == nullptr || (!_highlightShown && modal == nullptr)) {
            Move(engine::Vector2{});
        } else {
            Confirm();
        }
    }
    if (Input::GetKeyDown(KeyCode::Escape) || Input::GetGamepadButtonDown(GamepadButton::B)) {
        if (modal == nullptr) {
            onCancel.Invoke();
        } else if (modal->onBack) {
            modal->onBack();
        }
    }
    // Paging belongs to the screen, so a shown panel blocks it.
    if (modal != nullptr) {
        return;
    }
    if (Input::GetKeyDown(KeyCode::Q) || Input::GetGamepadButtonDown(GamepadButton::LeftShoulder)) {
        onPrevious.Invoke();
    }
    if (Input::GetKeyDown(KeyCode::E) || Input::GetGamepadButtonDown(GamepadButton::RightShoulder)) {
        onNext.Invoke();
    }
}

// Copies the focused button's place and size to the highlight in each frame, so the frame follows
// buttons that move or change size.
void MenuNavigator::LateUpdate() {
    if (Highlight == nullptr) {
        return;
    }
    engine::Button* button = _focused.Get();
    bool show = _highlightShown && button != nullptr && button->IsActiveAndEnabled() && Visible(button->gameObject());
    if (Highlight->gameObject().activeSelf() != show) {
        Highlight->gameObject().SetActive(show);
    }
    if (!show) {
        return;
    }
    auto corners = button->GetComponent<engine::RectTransform>()->GetWorldCorners();
    float scale = 1.0f;
    // Corners are in screen pixels but sizeDelta is in canvas units: a button 300 pixels wide at
    // scale 1.5 gives 200, plus 6 on each side, so 212. Without a canvas above, the scale stays 1.
    if (auto* canvas = GetComponentInParent<engine::Canvas>()) {
        scale = canvas->scaleFactor();
    }
    constexpr float kMargin = 6.0f;
    Highlight->sizeDelta = engine::Vector2{std::abs(corners[2].x - corners[0].x) / scale + kMargin * 2.0f,
                                           std::abs(corners[2].y - corners[0].y) / scale + kMargin * 2.0f};
    Highlight->SetScreenPosition(
        engine::Vector2{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f});
}

} // namespace engine

namespace engine {

RectTransform* MenuNavigator::BuildHighlight(Transform& parent, Color color) {
    GameObject* frame = GameObject::Create("FocusHighlight", &parent);
    frame->AddComponent<RectTransform>()->sizeDelta = Vector2{100.0f, 100.0f};
    struct Edge {
        Vector2 min, max, size;
    };
    // Each bar is stretched along one side by its anchors and gets a fixed thickness of 4 from
    // sizeDelta. The first spans the top edge, at any frame width, and with the default pivot lies
    // half inside and half outside it.
    const Edge edges[] = {{{0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 4.0f}},
                          {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 4.0f}},
                          {{0.0f, 0.0f}, {0.0f, 1.0f}, {4.0f, 0.0f}},
                          {{1.0f, 0.0f}, {1.0f, 1.0f}, {4.0f, 0.0f}}};
    for (const Edge& edge : edges) {
        GameObject* bar = GameObject::Create("Edge", &frame->transform());
        auto* rect = bar->AddComponent<RectTransform>();
        rect->anchorMin = edge.min;
        rect->anchorMax = edge.max;
        rect->sizeDelta = edge.size;
        auto* image = bar->AddComponent<Image>();
        image->color = color;
        // Otherwise the bars could catch presses meant for the button they surround.
        image->raycastTarget = false;
    }
    // LateUpdate switches the frame on once there is a focused button to show.
    frame->SetActive(false);
    return frame->GetComponent<RectTransform>();
}

} // namespace engine
