#pragma once

#include <engine/math/Color.h>
#include <engine/render/Texture.h>

#include <memory>

namespace ui {

// The race HUD's see-through panels: rounded glass with a thin bright rim, lit a little from above.
// Pictures are painted once per size and colour and shared by every HUD that asks again.
class GlassPanels {
public:
    // A panel of `width` × `height` reference pixels (painted at up to 1.5 times that, so corners stay smooth
    // on large screens, and at most 480 pixels across, so large cards stay small in memory and quick to paint).
    static std::shared_ptr<engine::Texture> Panel(float width, float height, float radius, engine::Color fill,
                                                  engine::Color rim);

    // A run that shows no picture (a headless race) paints nothing: panels are then blank of the same size.
    // Holds while it lives.
    class NoPainting {
    public:
        NoPainting();
        ~NoPainting();
        NoPainting(const NoPainting&) = delete;
        NoPainting& operator=(const NoPainting&) = delete;

    private:
        bool _previous;
    };
};

} // namespace ui
