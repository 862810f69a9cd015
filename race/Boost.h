#pragma once

#include <engine/core/Component.h>

namespace race {

// A boost pad: any ship that touches its trigger volume gets a boost (refused while one runs).
class Boost : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;

    static void RegisterType();
};

} // namespace race
