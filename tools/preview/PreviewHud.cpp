/*
 * Keeps a canvas of texts over the picture, laid out in pixels. The setters only store text;
 * Layout sizes the canvas, pins the fixed parts and shows or hides the help and the error, so it
 * has to run before such a change is seen. Labels come from a pool that grows as needed:
 * BeginLabels resets the count, Label takes the next text and moves it clear of those already
 * placed, and EndLabels switches off the rest. Label reads the canvas width that Layout sets, so a
 * new screen size needs Layout first.
 */
#include "PreviewHud.h"

#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/Image.h>
#include <engine/ui/RectTransform.h>
#include <engine/ui/Text.h>

#include <algorithm>

namespace preview {

namespace {

constexpr float kMargin = 12.0f;
constexpr float kLabelWidth = 520.0f;
constexpr float kLabelHeight = 40.0f;
// The height one line of label text takes.
constexpr float kLabelLine = 18.0f;

// The component's object must have a RectTransform; the constructor and AddText add one before
// anything else.
engine::RectTransform& Rect(engine::Component& component) {
    return *component.gameObject().GetComponent<engine::RectTransform>();
}

// Pins a rectangle to a corner of the screen (anchor and pivot at that corner).
void Pin(engine::RectTransform& rect, engine::Vector2 corner, engine::Vector2 offset, engine::Vector2 size) {
    // The offset runs from the screen's corner to the same corner of the rectangle: {0, 1} with
    // {12, -12} puts its top left 12 pixels in and 12 down.
    rect.anchorMin = rect.anchorMax = rect.pivot = corner;
    rect.anchoredPosition = offset;
    rect.sizeDelta = size;
}

} // namespace

PreviewHud::PreviewHud() {
    _canvasObject = engine::GameObject::Create("PreviewHud");
    _canvasObject->AddComponent<engine::RectTransform>();
    _canvas = _canvasObject->AddComponent<engine::Canvas>();
    _canvas->sortingOrder = 100;

    // Created before the texts, so it stands ahead of them among the canvas's children; the error
    // has to be drawn over it.
    engine::GameObject* panel = engine::GameObject::Create("ErrorPanel", &_canvasObject->transform());
    panel->AddComponent<engine::RectTransform>();
    _errorPanel = panel->AddComponent<engine::Image>();
    _errorPanel->color = engine::Color{0.05f, 0.0f, 0.04f, 0.82f};
    _status = AddText("Status", 18.0f);
    _help = AddText("Help", 16.0f);
    _help->color = engine::Color{0.75f, 0.85f, 1.0f, 1.0f};
    _error = AddText("Error", 18.0f);
    _error->color = engine::Color{1.0f, 0.45f, 0.45f, 1.0f};
    // Error messages are shown as they are, so that text in them that looks like markup stays
    // visible.
    _error->richText = false;
    _pick = AddText("Pick", 18.0f);
    _pick->color = engine::Color{1.0f, 0.95f, 0.5f, 1.0f};
    _pick->richText = false;
}

PreviewHud::~PreviewHud() {
    if (engine::World::CurrentOrNull() != nullptr) {
        // The panel, the texts and the pooled labels are children of this object and go with it.
        engine::DestroyImmediate(_canvasObject);
    }
}

engine::Text* PreviewHud::AddText(const char* name, float fontSize) {
    engine::GameObject* object = engine::GameObject::Create(name, &_canvasObject->transform());
    object->AddComponent<engine::RectTransform>();
    auto* text = object->AddComponent<engine::Text>();
    text->fontSize = fontSize;
    text->color = engine::Color::White();
    return text;
}

void PreviewHud::SetStatus(const std::string& text) {
    _status->text = text;
}

void PreviewHud::SetHelp(const std::string& text) {
    _help->text = text;
}

void PreviewHud::SetError(const std::string& text) {
    _error->text = text;
}

void PreviewHud::SetPick(const std::string& text) {
    _pick->text = text;
}

const std::string& PreviewHud::errorText() const {
    return _error->text;
}

const std::string& PreviewHud::pickText() const {
    return _pick->text;
}

bool PreviewHud::LabelBox::Overlaps(const LabelBox& other) const {
    // Boxes that only touch do not overlap. Label needs this: it puts a box exactly one line below
    // another, and counting that as an overlap would push it down without end.
    return x < other.x + other.width && other.x < x + width && y < other.y + other.height && other.y < y + height;
}

void PreviewHud::BeginLabels() {
    _labelsUsed = 0;
    _boxes.clear();
}

void PreviewHud::Label(engine::Vector2 screenPoint, const std::string& text, engine::Color color) {
    // Labels are kept from frame to frame, so a new one is made only when a frame needs more than
    // any before it.
    if (_labelsUsed == _labels.size()) {
        engine::Text* label = AddText("Label", 15.0f);
        label->richText = false;
        label->wrap = false;
        label->alignment = engine::Text::Alignment::LowerLeft;
        _labels.push_back(label);
    }
    engine::Text* label = _labels[_labelsUsed++];
    label->gameObject().SetActive(true);
    label->text = text;
    label->color = color;
    // A label near the right edge moves left rather than running off the screen.
    const float right = _canvas->referenceResolution.x - kMargin;
    // The text is set above because preferredWidth depends on it. On a screen 1280 wide, a label
    // 200 wide for a point at 1200 starts at 1068; one too wide for the screen starts at the left
    // margin.
    const float x = std::max(kMargin, std::min(screenPoint.x + 6.0f, right - label->preferredWidth()));
    // Pieces side by side (the lanes of a fork) have their middles a few pixels apart: a label that would
    // cover one already placed goes on the line below it, so that each stays readable.
    LabelBox box{x, screenPoint.y + 4.0f, label->preferredWidth(), kLabelLine};
    // A move may land on another label, so the list is gone through again until a pass moves
    // nothing. It ends because the box only ever goes down: with labels at 100 and 82, a third at
    // 100 goes to 82 and then to 64.
    for (bool moved = true; moved;) {
        moved = false;
        for (const LabelBox& placed : _boxes) {
            if (box.Overlaps(placed)) {
                box.y = placed.y - kLabelLine;
                moved = true;
            }
        }
    }
    _boxes.push_back(box);
    Pin(Rect(*label), {0.0f, 0.0f}, {x, box.y}, {std::max(kLabelWidth, right - x), kLabelHeight});
}

std::vector<std::string> PreviewHud::LabelTexts() const {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < _labelsUsed; ++i) {
        texts.push_back(_labels[i]->text);
    }
    return texts;
}

