#pragma once

namespace track {

// Registers every track and mesh component with its designer fields (and the curve components they
// build on) with the component registry, and the materials and particle templates the track draws
// with the resources. Safe to call more than once.
void RegisterTrackComponents();

} // namespace track
