#pragma once

namespace ui {

// Registers the menu components and their designer fields with the engine (creation by name, copies of
// templates such as the ship-bar button). Safe to call more than once.
void RegisterMenuComponents();

} // namespace ui
