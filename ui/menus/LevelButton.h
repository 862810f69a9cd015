#pragma once

#include <engine/core/Component.h>
#include <engine/ui/Text.h>

#include <functional>

namespace ui {

// A numbered cup or track button: "Cup\n02", or the track's number across all cups ("15").
class LevelButton : public engine::Component {
public:
    engine::Text* ButtonLabel = nullptr;

    void Init(int buttonNumber, std::function<void(int)> onClick, bool isCup, int displayNumberOffset);
    void OnClick();

    int buttonNumber() const { return _buttonNumber; }

    void Awake() override;

private:
    std::function<void(int)> _onClick;
    int _buttonNumber = 0;
};

// The cup buttons: button i reports cup i.
class CupSelectPanel : public engine::Component {
public:
    void Init(std::function<void(int)> onCupSelected) { _onCupSelected = std::move(onCupSelected); }
    void OnButtonClicked(int buttonNum);

    void Start() override;

private:
    std::function<void(int)> _onCupSelected;
};

// The four track buttons of one cup: button i reports the track's number across all cups, i + 4 × cup.
class LevelSelectPanel : public engine::Component {
public:
    static constexpr int kTracksPerCup = 4;

    void Init(std::function<void(int)> callback, int cupNo);
    void OnButtonClicked(int buttonNum);

private:
    std::function<void(int)> _callback;
    int _cupNo = 0;
};

} // namespace ui
