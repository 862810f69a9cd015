/*
 * Gives game code its handles on tweens and sequences. A Tween holds its core by shared pointer;
 * the chained setters write into that core and return the same handle, and on an empty handle they
 * do nothing. A Sequence is a Tween whose core is a timeline: its builder methods pass one common
 * check, then place tweens, pauses or callbacks on it, which has to happen before the sequence
 * plays or is killed.
 */
#include <engine/core/Object.h>
#include <engine/log/Log.h>
#include <engine/tween/TweenCore.h>

#include <cmath>

namespace engine {

Tween& Tween::SetEase(Ease ease) {
    if (_core) {
        _core->ease = ease;
        // The later call wins: a curve set before is dropped so that it cannot outlast the named
        // ease.
        _core->customEase = nullptr;
    }
    return *this;
}

Tween& Tween::SetEase(std::function<float(float)> curve) {
    if (_core) {
        _core->customEase = std::move(curve);
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (_core) {
        // Negative delays become 0, and so does NaN, as fmax returns its other argument.
        _core->delay = std::fmax(0.0f, seconds);
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType loopType) {
    if (_core) {
        _core->loops = loops == 0 ? 1 : loops;
        _core->loopType = loopType;
    }
    return *this;
}

Tween& Tween::SetUpdate(bool realTime) {
    if (_core) {
        _core->realTime = realTime;
    }
    return *this;
}

Tween& Tween::SetTarget(const Object& target) {
    if (_core) {
        _core->hasTarget = true;
        _core->targetKey = &target;
        _core->targetLife = target.LifeToken();
    }
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (_core) {
        _core->relative = relative;
    }
    return *this;
}

Tween& Tween::From() {
    if (_core) {
        _core->MakeFrom();
    }
    return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
    if (_core) {
        _core->onStart = std::move(callback);
    }
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (_core) {
        _core->onUpdate = std::move(callback);
    }
    return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> callback) {
    if (_core) {
        _core->onStepComplete = std::move(callback);
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (_core) {
        _core->onComplete = std::move(callback);
    }
    return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
    if (_core) {
        _core->onKill = std::move(callback);
    }
    return *this;
}

// With `complete`, jumps to the end first; a tween inside a sequence or already complete is only
// killed.
void Tween::Kill(bool complete) {
    if (!_core || _core->killed) {
        return;
    }
    if (complete && !_core->complete && !_core->inSequence) {
        double end = _core->FullDuration();
        if (std::isinf(end)) {
            // Endless loops complete at the end of the loop they are in.
            end = _core->delay + static_cast<double>(_core->duration) * (_core->CompletedLoops() + 1);
        }
        _core->Goto(end);
        // The jump may already have completed the tween, or a callback may have killed it; only
        // otherwise is completion marked and announced here.
        if (!_core->killed && !_core->complete) {
            _core->complete = true;
            if (auto call = _core->onComplete) {
                call();
            }
        }
    }
    _core->Kill(true);
}

void Tween::Pause() {
    if (_core) {
        _core->paused = true;
    }
}

void Tween::Play() {
    if (_core) {
        _core->paused = false;
    }
}

bool Tween::IsActive() const {
    return _core && !_core->killed;
}
bool Tween::IsPlaying() const {
    // A completed tween that was not killed is active but not playing.
    return IsActive() && !_core->paused && !_core->complete;
}
bool Tween::IsComplete() const {
    return _core && _core->complete;
}
float Tween::Elapsed() const {
    return _core ? static_cast<float>(_core->Elapsed()) : 0.0f;
}
float Tween::Duration(bool includeLoops) const {
    if (!_core) {
        return 0.0f;
    }
    // Infinite for endless loops when loops are included; otherwise the length of one loop,
    // without the delay.
    return includeLoops ? static_cast<float>(_core->FullDuration()) : _core->duration;
}
int Tween::CompletedLoops() const {
    return _core ? _core->CompletedLoops() : 0;
}

Sequence::Sequence(std::shared_ptr<detail::SequenceCore> core) : Tween(std::move(core)) {}

// The cast relies on the constructor taking only a SequenceCore. The core is not checked for null,
// so CanChange has to come first.
detail::SequenceCore& Sequence::Timeline() const {
    return static_cast<detail::SequenceCore&>(*_core);
}

namespace {
// An empty sequence is refused in silence; a locked one leaves a warning that names the call.
bool CanChange(const Sequence& sequence, const char* what) {
    if (!sequence.Valid()) {
        return false;
    }
    if (static_cast<const detail::SequenceCore&>(*sequence.Core()).Locked()) {
        Log::Warning("Sequence already playing or killed: {0} ignored", what);
        return false;
    }
    return true;
}
} // namespace

Sequence& Sequence::Append(const Tween& tween) {
    if (CanChange(*this, "Append") && tween.Valid()) {
        // The length is read before the tween is added, so the tween is placed where the timeline
        // ended so far.
        Timeline().Add(Timeline().Length(), tween.Core());
    }
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    if (CanChange(*this, "Join") && tween.Valid()) {
        Timeline().Add(Timeline().LastStart(), tween.Core());
    }
    return *this;
}

Sequence& Sequence::Insert(float seconds, const Tween& tween) {
    if (CanChange(*this, "Insert") && tween.Valid()) {
        Timeline().Add(std::fmax(0.0f, seconds), tween.Core());
    }
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (CanChange(*this, "AppendInterval")) {
        Timeline().AppendInterval(std::fmax(0.0f, seconds));
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (CanChange(*this, "AppendCallback")) {
        Timeline().AddCallback(Timeline().Length(), std::move(callback));
    }
    return *this;
}

Sequence& Sequence::InsertCallback(float seconds, std::function<void()> callback) {
    if (CanChange(*this, "InsertCallback")) {
        // Times before the start are moved to 0, as in Insert.
        Timeline().AddCallback(std::fmax(0.0f, seconds), std::move(callback));
    }
    return *this;
}

} // namespace engine
