#pragma once

namespace track {

// Registers the furniture templates the race places on a track ("TrackFurniture/StartFinishBanner").
void RegisterTrackFurnitureTemplates();

} // namespace track
