#pragma once

namespace race {

// Makes the race's results and standings components known by name, with their designer fields.
void RegisterRaceResultComponents();

} // namespace race
