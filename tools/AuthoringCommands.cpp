/*
 * Runs the two authoring commands that bake track bodies and hang cables, each as a target chooser
 * and a work function handed to RunOnTrack. Targets are picked in the resource tree, while
 * generation happens on the matching objects of the built live tree. The work functions change no
 * file: they queue edits, which are applied to the track's text after every target has succeeded,
 * so an earlier error leaves the track file unwritten. Random numbers come from one global
 * generator, so each work function seeds it before generating.
 */
#include "AuthoringCommands.h"

#include "BakeFiles.h"
#include "BodyGenerators.h"
#include "CommandError.h"
#include "TrackFileText.h"
#include "TrackLoading.h"
#include "TrackObjectPlaces.h"

#include <curves/FormulaicCurveUtils.h>
#include <engine/core/ComponentRegistry.h>
#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/math/Random.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/resources/FieldConverters.h>
#include <engine/resources/ObjectTree.h>
#include <engine/resources/ObjectTreePaths.h>
#include <mesh/BakeInputs.h>
#include <mesh/MeshAsset.h>
#include <mesh/MeshGeneratorTrianglesOnly.h>
#include <track/PowerLine.h>
#include <track/PowerLine2.h>
#include <track/PowerLineGenerator.h>
#include <track/RaceTrackBuild.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace tools {

