/*
 * Paints the three stat bars, either at once through SetStats or gliding through TweenStats, which
 * calls SetStats at each step. The fields remember where the last completed tween ended, and the
 * next one starts from there. SetStats itself leaves them alone.
 */
#include <engine/core/GameObject.h>
#include <engine/math/Mathf.h>
#include <engine/tween/Tweens.h>
#include <ui/menus/CarStatsController.h>

namespace ui {

namespace {

void Fill(engine::Image* bar, float fraction) {
    if (bar != nullptr) {
        bar->fillAmount = fraction;
    }
}

} // namespace

void CarStatsController::Start() {
    SetStats(0.0f, 0.0f, 0.0f);
}

void CarStatsController::SetStats(float speedFraction, float accFraction, float boostFraction) {
    Fill(SpeedBar, speedFraction);
    Fill(AccBar, accFraction);
    Fill(BoostBar, boostFraction);
}

void CarStatsController::TweenStats(float speedFraction, float accFraction, float boostFraction) {
    float fromSpeed = _speedFraction;
    float fromAcc = _accFraction;
    float fromBoost = _boostFraction;
    engine::Tweens::Value(0.0f, 1.0f, kTweenSeconds,
                          [this, fromSpeed, fromAcc, fromBoost, speedFraction, accFraction, boostFraction](float t) {
                              t = engine::Mathf::Clamp01(t);
                              // The starting values were captured when the tween began, so each
                              // step is measured from the same base: from 0.2 to 0.6, t 0.5 gives
                              // 0.4.
                              SetStats(engine::Mathf::Lerp(fromSpeed, speedFraction, t),
                                       engine::Mathf::Lerp(fromAcc, accFraction, t),
                                       engine::Mathf::Lerp(fromBoost, boostFraction, t));
                          })
        .SetTarget(*this)
        .OnComplete([this, speedFraction, accFraction, boostFraction] {
            // Recorded only on completion; a tween that does not finish leaves the earlier
            // starting point in force.
            _speedFraction = speedFraction;
            _accFraction = accFraction;
            _boostFraction = boostFraction;
        });
}

} // namespace ui
