#pragma once

namespace halvane {

// The built-in scene for looking at the renderer without the game: a lit ground, a red box, a green
// pyramid, a blue box with a blob shadow, a cyan neon ribbon, a label and an orange image. Tests
// check its pixels; the names below are the objects they look up.
namespace test_scene {
inline constexpr const char* kName = "TestScene";
inline constexpr const char* kCamera = "Main Camera";
inline constexpr const char* kRedBox = "Red Box";
inline constexpr const char* kGreenPyramid = "Green Pyramid";
inline constexpr const char* kBlueBox = "Blue Box";
inline constexpr const char* kLabel = "Label";
inline constexpr const char* kBadge = "Badge";
} // namespace test_scene

void BuildTestScene();

} // namespace halvane
