/*
 * Runs one standings row as a coroutine: it waits edge-on, takes its texts and colour while it
 * can't be seen, then turns flat over the following frames.
 */
#include <engine/core/GameObject.h>
#include <engine/math/Quaternion.h>
#include <engine/time/Time.h>
#include <race/RankingEntry.h>

namespace race {

void RankingEntry::Awake() {
    _rect = GetComponent<engine::RectTransform>();
    SetRotation(0.0f);
}

void RankingEntry::SetRotation(float fraction) {
    transform().SetLocalRotation(engine::Quaternion::Euler(engine::Vector3{(1.0f - fraction) * 90.0f, 0.0f, 0.0f}));
}

engine::Routine RankingEntry::Init(std::string placing, std::string name, std::string info, bool isPlayer,
                                   float delay) {
    // A reused row may be flat or in mid-turn from the table shown before.
    SetRotation(0.0f);
    co_await engine::WaitForSeconds(delay);
    engine::Image* background = Background != nullptr ? Background : GetComponent<engine::Image>();
    if (background != nullptr) {
        background->color = isPlayer ? _PlayerColor : _AIColor;
    }
    if (Placing != nullptr) {
        Placing->text = std::move(placing);
    }
    if (Name != nullptr) {
        Name->text = isPlayer ? "Player One" : std::move(name);
    }
    if (Info != nullptr) {
        Info->text = std::move(info);
    }
    float fraction = 0.0f;
    while (fraction < 1.0f) {
        fraction += kFlipRate * engine::Time::DeltaTime();
        SetRotation(fraction);
        co_await engine::WaitForNextFrame();
    }
    // Frames of 0.03 s add 0.3 each and end the loop at 1.2, tipped 18° past flat, so the row is
    // squared up here.
    SetRotation(1.0f);
}

} // namespace race