namespace {

using engine::GameObject;
using nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Measured on the steady clock, so a change of the system time during a bake does not distort the
// figure.
double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The objects of the track resource the command works on: the one named by the option, or with `all`
// every one that has the component.
std::vector<GameObject*> Targets(GameObject& resource, const BakeOptions& options, const char* typeName,
                                 const std::function<bool(const GameObject&)>& carries) {
    std::vector<GameObject*> targets;
    // The root itself counts, and a parent is visited before its children, so the targets, and
    // with them the objects in the summary, follow the order of the tree.
    if (options.all) {
        std::function<void(GameObject&)> visit = [&](GameObject& object) {
            if (carries(object)) {
                targets.push_back(&object);
            }
            for (engine::Transform* child : object.transform().Children()) {
                visit(child->gameObject());
            }
        };
        visit(resource);
        if (targets.empty()) {
            throw CommandError(std::string("no object has a ") + typeName);
        }
        return targets;
    }
    GameObject* object = engine::ObjectTreePaths::Find(resource, resource, options.object);
    if (object == nullptr) {
        throw CommandError("no object at " + options.object);
    }
    if (!carries(*object)) {
        throw CommandError(PathOf(resource, *object) + ": the object has no " + typeName);
    }
    targets.push_back(object);
    return targets;
}

// A given seed, 0 included, is used for every target, so with `all` each object starts from the
// same random sequence. Without one the sequences differ by path, and renaming or moving an object
// changes its cables.
std::uint64_t SeedFor(const BakeOptions& options, const std::string& objectPath) {
    return options.seed ? *options.seed : mesh::BakeInputs::StableHash(objectPath);
}

// The cables under `container`, as the track file keeps them: each its pose and its cable component
// (the tube and its renderer are rebuilt when the track loads).
ordered_json CablesNode(const GameObject& container) {
    // A temporary copy is built so that the engine's own Save writes the node; it is destroyed
    // below once the saved text has been parsed.
    GameObject* saved = GameObject::Create(container.name);
    for (const engine::Transform* child : container.transform().Children()) {
        // Each child gets an object of this name whatever its own was, with position and rotation
        // copied; of its components, the cable ones alone are taken over.
        GameObject* cable = GameObject::Create("PowerLine", &saved->transform());
        cable->transform().SetLocalPosition(child->LocalPosition());
        cable->transform().SetLocalRotation(child->LocalRotation());
        for (const auto& component : child->gameObject().Components()) {
            if (dynamic_cast<const track::PowerLine*>(component.get()) != nullptr ||
                dynamic_cast<const track::PowerLine2*>(component.get()) != nullptr) {
                cable->AddComponent(engine::ComponentRegistry::Instance().Copy(*component));
            }
        }
    }
    // Waking, the copies built their tubes with the filter and renderer to show them: not saved.
    for (const engine::Transform* cable : saved->transform().Children()) {
        // Collected first and destroyed afterwards, because destroying a component could change
        // the list being walked.
        std::vector<engine::Component*> shown;
        for (const auto& component : cable->gameObject().Components()) {
            if (dynamic_cast<const track::PowerLine*>(component.get()) == nullptr &&
                dynamic_cast<const track::PowerLine2*>(component.get()) == nullptr) {
                shown.push_back(component.get());
            }
        }
        for (engine::Component* component : shown) {
            engine::DestroyImmediate(component);
        }
    }
    ordered_json node = ordered_json::parse(engine::ObjectTree::Save(*saved));
    engine::DestroyImmediate(saved);
    return node;
}

// Puts `child` in place of the child of the same name, or after the others.
void SetChild(ordered_json& object, ordered_json child) {
    // A missing key appears here as null, so the test below covers both an object without children
    // and a value that is not an array.
    ordered_json& children = object["children"];
    if (!children.is_array()) {
        children = ordered_json::array();
    }
    // The first match is overwritten in its own place and a new child goes to the end, so the
    // other children keep their positions. The queued edits depend on this, as their indices were
    // taken before any edit was applied: replacing the second of three children leaves the third
    // at the same index.
    for (ordered_json& existing : children) {
        if (existing.is_object() && existing.value("name", "") == child["name"]) {
            existing = std::move(child);
            return;
        }
    }
    children.push_back(std::move(child));
}

// Every segment that bakes a body, by any generator (their files share the track's folder).
std::vector<GameObject*> BodySegments(GameObject& resource) {
    std::vector<GameObject*> segments;
    std::function<void(GameObject&)> visit = [&](GameObject& object) {
        for (const std::string& option : BodyGenerator::Options()) {
            if (BodyGenerator::Find(option)->IsOn(object)) {
                segments.push_back(&object);
                // One match is enough; an object with several generators must not be listed twice.
                break;
            }
        }
        for (engine::Transform* child : object.transform().Children()) {
            visit(child->gameObject());
        }
    };
    visit(resource);
    return segments;
}

// One command on a track: loads and builds it (its colliders are what the cables look out for), runs
// `work` on every target of the live copy and, when all went well, rewrites the track file with the
// edits `work` asked for.
struct Edit {
    // The object's place as ChildIndices gives it in the resource tree, by which the text finds
    // the node to change.
    std::vector<int> indices;
    // Changes the parsed node in place. It runs after the work function has returned, so it must
    // hold copies of what it needs, not references to that function's locals.
    std::function<void(ordered_json&)> apply;
};

// Shared frame of the commands. `targets` and `work` report failure by throwing, which ends the
// whole run, so one bad target under `all` means that none is saved. `beforeWrite` is for files
// that the rewritten track will refer to.
int RunOnTrack(const BakeOptions& options, std::ostream& out,
               const std::function<std::vector<GameObject*>(GameObject& resource)>& targets,
               const std::function<ordered_json(GameObject& resource, GameObject& resourceObject, GameObject& live,
                                                std::vector<Edit>& edits)>& work,
               const std::function<void()>& beforeWrite = {}) {
    const Clock::time_point start = Clock::now();
    AssetsOfTrack assets(options.trackFile);
    // Declared ahead of the loaded track, so the world and the physics exist while it loads and
    // are destroyed after it.
    engine::World world;
    engine::PhysicsWorld physics;
    try {
        // True when both are given (true == true) or neither is (false == false), so exactly one
        // way of choosing gets past this line.
        if (options.all == !options.object.empty()) {
            throw CommandError("name one object with --object, or use --all");
        }
        // Loaded first: a file that does not read or parse gets the loader's message, with its line.
        std::optional<LoadedTrack> loaded = LoadTrack(options.trackFile);
        if (!loaded) {
            return 1;
        }
        TrackFileText text = TrackFileText::Read(options.trackFile);
        // Chosen before the build, so a mistyped path fails without waiting for it, and from the
        // resource, so the choice is made among the objects as loaded from the file.
        std::vector<GameObject*> chosen = targets(*loaded->resource);
        track::RaceTrackBuild::Build(RaceTracks(*loaded->root));

        std::vector<Edit> edits;
        ordered_json results = ordered_json::array();
        for (GameObject* object : chosen) {
            // The same child indices lead to the object's counterpart in the live tree, so the
            // build must not reorder the children along that path.
            GameObject& live = Follow(*loaded->root, ChildIndices(*loaded->resource, *object));
            results.push_back(work(*loaded->resource, *object, live, edits));
        }
        for (const Edit& edit : edits) {
            // The node is taken from the text again for each edit, so an edit to a parent keeps
            // what an earlier one did to its child.
            ordered_json node = text.Object(edit.indices);
            edit.apply(node);
            text.ReplaceObject(edit.indices, node);
        }
        if (beforeWrite) {
            // If this throws, the track is not written and goes on naming what it named before,
            // though files already written by this step stay on disk.
            beforeWrite();
        }
        text.Write();

        ordered_json summary;
        summary["file"] = options.trackFile;
        summary["objects"] = std::move(results);
        summary["milliseconds"] = MillisecondsSince(start);
        out << summary.dump(2) << "\n";
        return 0;
    } catch (const std::exception& error) {
        // Failures from choosing, building, generating and writing all end here, as one line led
        // by the track file.
        engine::Log::Error("{0}: {1}", options.trackFile, error.what());
        return 1;
    }
}

} // namespace