void PreviewHud::EndLabels() {
    for (std::size_t i = _labelsUsed; i < _labels.size(); ++i) {
        _labels[i]->gameObject().SetActive(false);
    }
}

void PreviewHud::Layout(int width, int height) {
    const engine::Vector2 screen{static_cast<float>(width), static_cast<float>(height)};
    _canvas->referenceResolution = screen;
    const float wide = std::max(screen.x - 2.0f * kMargin, 64.0f);
    Pin(Rect(*_status), {0.0f, 1.0f}, {kMargin, -kMargin}, {wide, 28.0f});
    Pin(Rect(*_pick), {0.0f, 1.0f}, {kMargin, -kMargin - 30.0f}, {wide, 52.0f});
    Pin(Rect(*_help), {0.0f, 0.0f}, {kMargin, kMargin}, {wide, 64.0f});
    // ToggleHelp only flips the flag; it takes effect here.
    _help->gameObject().SetActive(_helpShown);
    _help->alignment = engine::Text::Alignment::LowerLeft;

    const bool failed = !_error->text.empty();
    // Grows with the number of lines up to 45% of the screen's height: three lines give 30 + 3 *
    // 22 = 96.
    const float errorHeight =
        std::min(screen.y * 0.45f,
                 30.0f + 22.0f * static_cast<float>(std::count(_error->text.begin(), _error->text.end(), '\n') + 1));
    _errorPanel->gameObject().SetActive(failed);
    _error->gameObject().SetActive(failed);
    Pin(Rect(*_errorPanel), {0.5f, 0.5f}, {0.0f, 0.0f}, {screen.x * 0.9f, errorHeight + 20.0f});
    Rect(*_errorPanel).pivot = {0.5f, 0.5f};
    Pin(Rect(*_error), {0.5f, 0.5f}, {0.0f, 0.0f}, {screen.x * 0.9f - 24.0f, errorHeight});
    Rect(*_error).pivot = {0.5f, 0.5f};
}

} // namespace preview
