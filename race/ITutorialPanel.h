#pragma once

#include <engine/core/Component.h>

namespace race {

// A lesson panel the race opens (the movement lesson after the first countdown, the weapon lesson at
// the first pickup). The panel pauses the race while it shows.
class ITutorialPanel : public engine::Component {
public:
    virtual void Show() = 0;
};

} // namespace race
