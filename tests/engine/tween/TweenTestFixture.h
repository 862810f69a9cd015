#pragma once

#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Time.h>
#include <engine/tween/Tweens.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {

// A world and frame loop whose frames last a binary-exact quarter second unless told otherwise, so
// tween positions land on round numbers.
class TweenTest : public ::testing::Test {
protected:
    TweenTest() { Time::Reset(); }
    ~TweenTest() override { Time::Reset(); }

    void Frames(int count, float seconds = 0.25f) {
        for (int i = 0; i < count; ++i) {
            loop.RunFrame(seconds);
        }
    }
    std::function<void()> Record(std::string entry) {
        return [this, entry] { journal.push_back(entry); };
    }

    World world;
    FrameLoop loop{world};
    std::vector<std::string> journal;
};

} // namespace engine
