#pragma once

#include <engine/math/Color.h>
#include <engine/render/Texture.h>

#include <vector>

namespace ui {

// The pixel passes the filmed menu pictures share (race thumbnails, ship pictures). Render textures have no
// anti-aliasing, so the pictures are filmed several times larger and averaged down; the glows are blurs of
// the averaged picture. Pixel lists are square, `size` × `size`, rows bottom first as textures keep them.
class PictureFilterUtils {
public:
    // Box-filtered down by the whole factor width / size. Colours are weighted by their alpha, so a ship's edge
    // over a clear background keeps the ship's colour and only fades out; alpha is the covered share.
    static std::vector<engine::Color> Shrink(const engine::Texture& filmed, int size);
    // A separable blur of all four channels with a tent kernel of `radius` pixels; outside the picture counts as
    // clear.
    static std::vector<engine::Color> Blur(const std::vector<engine::Color>& source, int size, int radius);
};

} // namespace ui
