/*
 * Turns the JSON text of an object tree into live objects in the current world, or into one logged
 * error line and no objects. LoadTemplate checks the nesting, parses, and then runs a TreeBuilder
 * in three passes: objects and components with their plain fields, then references, then component
 * validation. The first pass queues the work of the other two, so they must run in that order.
 * Each problem is thrown as a LoadFailure that carries the JSON pointer built up on the way down,
 * and LoadTemplate catches it, destroys the partial tree and logs.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/core/Layers.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/math/Quaternion.h>
#include <engine/math/Vector2.h>
#include <engine/math/Vector3.h>
#include <engine/resources/FieldConverters.h>
#include <engine/resources/JsonNesting.h>
#include <engine/resources/ObjectTree.h>
#include <engine/resources/ObjectTreePaths.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>

namespace engine {

namespace {

using nlohmann::json;

// Thrown inside this file only; LoadTemplate turns it into the one error line.
struct LoadFailure {
    // Empty when the document itself is at fault; LoadTemplate then leaves the pointer out of the
    // line.
    std::string pointer;
    std::string message;
};

// Being [[noreturn]], it can end functions such as ReadLayer, ReadEnum and Resolve without a
// return value after it.
[[noreturn]] void Fail(std::string pointer, std::string message) {
    throw LoadFailure{std::move(pointer), std::move(message)};
}

// RFC 6901: '~' and '/' inside a key are written "~0" and "~1".
std::string Key(const std::string& pointer, std::string_view key) {
    // Escapes in a single pass, so the '~' of an inserted "~1" is not escaped again: key "a/b~c"
    // below "/components/0" gives "/components/0/a~1b~0c".
    std::string out = pointer + "/";
    for (char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

// Needs no escaping, as digits contain neither '~' nor '/'.
std::string Index(const std::string& pointer, std::size_t index) {
    return pointer + "/" + std::to_string(index);
}

// A number outside the field's range, as the problem of its line; nothing when it fits.
// The value as the file's type holds it: a float prints as the float it became (1e+30, not 1.0000000150474662e+30).
template <typename T>
std::optional<std::string> OutOfRange(T value, const FieldRange& range) {
    // Written as a negated "inside" test because NaN fails every comparison: this form refuses it,
    // while "value < min or value > max" would let it through.
    if (!(value >= range.min && value <= range.max)) {
        return fmt::format("{} is outside the range {} to {}", value, range.min, range.max);
    }
    // Zero gets its own message before the distance test below, and only where the range demands a
    // distance; negative zero counts as zero here.
    if (value == 0 && range.awayFromZero > 0.0) {
        return std::string("must not be 0");
    }
    // With awayFromZero at 0.01, both 0.005 and -0.005 are refused and 0.01 itself passes. With
    // awayFromZero at 0 nothing can fail here, since an absolute value is never below zero.
    if (std::abs(value) < range.awayFromZero) {
        return fmt::format("{} is too close to 0 (it divides: at least {} either side)", value, range.awayFromZero);
    }
    return std::nullopt;
}

template <typename T>
void CheckNumber(T value, const FieldRange& range, const std::string& at) {
    // The range text becomes the message of a LoadFailure at `at`, so a caller continues only with
    // a number that fits.
    if (std::optional<std::string> problem = OutOfRange(value, range)) {
        Fail(at, *problem);
    }
}

// The suffixes are the element positions in the JSON array, so a bad y in "/position" is reported
// at "/position/1".
void CheckVector(const Vector2& value, const FieldRange& range, const std::string& at) {
    CheckNumber(value.x, range, at + "/0");
    CheckNumber(value.y, range, at + "/1");
}

void CheckVector(const Vector3& value, const FieldRange& range, const std::string& at) {
    CheckNumber(value.x, range, at + "/0");
    CheckNumber(value.y, range, at + "/1");
    CheckNumber(value.z, range, at + "/2");
}

// Every number a field was just set to, against its range. Whole-number fields without a range of their
// own are left alone (they are often bit masks), and so are colours; every other number meets the
// default range.
void CheckFieldRange(const FieldInfo& field, void* address, const std::string& at) {
    // A default FieldRange stands in when the field declares none. The tests below that also ask
    // for `field.range` are the ones where that default must not apply.
    const FieldRange range = field.range.value_or(FieldRange{});
    // The casts below are valid only because this is the exact C++ type of the member behind
    // `address`; a new branch has to cast to the very type it compares with.
    const std::type_index type = field.valueType;
    if (type == typeid(float)) {
        CheckNumber(*static_cast<const float*>(address), range, at);
    } else if (type == typeid(double)) {
        CheckNumber(*static_cast<const double*>(address), range, at);
    } else if (type == typeid(int) && field.range) {
        CheckNumber(*static_cast<const int*>(address), range, at);
    } else if (type == typeid(Vector2)) {
        CheckVector(*static_cast<const Vector2*>(address), range, at);
    } else if (type == typeid(Vector3)) {
        CheckVector(*static_cast<const Vector3*>(address), range, at);
    } else if (type == typeid(Quaternion)) {
        // Components are checked in file order, x, y, z, w, so the index in the error matches the
        // array the designer wrote.
        const auto& q = *static_cast<const Quaternion*>(address);
        CheckNumber(q.x, range, at + "/0");
        CheckNumber(q.y, range, at + "/1");
        CheckNumber(q.z, range, at + "/2");
        CheckNumber(q.w, range, at + "/3");
    } else if (type == typeid(std::vector<float>)) {
        const auto& values = *static_cast<const std::vector<float>*>(address);
        for (std::size_t i = 0; i < values.size(); ++i) {
            CheckNumber(values[i], range, at + "/" + std::to_string(i));
        }
    } else if (type == typeid(std::vector<int>) && field.range) {
        const auto& values = *static_cast<const std::vector<int>*>(address);
        for (std::size_t i = 0; i < values.size(); ++i) {
            CheckNumber(values[i], range, at + "/" + std::to_string(i));
        }
    } else if (type == typeid(std::vector<Vector3>)) {
        const auto& values = *static_cast<const std::vector<Vector3>*>(address);
        for (std::size_t i = 0; i < values.size(); ++i) {
            CheckVector(values[i], range, at + "/" + std::to_string(i));
        }
    }
}

enum class ReferenceKind { Object, Transform, Component };

// One reference field as read from the file, kept until the objects exist. The raw pointers own
// nothing: the component belongs to the tree under construction and the field to its registered
// type.
struct PendingReference {
    Component* component;
    const FieldInfo* field;
    ReferenceKind kind;
    std::string pointer;
    // One entry per target; nothing for null.
    std::vector<std::optional<std::string>> paths;
    // Decides whether error pointers get an element index; a field that is not a list has exactly
    // one entry in `paths`.
    bool isList;
};

class TreeBuilder {
public:
    // The first object created. Paths are resolved against it, and LoadTemplate destroys it on
    // failure or returns it on success.
    GameObject* root = nullptr;

    // Calls itself for each child, with a null parent for the root only. The recursion is bounded
    // because LoadTemplate has already refused text nested deeper than kMaxDepth.
    GameObject* BuildObject(const json& node, const std::string& pointer, Transform* parent,
                            std::string_view defaultName) {
        if (!node.is_object()) {
            Fail(pointer, "expected an object, got " + FieldConverters::Describe(node));
        }
        std::string name = defaultName.empty() ? "GameObject" : std::string(defaultName);
        // Looked up ahead of the key loop because the object needs its name at creation, whatever
        // place "name" has among the keys.
        if (auto found = node.find("name"); found != node.end()) {
            if (!found->is_string()) {
                Fail(Key(pointer, "name"), "expected a string, got " + FieldConverters::Describe(*found));
            }
            name = found->get<std::string>();
        }
        GameObject* object = World::Current().CreateObject(std::move(name), parent, true);
        // Recorded before any other key is read, so that a failure in one of them still leaves
        // LoadTemplate something to destroy. Children are built later and find it set.
        if (root == nullptr) {
            root = object;
        }
        // nlohmann::json iterates object keys in sorted order, not file order: "active" comes
        // first, and "children" comes before "components". Of several mistakes in one object, the
        // one reported follows that order too.
        for (const auto& [key, value] : node.items()) {
            std::string at = Key(pointer, key);
            if (key == "name") {
                continue;
            } else if (key == "tag") {
                if (!value.is_string()) {
                    Fail(at, "expected a string, got " + FieldConverters::Describe(value));
                }
                object->tag = value.get<std::string>();
            } else if (key == "layer") {
                object->SetLayer(ReadLayer(value, at));
            } else if (key == "active") {
                if (!value.is_boolean()) {
                    Fail(at, "expected true or false, got " + FieldConverters::Describe(value));
                }
                object->SetActive(value.get<bool>());
            } else if (key == "position") {
                object->transform().SetLocalPosition(ReadBoundedVector(value, at));
            } else if (key == "rotation") {
                // The bound applies to the Euler degrees as written, before they become a
                // quaternion.
                object->transform().SetLocalRotation(Quaternion::Euler(ReadBoundedVector(value, at)));
            } else if (key == "scale") {
                object->transform().SetLocalScale(ReadBoundedVector(value, at));
            } else if (key == "components") {
                RequireArray(value, at);
                for (std::size_t i = 0; i < value.size(); ++i) {
                    BuildComponent(value[i], Index(at, i), *object);
                }
            } else if (key == "children") {
                RequireArray(value, at);
                for (std::size_t i = 0; i < value.size(); ++i) {
                    // The empty default name makes an unnamed child "GameObject"; the name passed
                    // to LoadTemplate serves the root alone.
                    BuildObject(value[i], Index(at, i), &object->transform(), {});
                }
            } else {
                Fail(at, "unknown key (expected name, tag, layer, active, position, rotation, scale, components "
                         "or children)");
            }
        }
        return object;
    }

    // Once the whole tree stands, so that references may point forwards.
    void ResolveReferences() {
        // Any failure here ends the load, so a tree with some references set and others not is
        // never returned.
        for (const PendingReference& reference : _references) {
            std::vector<Object*> targets;
            for (std::size_t i = 0; i < reference.paths.size(); ++i) {
                const std::optional<std::string>& path = reference.paths[i];
                std::string at = reference.isList ? Index(reference.pointer, i) : reference.pointer;
                // A null entry still takes its slot, which keeps list positions as in the file:
                // ["A", null, "B"] gives three targets with a null in the middle.
                targets.push_back(path ? Resolve(reference, *path, at) : nullptr);
            }
            // Single fields go through the same call with a vector of one, and a list field gets
            // all its targets at once.
            reference.field->setReferences(*reference.component, targets);
        }
    }

    // After the references: a check may look at the objects a field points to.
    void ValidateComponents() const {
        // Only types that have a validate function were queued, so the call needs no test. The
        // first problem found ends the load.
        for (const PendingValidation& pending : _validations) {
            std::optional<std::string> problem = pending.type->validate(*pending.component);
            if (!problem) {
                continue;
            }
            // "field: what is wrong" points into the component's own key.
            std::size_t colon = problem->find(": ");
            // For a component at "/components/0" with a field "width", "width: must be positive"
            // is reported at "/components/0/width" as "must be positive". If the text before the
            // first ": " is no field of the type, the whole message stays at the component.
            if (colon != std::string::npos && pending.type->FindField(problem->substr(0, colon)) != nullptr) {
                Fail(Key(pending.pointer, problem->substr(0, colon)), problem->substr(colon + 2));
            }
            Fail(pending.pointer, *problem);
        }
    }

private:
    static void RequireArray(const json& value, const std::string& at) {
        if (!value.is_array()) {
            Fail(at, "expected a list, got " + FieldConverters::Describe(value));
        }
    }

    // T must have a registered converter, since the result of Find is used directly.
    template <typename T>
    static T ReadValue(const json& value, const std::string& at) {
        T result{};
        FieldReadError error;
        if (!FieldConverters::Find(typeid(T))->read(value, &result, error)) {
            // The converter's pointer is relative to the value, so "/1" below
            // "/children/0/position" becomes "/children/0/position/1".
            Fail(at + error.pointer, error.message);
        }
        return result;
    }

    // A pose value, within the default range of every designer number.
    static Vector3 ReadBoundedVector(const json& value, const std::string& at) {
        Vector3 vector = ReadValue<Vector3>(value, at);
        CheckVector(vector, FieldRange{}, at);
        return vector;
    }

    // Returns a number from 0 to Layers::kCount - 1 when the layer is given as a number; for a
    // name, a negative result of the lookup means unknown.
    static int ReadLayer(const json& value, const std::string& at) {
        if (value.is_string()) {
            int layer = Layers::NameToLayer(value.get<std::string>());
            if (layer < 0) {
                Fail(at, "unknown layer " + FieldConverters::Describe(value));
            }
            return layer;
        }
        // The comparison is made in long long before narrowing to int, so a large number cannot
        // wrap into the valid range. A number written as 3.0 is a float to the parser and is
        // refused.
        if (value.is_number_integer() && value.get<long long>() >= 0 && value.get<long long>() < Layers::kCount) {
            return value.get<int>();
        }
        Fail(at, "expected a layer name or a number from 0 to 31, got " + FieldConverters::Describe(value));
    }

    // Fills the component while it is still detached and attaches it last. If a key fails before
    // that, the unique_ptr frees it, and the references already queued for it are not touched
    // because the load ends.
    void BuildComponent(const json& node, const std::string& pointer, GameObject& object) {
        if (!node.is_object()) {
            Fail(pointer, "expected an object, got " + FieldConverters::Describe(node));
        }
        // Fetched before the key loop, as no field can be looked up until the type is known.
        auto typeEntry = node.find("type");
        if (typeEntry == node.end()) {
            Fail(pointer, "missing \"type\" (the component type name)");
        }
        if (!typeEntry->is_string()) {
            Fail(Key(pointer, "type"), "expected a component type name, got " + FieldConverters::Describe(*typeEntry));
        }
        const ComponentType* type = ComponentRegistry::Instance().Find(typeEntry->get<std::string>());
        if (type == nullptr) {
            Fail(Key(pointer, "type"), "unknown component type " + FieldConverters::Describe(*typeEntry));
        }
        // A type may be registered without a factory; it can then be named in a reference but not
        // built from a file.
        if (!type->create) {
            Fail(Key(pointer, "type"), "component type " + type->name + " cannot be created from data");
        }
        std::unique_ptr<Component> created = type->create();
        // Taken before `created` is moved away below. Moving a unique_ptr leaves the object where
        // it is, so this reference and the pointers queued from it stay valid.
        Component& component = *created;
        // Only remembered in the loop and applied after AddComponent, so the component is attached
        // with its fields read before its enabled state is set.
        bool enabled = true;
        for (const auto& [key, value] : node.items()) {
            std::string at = Key(pointer, key);
            if (key == "type") {
                continue;
            }
            if (key == "enabled") {
                if (!value.is_boolean()) {
                    Fail(at, "expected true or false, got " + FieldConverters::Describe(value));
                }
                enabled = value.get<bool>();
                continue;
            }
            // The returned pointer is kept in queued references until ResolveReferences, so the
            // registered type's fields must stay in place for the whole load.
            const FieldInfo* field = type->FindField(key);
            if (field == nullptr) {
                Fail(at, "unknown field of " + type->name);
            }
            ReadField(*field, value, at, component);
        }
        object.AddComponent(std::move(created));
        component.SetEnabled(enabled);
        if (type->validate) {
            // Validation waits for the whole tree, because at this point the component's own
            // references are still unset.
            _validations.push_back({&component, type, pointer});
        }
    }

    void ReadField(const FieldInfo& field, const json& value, const std::string& at, Component& component) {
        // The order of the cases matters: references and enums have their own setters and must be
        // caught before the lookup by C++ type. A field that none of the three can handle is an
        // error, not skipped.
        if (field.IsReference() && field.setReferences) {
            CollectReference(field, value, at, component);
        } else if (field.setEnum) {
            field.setEnum(component, ReadEnum(field, value, at));
        } else if (const FieldConverter* converter = FieldConverters::Find(field.valueType)) {
            FieldReadError error;
            // The converter writes straight into the member, so the range check comes after the
            // value is stored. That is harmless because a failed check discards the component.
            void* address = field.address(component);
            if (!converter->read(value, address, error)) {
                Fail(at + error.pointer, error.message);
            }
            CheckFieldRange(field, address, at);
        } else {
            Fail(at, "field " + field.name + " has a type that data files cannot set");
        }
    }

    // An enumerator's value is its position in enumNames: with {"None", "Boost"}, "Boost" and 1
    // both give 1, while 2 is refused. Names must match exactly, including case.
    static int ReadEnum(const FieldInfo& field, const json& value, const std::string& at) {
        const std::vector<std::string>& names = field.enumNames;
        if (value.is_string()) {
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (names[i] == value.get_ref<const std::string&>()) {
                    return static_cast<int>(i);
                }
            }
        } else if (value.is_number_integer()) {
            long long number = value.get<long long>();
            // Without names there is no upper limit but int's own, which keeps the cast below from
            // changing the number.
            if (number >= 0 && (names.empty() || number < static_cast<long long>(names.size())) &&
                number <= std::numeric_limits<int>::max()) {
                return static_cast<int>(number);
            }
        }
        // Reached by an unknown name, a number out of range and a value of another kind alike; the
        // message lists the accepted names.
        std::string expected;
        for (const std::string& name : names) {
            expected += (expected.empty() ? "" : ", ") + name;
        }
        Fail(at, "expected one of " + (expected.empty() ? std::string("the enumeration's numbers") : expected) +
                     ", got " + FieldConverters::Describe(value));
    }

    void CollectReference(const FieldInfo& field, const json& value, const std::string& at, Component& component) {
        // elementType is void for anything but a list, so this gives the pointer type in both
        // cases: Transform* for a Transform* field and for a std::vector<Transform*>.
        std::type_index pointerType = field.elementType != typeid(void) ? field.elementType : field.valueType;
        // Component is the starting kind; the two tests below change it for GameObject and
        // Transform pointers, and every other pointer type keeps it.
        PendingReference reference{&component, &field, ReferenceKind::Component,
                                   at,         {},     field.elementType != typeid(void)};
        if (pointerType == typeid(GameObject*)) {
            reference.kind = ReferenceKind::Object;
        } else if (pointerType == typeid(Transform*)) {
            reference.kind = ReferenceKind::Transform;
        }
        // Checks the form of an entry only. Whether the path leads anywhere is known once
        // ResolveReferences runs, so the JSON pointer is stored with it for that later error.
        auto readPath = [](const json& entry, const std::string& entryAt) -> std::optional<std::string> {
            if (entry.is_null()) {
                return std::nullopt;
            }
            if (!entry.is_string()) {
                Fail(entryAt, "expected a path to an object or null, got " + FieldConverters::Describe(entry));
            }
            return entry.get<std::string>();
        };
        if (reference.isList) {
            RequireArray(value, at);
            for (std::size_t i = 0; i < value.size(); ++i) {
                reference.paths.push_back(readPath(value[i], Index(at, i)));
            }
        } else {
            reference.paths.push_back(readPath(value, at));
        }
        _references.push_back(std::move(reference));
    }

    // Returns a target or throws, never null; null entries are handled by the caller.
    Object* Resolve(const PendingReference& reference, const std::string& path, const std::string& at) const {
        std::string_view objectPath = path;
        std::string_view typeName;
        // Splits at the last '#': "../Piece2#Curve" gives the path "../Piece2" and the type
        // "Curve". The path part may not be empty, so a component on the same object is written
        // ".#Curve".
        if (std::size_t hash = objectPath.rfind('#'); hash != std::string_view::npos) {
            typeName = objectPath.substr(hash + 1);
            objectPath = objectPath.substr(0, hash);
            if (reference.kind != ReferenceKind::Component) {
                Fail(at, "\"" + path + "\": a '#' names a component, but this field holds an object");
            }
        }
        GameObject* holder = &reference.component->gameObject();
        GameObject* target = ObjectTreePaths::Find(*root, *holder, objectPath);
        if (target == nullptr) {
            Fail(at, "no object at \"" + std::string(objectPath) + "\" in this tree");
        }
        if (reference.kind != ReferenceKind::Component) {
            // Transform fields get the GameObject too, so the field's setReferences has to accept
            // one for both kinds.
            return target;
        }
        // A path that ends in '#' has an empty type name and is treated like one without: the
        // first fitting component is taken.
        if (!typeName.empty()) {
            const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
            if (type == nullptr) {
                Fail(at, "unknown component type \"" + std::string(typeName) + "\"");
            }
            for (const auto& component : target->Components()) {
                const Component& held = *component;
                // typeid on a reference gives the dynamic type, and the match is exact: a
                // component of a class derived from the named type is passed over.
                if (std::type_index(typeid(held)) == type->type) {
                    // The named type can exist on the object and still not suit the field's
                    // pointer type, so the fit is tested before the component is handed over.
                    if (!reference.field->acceptsComponent(*component)) {
                        Fail(at, "a " + type->name + " does not fit field " + reference.field->name);
                    }
                    return component.get();
                }
            }
            Fail(at, "\"" + std::string(objectPath) + "\" has no " + type->name + " component");
        }
        // Takes the first fit in the order of Components(), so with several fitting components the
        // order on the object decides; '#' picks by type instead.
        for (const auto& component : target->Components()) {
            if (reference.field->acceptsComponent(*component)) {
                return component.get();
            }
        }
        Fail(at, "\"" + std::string(objectPath) + "\" has no component that fits field " + reference.field->name);
    }

    struct PendingValidation {
        const Component* component;
        const ComponentType* type;
        std::string pointer;
    };

    // Both lists grow during BuildObject and are read once afterwards. Their component pointers
    // are valid only while the tree under `root` exists.
    std::vector<PendingReference> _references;
    std::vector<PendingValidation> _validations;
};

} // namespace

GameObject* ObjectTree::LoadTemplate(std::string_view text, std::string_view file, std::string_view defaultName) {
    // Has to come before the parse, which already recurses by level. Exactly kMaxDepth levels
    // still pass.
    if (JsonNestingDepth(text) > kMaxDepth) {
        Log::Error("{0}: nested deeper than {1} levels", file, kMaxDepth);
        return nullptr;
    }
    json document;
    try {
        document = json::parse(text);
    } catch (const json::exception& error) {
        // "[json.exception.parse_error.101] parse error at line 3, column 7: ..." without the bracket.
        std::string_view message = error.what();
        if (std::size_t end = message.find("] "); end != std::string_view::npos) {
            message.remove_prefix(end + 2);
        }
        Log::Error("{0}: {1}", file, message);
        return nullptr;
    }
    TreeBuilder builder;
    try {
        builder.BuildObject(document, "", nullptr, defaultName);
        builder.ResolveReferences();
        builder.ValidateComponents();
    } catch (const LoadFailure& failure) {
        // Null when the document is not an object or its name is not a string, as both fail before
        // the root is created.
        if (builder.root != nullptr) {
            // One call is enough, since every other object was created below the root. The builder
            // still holds pointers into the tree, but nothing reads them after this.
            World::Current().DestroyImmediate(*builder.root);
        }
        if (failure.pointer.empty()) {
            Log::Error("{0}: {1}", file, failure.message);
        } else {
            Log::Error("{0}: {1}: {2}", file, failure.pointer, failure.message);
        }
        return nullptr;
    }
    return builder.root;
}

} // namespace engine
