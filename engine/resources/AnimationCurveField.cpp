/*
 * Converts AnimationCurve fields to and from JSON lists of keyframes, and plugs that pair of
 * functions into the FieldConverters table. Reading goes from ReadCurve to ReadKey to ReadNumber,
 * which hands each number to the registered float converter. An error travels back the same way,
 * each level putting its own step in front of the pointer. Register must run before a curve field
 * is looked up.
 */
#include <engine/math/AnimationCurve.h>
#include <engine/resources/AnimationCurveField.h>
#include <engine/resources/FieldConverters.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace engine {

namespace {

using nlohmann::json;
using Keyframe = AnimationCurve::Keyframe;

// A missing optional number counts as success and leaves out untouched, so the Keyframe's own
// default stands.
bool ReadNumber(const json& key, const char* name, bool required, float& out, FieldReadError& error) {
    auto found = key.find(name);
    if (found == key.end()) {
        if (required) {
            error = {"", std::string("a key needs a \"") + name + "\""};
        }
        return !required;
    }
    if (!FieldConverters::Find(typeid(float))->read(*found, &out, error)) {
        error.pointer = std::string("/") + name + error.pointer;
        return false;
    }
    return true;
}

bool ReadKey(const json& key, Keyframe& out, FieldReadError& error) {
    if (!key.is_object()) {
        error = {"", "expected a key {\"time\", \"value\", \"inTangent\", \"outTangent\"}, got " +
                         FieldConverters::Describe(key)};
        return false;
    }
    // Unknown names are refused, so a misspelt "intangent" is reported and does not silently
    // become a default tangent.
    for (const auto& [name, value] : key.items()) {
        if (name != "time" && name != "value" && name != "inTangent" && name != "outTangent") {
            error = {"/" + name, "unknown key field (a key has time, value, inTangent and outTangent)"};
            return false;
        }
    }
    return ReadNumber(key, "time", true, out.time, error) && ReadNumber(key, "value", true, out.value, error) &&
           ReadNumber(key, "inTangent", false, out.inTangent, error) &&
           ReadNumber(key, "outTangent", false, out.outTangent, error);
}

bool ReadCurve(const json& value, void* field, FieldReadError& error) {
    if (!value.is_array()) {
        error = {"", "expected a list of curve keys, got " + FieldConverters::Describe(value)};
        return false;
    }
    // Keys gather in a local list, and the field is assigned only after all have passed, so a
    // failed read leaves the old curve intact.
    std::vector<Keyframe> keys;
    for (std::size_t i = 0; i < value.size(); ++i) {
        Keyframe key;
        if (!ReadKey(value[i], key, error)) {
            // A bad value in the third key arrives as "/value" and leaves as "/2/value".
            error.pointer = "/" + std::to_string(i) + error.pointer;
            return false;
        }
        // Between keys of equal time the curve would jump with no segment to evaluate.
        if (!keys.empty() && key.time <= keys.back().time) {
            // Times are compared as floats: 1 and 1.00000001 differ in the text but round to the
            // same float, so they are refused too.
            error = {"/" + std::to_string(i) + "/time", "keys must be in increasing time order, got " +
                                                            FieldConverters::Describe(value[i]["time"]) + " after " +
                                                            FieldConverters::Describe(value[i - 1]["time"])};
            return false;
        }
        keys.push_back(key);
    }
    *static_cast<AnimationCurve*>(field) = AnimationCurve(std::move(keys));
    return true;
}

void WriteCurve(const void* field, json& out) {
    // The float converter is among the built-ins the table starts with, so the lookup can be
    // dereferenced directly.
    const FieldConverter& number = *FieldConverters::Find(typeid(float));
    out = json::array();
    for (const Keyframe& key : static_cast<const AnimationCurve*>(field)->keys()) {
        json& written = out.emplace_back(json::object());
        number.write(&key.time, written["time"]);
        number.write(&key.value, written["value"]);
        number.write(&key.inTangent, written["inTangent"]);
        number.write(&key.outTangent, written["outTangent"]);
    }
}

} // namespace

void AnimationCurveField::Register() {
    FieldConverters::Register(typeid(AnimationCurve), {ReadCurve, WriteCurve});
}

} // namespace engine