int RunMeshCreate(const BakeOptions& options, std::ostream& out) {
    struct PendingBody {
        BakeFile file;
        std::shared_ptr<engine::Mesh> mesh;
        MeshAssetInfo info;
    };
    // Finished meshes wait here between the work on their segments and the writing step, so a
    // later segment that fails leaves the mesh files of an earlier bake untouched.
    std::vector<PendingBody> bodies;
    const BodyGenerator* generator = BodyGenerator::Find(options.generator);

    auto targets = [&](GameObject& resource) {
        // An unknown generator is refused here and not at the lookup, so that the error is thrown
        // inside RunOnTrack and reported like the others.
        if (generator == nullptr) {
            throw CommandError("no body generator \"" + options.generator + "\"");
        }
        return Targets(resource, options, generator->TypeName(),
                       [generator](const GameObject& object) { return generator->IsOn(object); });
    };
    auto work = [&](GameObject& resource, GameObject& object, GameObject& live, std::vector<Edit>& edits) {
        const std::string path = PathOf(resource, object);
        const std::uint64_t seed = SeedFor(options, path);
        BakeFile file = BakeFile::For(options.trackFile, object.name);
        // Compared with every segment that can bake, not just this run's targets, since another
        // one's file may already be in the folder. The file names are compared, not the object
        // names: "loop a" and "loop_a" both give loop_a.glb.
        for (GameObject* other : BodySegments(resource)) {
            const std::string otherPath = PathOf(resource, *other);
            if (otherPath != path && BakeFile::FileNameFor(other->name) == BakeFile::FileNameFor(object.name)) {
                throw CommandError(path + " and " + otherPath + " would both bake into " + file.resourcePath +
                                   "; rename one of them");
            }
        }

        const Clock::time_point start = Clock::now();
        // Seeded right before Create, so the result does not depend on how many random numbers the
        // load, the build or an earlier target used.
        engine::Random::Seed(seed);
        bool created = false;
        // The generators' and the triangulator's own words say what is wrong with the shape, not where it is:
        // the refusal repeats them after the track file and the segment's path.
        std::string reason;
        {
            engine::LogCapture generatorLines;
            // An exception is treated like a false result: `created` stays false and its text
            // becomes the reason.
            try {
                created = generator->Create(live);
            } catch (const std::exception& error) {
                reason = error.what();
            }
            for (const engine::LogLine& line : generatorLines.Lines()) {
                // The exception's text comes first, otherwise the first error line; warnings and
                // later errors are passed over. Given a warning, error A and error B, the reason
                // is A.
                if (reason.empty() && line.level == engine::Log::Level::Error) {
                    reason = line.message;
                }
            }
        }
        // The return value decides, not the log: a generator that logs an error and still returns
        // true has baked. With no reason found, the message ends after "baked".
        if (!created) {
            throw CommandError(path + ": the segment cannot be baked" + (reason.empty() ? "" : ": " + reason));
        }
        const double milliseconds = MillisecondsSince(start);

        // The hash is taken from the resource object, not the live one, so it describes the inputs
        // as loaded and not what building or generating did to them.
        MeshAssetInfo info{seed, mesh::BakeInputs::InputHash(object), generator->TypeName()};
        bodies.push_back({file, generator->Mesh(live), info});

        // This node replaces an existing body child as a whole, so whatever else was stored on
        // that child is not carried over.
        ordered_json bodyNode = {{"name", mesh::BakeInputs::kBodyChild},
                                 {"components", {{{"type", "MeshFilter"}, {"mesh", file.resourcePath}}}}};
        // Stays null for a generator that hangs no cables, and the edit then leaves any cables
        // already in the track file alone.
        ordered_json cablesNode;
        if (generator->HangsPowerLines()) {
            const engine::Transform* cables =
                live.transform().Find(mesh::MeshGeneratorTrianglesOnly::kPowerlinesRootName);
            cablesNode = CablesNode(cables->gameObject());
        }
        // Both nodes are captured by value because the edit runs after this function's locals are
        // gone.
        edits.push_back({ChildIndices(resource, object), [bodyNode, cablesNode](ordered_json& node) {
                             SetChild(node, bodyNode);
                             if (!cablesNode.is_null()) {
                                 SetChild(node, cablesNode);
                             }
                         }});

        ordered_json result;
        result["object"] = path;
        result["generator"] = generator->TypeName();
        result["mesh"] = file.resourcePath;
        result["seed"] = seed;
        result["inputHash"] = info.inputHash;
        // Merged into the same level as the keys above, so a summary key of the same name would
        // replace one of them; the time is set afterwards and wins.
        result.update(generator->Summary(live));
        result["milliseconds"] = milliseconds;
        return result;
    };

    // The bodies are written once every segment has baked, and before the track that names them.
    return RunOnTrack(options, out, targets, work, [&bodies] {
        for (const PendingBody& body : bodies) {
            MeshAsset::Write(body.file.file, *body.mesh, body.info);
        }
    });
}

