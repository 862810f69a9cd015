#pragma once

// Object trees as JSON: track resources and other designer-authored hierarchies.
//
// A file holds one object, the root of the tree:
//
//   {
//     "name": "Track",                 // default: the file name without extension
//     "tag": "racetrack",              // default "Untagged"
//     "layer": "Default",              // a layer name (engine/core/Layers.h) or its number 0-31
//     "active": true,                  // default true
//     "position": [0, 0, 0],           // local position
//     "rotation": [0, 90, 0],          // local rotation, Euler degrees (z, then x, then y)
//     "scale": [1, 1, 1],              // local scale
//     "components": [
//       { "type": "TrackBuilder",      // the registered component type name
//         "enabled": true,             // default true
//         "width": 12.5,               // designer fields by name; a missing field keeps its default
//         "exits": ["../Piece2", "/Track/Loop"] }
//     ],
//     "children": [ { "name": "Piece1", ... } ]
//   }
//
// Every key is optional. "type" and "enabled" are reserved in a component; every other key of it is a
// field of that type. Field values:
//   bool true/false · int a whole number · float/double a finite number · string "text" ·
//   Vector2 [x, y] · Vector3 [x, y, z] · Quaternion [x, y, z, w] · Color [r, g, b, a], [r, g, b] or
//   "#rrggbb" / "#rrggbbaa" · enum its value name ("Boost") or its number · list [ ... ] of any of these
//   · reference: a path (below) or null.
// References name an object of the same tree by path: "/Track/Piece2" starts at the root (the first
// name is the root's own), "Piece2/Curve1" goes down from the object holding the component, ".." goes
// up a level and "." stays. Among siblings of the same name the first is taken. A GameObject or
// Transform field takes that object; a component field takes the first component on it that fits the
// field's type, or the registered type named after a '#': "../Piece2#Curve".
//
// Loading checks everything before anything is used: an unknown key, component type, field or layer, a
// value of the wrong type, a non-finite number and a reference that leads nowhere each give one error
// line "<file>: <JSON pointer>: <problem>" and load nothing. So does a number outside the range of its
// field: a field may declare its own (FieldRange); every other float, double or vector component, and
// every position, rotation and scale value, lies within ±FieldRange::kDefaultBound (100,000). Nesting deeper
// than kMaxDepth is refused.

#include <engine/core/GameObject.h>

#include <string>
#include <string_view>

namespace engine {

class ObjectTree {
public:
    // JSON nesting levels a file may use (each object level costs two: the object and its "children").
    static constexpr int kMaxDepth = 64;

    // Builds the tree described by `text` as a template (see GameObject::CreateTemplate) in the
    // current world; `file` names the source in error lines. Null after one error line, leaving no
    // object behind.
    static GameObject* LoadTemplate(std::string_view text, std::string_view file, std::string_view defaultName = {});
    // The tree rooted at `root` in the format above; fields that equal the default of a new component
    // are left out. References to objects outside the tree are written as null, with a warning.
    static std::string Save(const GameObject& root);
};

} // namespace engine
