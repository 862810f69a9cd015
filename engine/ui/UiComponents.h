#pragma once

namespace engine {

// Registers the UI components (RectTransform, Canvas, CanvasGroup, Image, RawImage, Text, Button,
// EventTrigger) and their designer fields with the ComponentRegistry, so that data files can name
// them and Instantiate copies them. Creating one of them registers them all too; again does nothing.
void RegisterUiComponents();

} // namespace engine
