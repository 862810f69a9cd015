/*
 * Keeps the two currency counts and turns each change into one tween sequence. After the first
 * frame the counts are read from the wallet and the signal listeners are added; from then on a
 * change spawns tokens that scatter, fly and shrink before the number runs to its new value. The
 * stored counts move at once and only the text lags behind. Callbacks reach the bar through weak
 * references, because a sequence may still be running when the bar is gone.
 */
#include <engine/core/World.h>
#include <engine/math/Random.h>
#include <engine/signals/Signals.h>
#include <engine/tween/Tweens.h>
#include <game/SaveLoad.h>
#include <ui/hud/Hud.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace ui {

namespace {

// A uniform point of the unit disc.
engine::Vector2 RandomInsideUnitCircle() {
    // Draws from the square and rejects the corners, which keeps the spread even: (0.8, 0.8) has a
    // squared length of 1.28 and is drawn again. About four draws in five are accepted.
    for (;;) {
        engine::Vector2 point{engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f)};
        if (engine::Vector2::Dot(point, point) <= 1.0f) {
            return point;
        }
    }
}

} // namespace

void Hud::PlaceToken(engine::RectTransform& token, const engine::Vector3& screenPoint) const {
    // Tokens hang from the bar's lower-left corner, so their anchored position is the point in the bar's
    // own units measured from that corner: valid before the layout has seen the token.
    token.anchorMin = engine::Vector2{0.0f, 0.0f};
    token.anchorMax = engine::Vector2{0.0f, 0.0f};
    engine::Vector3 local = transform().InverseTransformPoint(screenPoint);
    engine::Rect own = GetComponent<engine::RectTransform>() != nullptr ? GetComponent<engine::RectTransform>()->rect()
                                                                        : engine::Rect{};
    // The rect's x and y are its lower-left corner relative to the pivot. For a bar 400 wide with
    // its pivot in the middle, own.x is -200, so a local x of 50 becomes 250.
    token.anchoredPosition = engine::Vector2{local.x - own.x, local.y - own.y};
    token.transform().SetPosition(engine::Vector3{screenPoint.x, screenPoint.y, 0.0f});
}

engine::Tween Hud::MoveToken(engine::RectTransform& token, const engine::Vector3& from, const engine::Vector3& to,
                             float duration) const {
    engine::WeakRef<const Hud> self(this);
    // Held as a plain pointer, unlike the bar, so the token has to outlive every step of this
    // tween.
    engine::RectTransform* moved = &token;
    return engine::Tweens::Value(from, to, duration,
                                 [self, moved](const engine::Vector3& point) {
                                     if (const Hud* hud = self.Get()) {
                                         hud->PlaceToken(*moved, point);
                                     }
                                 })
        .SetTarget(token.gameObject());
}

void Hud::Start() {
    engine::StartRoutine(*this, ShowAfterFirstFrame());
}

engine::Routine Hud::ShowAfterFirstFrame() {
    // The profile may still change during the first frame (a scene handing over its results).
    co_await engine::WaitForEndOfFrame();
    // Read before the listeners are added, so that OnCurrencyChanged adds to a loaded count and
    // not to the initial zero.
    const game::Wallet& wallet = game::SaveLoad::GetUser().Wallet;
    _trophyCount = wallet.trophyCount;
    _creditCount = wallet.credits;
    if (TrophyCount != nullptr) {
        TrophyCount->text = std::to_string(_trophyCount);
    }
    if (CreditCount != nullptr) {
        CreditCount->text = std::to_string(_creditCount);
    }
    engine::Signals::Get<race::CurrencyChangedSignal>().AddListener(
        *this, [this](const race::CurrencyChangedTransaction& transaction) { OnCurrencyChanged(transaction); });
    engine::Signals::Get<race::ShowHudSignal>().AddListener(*this, [this] { OnShowHud(); });
    // Hiding comes last: the listener for the show signal must already be in place, as it is what
    // brings the bar back.
    if (HideOnStart) {
        gameObject().SetActive(false);
    }
}

void Hud::OnShowHud() {
    gameObject().SetActive(true);
}

