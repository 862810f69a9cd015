#pragma once

namespace ui {

// The designers' test scene "TestTrack": a quick race on the tutorial track with no lessons and a rolling
// start, plus the reset tool, so R starts the run over and P pauses it.
void BuildTestTrackScene();

} // namespace ui
