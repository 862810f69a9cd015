#pragma once

#include <engine/math/Color.h>
#include <engine/math/Vector2.h>

#include <string>
#include <vector>

namespace engine {
class Canvas;
class GameObject;
class Image;
class Text;
} // namespace engine

namespace preview {

// The preview's words on screen: what is shown (top line), the keys (bottom line, H toggles), the last
// rebuild's error (over a dark panel, so it reads on any picture), what was picked, and labels that
// stand beside places on the track (findings, piece names).
class PreviewHud {
public:
    PreviewHud();
    ~PreviewHud();
    PreviewHud(const PreviewHud&) = delete;
    PreviewHud& operator=(const PreviewHud&) = delete;

    void SetStatus(const std::string& text);
    void SetHelp(const std::string& text);
    void ToggleHelp() { _helpShown = !_helpShown; }
    bool helpShown() const { return _helpShown; }
    // Empty hides the panel.
    void SetError(const std::string& text);
    void SetPick(const std::string& text);
    const std::string& pickText() const;

    // Labels are placed anew every frame: Begin, one Label per place on screen, End hides the rest.
    void BeginLabels();
    void Label(engine::Vector2 screenPoint, const std::string& text, engine::Color color);
    void EndLabels();
    // The labels of the last frame, in the order they were placed.
    std::vector<std::string> LabelTexts() const;
    // Where they stand on the screen (pixels from the bottom-left), in the same order.
    struct LabelBox {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        bool Overlaps(const LabelBox& other) const;
    };
    const std::vector<LabelBox>& labelBoxes() const { return _boxes; }
    const std::string& errorText() const;

    // Fits the layout to the screen (one canvas unit per pixel) and shows or hides the parts.
    void Layout(int width, int height);

private:
    engine::Text* AddText(const char* name, float fontSize);

    engine::GameObject* _canvasObject = nullptr;
    engine::Canvas* _canvas = nullptr;
    engine::Text* _status = nullptr;
    engine::Text* _help = nullptr;
    engine::Text* _error = nullptr;
    engine::Image* _errorPanel = nullptr;
    engine::Text* _pick = nullptr;
    std::vector<engine::Text*> _labels;
    std::size_t _labelsUsed = 0;
    std::vector<LabelBox> _boxes;
    bool _helpShown = true;
};

} // namespace preview