void Hud::OnCurrencyChanged(const race::CurrencyChangedTransaction& transaction) {
    bool trophies = transaction.currencyType == race::CurrencyChangedTransaction::CurrencyType::Trophy;
    engine::Image* icon = trophies ? TrophyImage : CreditsImage;
    engine::Text* countText = trophies ? TrophyCount : CreditCount;
    engine::GameObject* tokenTemplate = trophies ? trophyTokenTemplate : creditTokenTemplate;
    // A reference, so the writes below land in the member itself.
    int& cachedCount = trophies ? _trophyCount : _creditCount;
    // Without an icon or a template there is nothing to animate, but the count must still take the
    // change, or the next one would start from an old figure.
    if (icon == nullptr || tokenTemplate == nullptr) {
        cachedCount += transaction.value;
        return;
    }

    // One token per unit up to the cap: a change of -3 makes 3 tokens and one of 40 makes 15. A
    // change of 0 makes none and counts from a number to itself.
    int tokens = std::min(std::abs(transaction.value), kMaxTokens);
    bool gain = transaction.value >= 0;
    engine::Vector3 iconPoint = icon->transform().Position();
    engine::Vector3 start = gain ? transaction.transactionPoint : iconPoint;
    engine::Vector3 end = gain ? iconPoint : transaction.transactionPoint;
    float radius = gain ? kScatterGainRadius : kScatterSpendRadius;

    auto made = std::make_shared<std::vector<engine::WeakRef<engine::GameObject>>>();
    engine::Sequence sequence = engine::Tweens::NewSequence();
    std::vector<std::pair<engine::RectTransform*, engine::Vector3>> flying;
    for (int i = 0; i < tokens; ++i) {
        engine::GameObject* token = engine::Instantiate(*tokenTemplate, &transform());
        token->SetActive(true);
        token->transform().SetLocalRotation(engine::Quaternion::Identity());
        auto* rect = token->GetComponent<engine::RectTransform>();
        if (rect == nullptr) {
            rect = token->AddComponent<engine::RectTransform>();
        }
        PlaceToken(*rect, start);
        made->emplace_back(token);
        engine::Vector3 scatter;
        // A single token does not scatter at random. Gained, it waits where it appeared and then
        // flies to the icon; spent, it travels to the place of the change in this first step and
        // only shrinks there in the second.
        if (std::abs(transaction.value) == 1) {
            scatter = engine::Vector3{transaction.transactionPoint.x, transaction.transactionPoint.y, 0.0f};
        } else {
            engine::Vector2 offset = RandomInsideUnitCircle() * radius;
            scatter = engine::Vector3{start.x + offset.x, start.y + offset.y, 0.0f};
        }
        flying.emplace_back(rect, scatter);
        engine::Tween move = MoveToken(*rect, start, scatter, kScatterSeconds);
        // The first move opens the step and the others join it, so that the tokens scatter
        // together. Appended one by one, 15 tokens would take 4.5 seconds.
        if (i == 0) {
            sequence.Append(move);
        } else {
            sequence.Join(move);
        }
    }
    sequence.AppendInterval(kPauseSeconds);
    for (auto& [rect, scatter] : flying) {
        // The start is passed explicitly because the scatter has not run yet: while the sequence
        // is being built, each token still stands at its first point.
        sequence.Join(MoveToken(*rect, scatter, end, kFlightSeconds).SetEase(engine::Ease::InOutQuad));
        sequence.Join(engine::Tweens::Scale(rect->transform(), kTokenEndScale, kFlightSeconds));
    }

    int from = cachedCount;
    int to = cachedCount + transaction.value;
    // Stored now rather than when the tween ends, so that overlapping changes add up: from 10, a
    // gain of 5 and then one of 3 run 10 to 15 and 15 to 18.
    cachedCount = to;
    engine::Tween count = engine::Tweens::Value(static_cast<float>(from), static_cast<float>(to), kCountSeconds,
                                                [countText](float value) {
                                                    if (countText != nullptr) {
                                                        countText->text = std::to_string(std::lround(value));
                                                    }
                                                });
    if (countText != nullptr) {
        count.SetTarget(*countText);
    }
    sequence.Append(count);
    sequence.Join(engine::Tweens::PunchScale(icon->transform(), 0.1f, 0.1f, 10, 1.0f));
    _liveTokens += static_cast<int>(made->size());
    engine::WeakRef<Hud> self(this);
    sequence.SetTarget(*this).OnComplete([made, self] {
        for (engine::WeakRef<engine::GameObject>& token : *made) {
            if (engine::GameObject* object = token.Get()) {
                engine::Destroy(object);
            }
        }
        if (Hud* hud = self.Get()) {
            // Subtracts the number made, not the number still found alive, to match what was added
            // when the sequence was built.
            hud->_liveTokens -= static_cast<int>(made->size());
        }
    });
}

} // namespace ui
