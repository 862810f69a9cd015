#pragma once

#include <engine/core/Component.h>

namespace track {

class TrackBuilder;

// A chequered band hung 20 units above the start of a piece, across its full width: a zig-zag row of
// triangles alternating light and dark, each flat-shaded with a slightly tilted normal.
class StartFinishBanner : public engine::Component {
public:
    // Designer setting: the piece the banner spans.
    TrackBuilder* Track = nullptr;

    // Builds the banner mesh on this object's mesh slot (building the piece if it was never built). A
    // piece at most 10 wide gives a single column and no banner at all.
    void GenerateBanner();

    void Start() override;
};

} // namespace track