int RunPowerLinesGenerate(const BakeOptions& options, std::ostream& out) {
    // Targets checks for one component type, while this command takes either of two, so it has a
    // chooser of its own.
    auto targets = [&](GameObject& resource) {
        if (options.all) {
            std::vector<GameObject*> found;
            for (auto* generator : resource.GetComponentsInChildren<track::PowerLineGenerator>(true)) {
                found.push_back(&generator->gameObject());
            }
            for (auto* body : resource.GetComponentsInChildren<mesh::MeshGeneratorTrianglesOnly>(true)) {
                found.push_back(&body->gameObject());
            }
            if (found.empty()) {
                throw CommandError("no object has a PowerLineGenerator or a MeshGeneratorTrianglesOnly");
            }
            return found;
        }
        GameObject* object = engine::ObjectTreePaths::Find(resource, resource, options.object);
        if (object == nullptr) {
            throw CommandError("no object at " + options.object);
        }
        if (object->GetComponent<track::PowerLineGenerator>() == nullptr &&
            object->GetComponent<mesh::MeshGeneratorTrianglesOnly>() == nullptr) {
            throw CommandError(PathOf(resource, *object) +
                               ": the object has neither a PowerLineGenerator nor a MeshGeneratorTrianglesOnly");
        }
        return std::vector<GameObject*>{object};
    };
    auto work = [&](GameObject& resource, GameObject& object, GameObject& live, std::vector<Edit>& edits) {
        const std::string path = PathOf(resource, object);
        const std::uint64_t seed = SeedFor(options, path);
        const Clock::time_point start = Clock::now();
        engine::Random::Seed(seed);
        ordered_json result;
        result["object"] = path;
        result["seed"] = seed;
        // An object with both components takes this branch, and its triangulated body's cables are
        // not redrawn.
        if (auto* generator = live.GetComponent<track::PowerLineGenerator>()) {
            generator->GenerateLines();
            ordered_json cables = CablesNode(live);
            nlohmann::json written;
            // Read after GenerateLines, so any change the generation made to the spacing is saved
            // along with the cables. The engine's float converter writes it, to match how fields
            // are stored elsewhere.
            engine::FieldConverters::Find(typeid(float))->write(&generator->pillar_spacing, written);
            const ordered_json spacing = written;
            edits.push_back({ChildIndices(resource, object), [cables, spacing](ordered_json& node) {
                                 // Here the cables are the object's direct children, so the whole
                                 // list is replaced. When no cable was hung, the old list is
                                 // erased so that former cables do not remain.
                                 if (cables.contains("children")) {
                                     node["children"] = cables["children"];
                                 } else {
                                     node.erase("children");
                                 }
                                 // Just the spacing is set; the component's other fields and the
                                 // other components stay as the file has them.
                                 for (ordered_json& component : node["components"]) {
                                     if (component.value("type", "") == "PowerLineGenerator") {
                                         component["pillar_spacing"] = spacing;
                                     }
                                 }
                             }});
            result["powerLines"] = live.transform().ChildCount();
        } else {
            auto* body = live.GetComponent<mesh::MeshGeneratorTrianglesOnly>();
            // Only the cables are generated, without baking the body, so the mesh file and the
            // body child stay as they are.
            if (!body->CreatePowerLines()) {
                throw CommandError(path + ": the segment cannot be sampled");
            }
            const engine::Transform* cables =
                live.transform().Find(mesh::MeshGeneratorTrianglesOnly::kPowerlinesRootName);
            ordered_json cablesNode = CablesNode(cables->gameObject());
            // Here the cables hang under a child of their own, so that child alone is replaced and
            // the segment's other children are kept.
            edits.push_back(
                {ChildIndices(resource, object), [cablesNode](ordered_json& node) { SetChild(node, cablesNode); }});
            result["powerLines"] = body->Stats().powerLines;
        }
        result["milliseconds"] = MillisecondsSince(start);
        return result;
    };
    // There is no step before the write, because this command changes no file but the track.
    return RunOnTrack(options, out, targets, work);
}

} // namespace tools
