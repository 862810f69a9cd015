/*
 * Checks a track's object tree and returns what it finds as lines of text; an empty list means
 * that nothing was found. ValidateStructure needs only the tree and works down from the track
 * objects through their pieces to the segments. ValidateJoins and ValidateGrid read curve points,
 * so the track has to be built before them. ValidateBakes compares the generators' present inputs
 * with the hashes stored in mesh files on disk. The lines open with the path or name of what they
 * are about and a colon, the form TrackFindings::PlaceProblems takes.
 */
#include <curves/CurveInterfaces.h>
#include <curves/Profiles.h>
#include <engine/core/GameObject.h>
#include <engine/math/Mathf.h>
#include <engine/render/MeshFilter.h>
#include <engine/resources/ObjectTreePaths.h>
#include <engine/resources/Resources.h>
#include <mesh/BakeInputs.h>
#include <mesh/BakedBody.h>
#include <mesh/MeshAsset.h>
#include <mesh/MeshGenerator.h>
#include <mesh/MeshGeneratorMultiMaterials.h>
#include <mesh/MeshGeneratorTrianglesOnly.h>
#include <mesh/scenery/SceneryBakeInputs.h>
#include <track/Curve.h>
#include <track/MasterTrackBuilder.h>
#include <track/TrackBuilder.h>
#include <track/TrackValidation.h>

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace track {

namespace {

using engine::GameObject;

// Falls back to the bare object name when there is no path from root, so that a message still
// names something.
std::string PathOf(const GameObject& root, const GameObject& object) {
    return engine::ObjectTreePaths::PathOf(root, object).value_or(object.name);
}

// Looks at the components on the segment's object, since the profiles and formulas sit beside the
// Curve. Findings are appended and no check stops the next, so one run can show several problems
// of a segment.
void ValidateSegment(const GameObject& root, const Curve& segment, std::vector<std::string>& problems) {
    const GameObject& object = segment.gameObject();
    const std::string path = PathOf(root, object);
    // Reported once, by the first of them: each would build the segment again into the same piece.
    if (const std::size_t curves = object.GetComponents<Curve>().size();
        curves > 1 && object.GetComponent<Curve>() == &segment) {
        problems.push_back(path + ": " + std::to_string(curves) + " Curve components on one object; a segment has one");
    }
    // Asked of both kinds of segment. Below, an explicit curve needs its one formula component,
    // while the other kind needs a shape and one of two sources of roll.
    if (object.GetComponent<curves::IFormulaicWidth>() == nullptr) {
        problems.push_back(path + ": the segment has no width profile");
    }
    if (segment.explicitCurve) {
        if (object.GetComponent<curves::IExplicitCurve>() == nullptr) {
            problems.push_back(path + ": explicitCurve is set but the segment has no explicit shape formula");
        }
    } else {
        if (object.GetComponent<curves::IFormulaicCurve>() == nullptr) {
            problems.push_back(path + ": the segment has no shape formula");
        }
        if (object.GetComponent<curves::IFormulaicRotation>() == nullptr &&
            object.GetComponent<curves::RotationExplicit>() == nullptr) {
            problems.push_back(path + ": the segment has no roll profile");
        }
    }
    for (const auto& component : object.Components()) {
        if (auto problem = curves::ValidateCurveComponent(*component)) {
            problems.push_back(path + "#" + component->TypeName() + ": " + *problem);
        }
    }
}

// Works in two stages: a pass over the pieces collects the starts and counts the parents, then the
// graph checks use both. The counts are complete only once that pass is over.
void ValidateMaster(const GameObject& root, const MasterTrackBuilder& master, std::vector<std::string>& problems) {
    const std::string masterPath = PathOf(root, master.gameObject());
    std::vector<TrackBuilder*> builders = master.GetComponentsInChildren<TrackBuilder>();
    if (builders.empty()) {
        problems.push_back(masterPath + ": the track object has no track pieces");
        return;
    }
    std::set<const TrackBuilder*> own(builders.begin(), builders.end());
    std::vector<const TrackBuilder*> starts;
    std::map<const TrackBuilder*, int> parents;
    for (const TrackBuilder* builder : builders) {
        const std::string path = PathOf(root, builder->gameObject());
        if (builder->isStart) {
            starts.push_back(builder);
        }
        std::vector<Curve*> segments = builder->GetCurves();
        if (segments.empty()) {
            problems.push_back(path + ": the piece has no Curve segments");
        }
        for (const Curve* segment : segments) {
            ValidateSegment(root, *segment, problems);
        }
        for (const TrackBuilder* exit : builder->exitTrackBuilders) {
            if (exit == nullptr) {
                problems.push_back(path + ": an exit of exitTrackBuilders is not a track piece");
            } else if (own.count(exit) == 0) {
                problems.push_back(path + ": exit " + PathOf(root, exit->gameObject()) +
                                   " lies outside the track object " + masterPath);
            } else {
                ++parents[exit];
            }
        }
        for (const TrackBuilder* jumpChild : builder->jumpChildren) {
            if (jumpChild == nullptr) {
                problems.push_back(path + ": a jump child of jumpChildren is not a track piece");
            }
        }
        // A ship that reaches the end of such a piece has nowhere to go: no lap through it can be completed.
        const auto isPiece = [](const TrackBuilder* piece) { return piece != nullptr; };
        // Null entries do not count, so a piece whose only exit is null is reported twice: for the
        // bad entry and as a dead end.
        if (std::none_of(builder->exitTrackBuilders.begin(), builder->exitTrackBuilders.end(), isPiece) &&
            std::none_of(builder->jumpChildren.begin(), builder->jumpChildren.end(), isPiece)) {
            problems.push_back(path + ": a dead end: the piece has no exit and no jump target, so no lap through "
                                      "it can be completed");
        }
    }
    // The checks below leave out the start piece. Without one, an ordinary closed lap would be
    // reported as a loop.
    if (starts.empty()) {
        problems.push_back(masterPath + ": no piece is marked isStart");
        return;
    }
    if (starts.size() > 1) {
        problems.push_back(masterPath + ": " + std::to_string(starts.size()) + " pieces are marked isStart, " +
                           PathOf(root, starts.back()->gameObject()) + " would be taken");
    }
    const TrackBuilder* start = starts.back();
    for (const TrackBuilder* builder : builders) {
        // Looks at direct links only: two pieces that lead just to each other have a count of 1
        // apiece and pass here, and the loop search below reports them. The lookup adds a count of
        // 0 for a piece that no exit named.
        if (builder != start && parents[builder] == 0) {
            problems.push_back(PathOf(root, builder->gameObject()) + ": no piece leads to this piece");
        }
    }
    // A loop of exits that avoids the start is a loop in the graph without the start piece.
    std::map<const TrackBuilder*, int> state; // 0 unvisited, 1 on the path, 2 done
    // Depth-first search that returns true at the first cycle and leaves the walk in path, with
    // the repeated piece at its end: for A -> B -> C -> B, path holds A, B, C, B. On false, path
    // is as it was passed in. A std::function lets the lambda call itself.
    std::function<bool(const TrackBuilder*, std::vector<const TrackBuilder*>&)> loops =
        [&](const TrackBuilder* node, std::vector<const TrackBuilder*>& path) {
            state[node] = 1;
            path.push_back(node);
            for (const TrackBuilder* exit : node->exitTrackBuilders) {
                // Skipping the start cuts ordinary laps open. Null and foreign exits are already
                // reported. A piece in state 2 was searched without finding a loop, so branches
                // that merge do not search it again.
                if (exit == nullptr || exit == start || own.count(exit) == 0 || state[exit] == 2) {
                    continue;
                }
                // The exit is already on the current walk, so this link closes a cycle. Adding it
                // a second time marks where the cycle begins.
                if (state[exit] == 1) {
                    path.push_back(exit);
                    return true;
                }
                if (loops(exit, path)) {
                    return true;
                }
            }
            path.pop_back();
            state[node] = 2;
            return false;
        };
    for (const TrackBuilder* builder : builders) {
        std::vector<const TrackBuilder*> path;
        if (builder != start && state[builder] == 0 && loops(builder, path)) {
            std::string names;
            // Drops the lead-in: in A, B, C, B the last entry is B, first seen at index 1, so the
            // message reads B -> C -> B.
            auto first = std::find(path.begin(), path.end(), path.back());
            for (auto it = first; it != path.end(); ++it) {
                names += (names.empty() ? "" : " -> ") + (*it)->gameObject().name;
            }
            problems.push_back(masterPath + ": the loop " + names + " never passes the start piece");
            // One loop is reported per track object. The successful search leaves its pieces in
            // state 1, and a further search would mistake them for part of its own walk.
            break;
        }
    }
}

} // namespace

std::vector<std::string> TrackValidation::ValidateStructure(const GameObject& root) {
    std::vector<std::string> problems;
    std::vector<MasterTrackBuilder*> masters = root.GetComponentsInChildren<MasterTrackBuilder>(true);
    if (masters.empty()) {
        problems.push_back(PathOf(root, root) + ": no track object (MasterTrackBuilder) in the resource");
        return problems;
    }
    bool holdsStart = false;
    for (const MasterTrackBuilder* master : masters) {
        // One track object with the flag is enough for the whole tree, so it is gathered here and
        // judged after the loop.
        holdsStart = holdsStart || master->containsStartSegment;
        if (!master->gameObject().CompareTag("racetrack")) {
            problems.push_back(PathOf(root, master->gameObject()) +
                               ": a track object must be tagged \"racetrack\" for the race to build it");
        }
        ValidateMaster(root, *master, problems);
    }
    if (!holdsStart) {
        problems.push_back(PathOf(root, root) + ": no track object has containsStartSegment set");
    }
    return problems;
}

// Compares the last curve point of a piece with the first point of each exit. The offset is split
// along the end's own axes, so the limits work the same however the track runs or banks there.
// Pieces without points are passed over without a message.
std::vector<std::string> TrackValidation::ValidateJoins(const MasterTrackBuilder& master, float tolerance,
                                                        float maxDegrees) {
    std::vector<std::string> problems;
    for (const TrackBuilder* builder : master.GetComponentsInChildren<TrackBuilder>()) {
        const curves::CurveDefinition* piece = builder->GetCurveDefinition();
        if (piece == nullptr || piece->curvePoints.empty()) {
            continue;
        }
        const curves::CurvePoint& end = *piece->curvePoints.back();
        const engine::Vector3 left = end.left.Normalized();
        for (const TrackBuilder* exit : builder->exitTrackBuilders) {
            const curves::CurveDefinition* next = exit != nullptr ? exit->GetCurveDefinition() : nullptr;
            if (next == nullptr || next->curvePoints.empty()) {
                continue;
            }
            const curves::CurvePoint& start = *next->curvePoints.front();
            const engine::Vector3 delta = start.position - end.position;
            const float along = engine::Vector3::Dot(delta, end.tangent);
            const float above = engine::Vector3::Dot(delta, end.up);
            // Lateral spans measured along `left` from the end's centre line.
            const float lateral = engine::Vector3::Dot(delta, left);
            // Widths are distances from the centre line and left is positive here, so right edges
            // get a minus. With end widths of 5 and 5 and an exit shifted left by 2 with widths of
            // 3 and 3, the end spans -5 to 5 and the exit -1 to 5.
            const float endLeft = end.leftWidth;
            const float endRight = -end.rightWidth;
            const float startLeft = lateral + start.leftWidth;
            const float startRight = lateral - start.rightWidth;
            // One surface must lie within the other, whichever is wider; a sideways shift alone is
            // no problem. The exit spanning -1 to 5 lies within -5 to 5 and passes. With a small
            // tolerance, an exit spanning -1 to 9 fails both tests.
            const bool endInsideStart = endLeft <= startLeft + tolerance && endRight >= startRight - tolerance;
            const bool startInsideEnd = startLeft <= endLeft + tolerance && startRight >= endRight - tolerance;
            const float turn = engine::Vector3::Angle(end.tangent, start.tangent);
            const float tilt = engine::Vector3::Angle(end.up, start.up);
            // Signs are dropped because a gap and an overlap both spoil a join. The message keeps
            // them: a negative "along" means that the exit starts before the end.
            if (std::abs(along) > tolerance || std::abs(above) > tolerance || !(endInsideStart || startInsideEnd) ||
                turn > maxDegrees || tilt > maxDegrees) {
                problems.push_back(fmt::format(
                    "{} -> {}: the exit starts {:.2f} along, {:.2f} above and {:.2f} to the left of the end, turned "
                    "{:.1f}° and tilted {:.1f}°",
                    builder->gameObject().name, exit->gameObject().name, along, above, lateral, turn, tilt));
            }
        }
    }
    return problems;
}

// Makes three passes: the segments' baked bodies, the scenery meshes, and then the files in the
// track's folder that nothing refers to. In the first two, the tests run from no mesh to no file
// to unreadable or stale and stop at the first hit, so an object gives at most one line per pass.
std::vector<std::string> TrackValidation::ValidateBakes(const GameObject& root,
                                                        const std::filesystem::path& trackFile) {
    namespace fs = std::filesystem;
    std::vector<std::string> problems;
    // Files named by the tree and files found on disk both go through this, so that different
    // spellings of one path compare equal. The weak form also accepts a path that does not exist.
    auto canonical = [](const fs::path& file) {
        std::error_code ignored;
        return fs::weakly_canonical(file, ignored);
    };
    auto checkScenery = [&](const GameObject& object, const engine::Component& generator) {
        const std::string path = PathOf(root, object);
        const GameObject* shown = mesh::SceneryBakeInputs::MeshObject(generator);
        const auto* filter = shown != nullptr ? shown->GetComponent<engine::MeshFilter>() : nullptr;
        if (filter == nullptr || filter->mesh == nullptr || filter->mesh->assetPath().empty()) {
            problems.push_back(path + ": its scenery has no baked mesh (run halvane-tools scenery build)");
            return;
        }
        const std::string& asset = filter->mesh->assetPath();
        const std::optional<fs::path> file = engine::Resources::Resolve(asset);
        std::error_code ignored;
        // With an error_code the test returns false instead of throwing, so a path that cannot be
        // examined counts as missing.
        if (!file || !fs::is_regular_file(*file, ignored)) {
            problems.push_back(path + ": its scenery mesh " + asset + " is missing (run halvane-tools scenery build)");
            return;
        }
        try {
            // The file carries the hash of the inputs it was baked from. If the generator's
            // present inputs hash differently, the bake is out of date; the geometry itself is not
            // compared.
            if (MeshAsset::Read(*file).info.inputHash != mesh::SceneryBakeInputs::InputHash(generator)) {
                problems.push_back(path + ": its scenery mesh " + asset +
                                   " is stale: the generator has changed since it was baked (run halvane-tools "
                                   "scenery build)");
            }
        } catch (const MeshAssetError& error) {
            problems.push_back(path + ": its scenery mesh " + asset + " cannot be read: " + error.what());
        }
    };
    // Segments whose body a generator bakes, whichever generator it is.
    std::vector<const GameObject*> bodySegments;
    std::function<void(const GameObject&)> findBodies = [&](const GameObject& object) {
        if (object.GetComponent<mesh::MeshGeneratorTrianglesOnly>() != nullptr ||
            object.GetComponent<mesh::MeshGeneratorMultiMaterials>() != nullptr ||
            object.GetComponent<mesh::MeshGenerator>() != nullptr) {
            bodySegments.push_back(&object);
        }
        for (const engine::Transform* child : object.transform().Children()) {
            findBodies(child->gameObject());
        }
    };
    findBodies(root);
    for (const GameObject* body : bodySegments) {
        const GameObject& segment = *body;
        const std::string path = PathOf(root, segment);
        // The command that bakes this segment's body again, with the generator its component asks for.
        const std::string rebake =
            " (run halvane-tools mesh create TRACK --object " + path +
            (segment.GetComponent<mesh::MeshGeneratorMultiMaterials>() != nullptr ? " --generator multi"
             : segment.GetComponent<mesh::MeshGenerator>() != nullptr             ? " --generator refined"
                                                                                  : "") +
            ")";
        const engine::Transform* child = segment.transform().Find(std::string(mesh::BakedBody::kChildName));
        const auto* filter = child != nullptr ? child->gameObject().GetComponent<engine::MeshFilter>() : nullptr;
        if (filter == nullptr || filter->mesh == nullptr || filter->mesh->assetPath().empty()) {
            problems.push_back(path + ": the segment has no baked body" + rebake);
            continue;
        }
        const std::string& asset = filter->mesh->assetPath();
        const std::optional<fs::path> file = engine::Resources::Resolve(asset);
        std::error_code ignored;
        if (!file || !fs::is_regular_file(*file, ignored)) {
            problems.push_back(path + ": its baked body " + asset + " is missing" + rebake);
            continue;
        }
        // A file that cannot be read becomes a line for this segment, and the loop goes on to the
        // next.
        try {
            const MeshAsset baked = MeshAsset::Read(*file);
            if (baked.info.inputHash != mesh::BakeInputs::InputHash(segment)) {
                problems.push_back(path + ": its baked body " + asset +
                                   " is stale: the segment has changed since it was baked" + rebake);
            }
        } catch (const MeshAssetError& error) {
            problems.push_back(path + ": its baked body " + asset + " cannot be read: " + error.what());
        }
    }

    // Scenery: each generator's mesh object names a bake made from the generator's present fields.
    std::function<void(const GameObject&)> visit = [&](const GameObject& object) {
        if (const engine::Component* generator = mesh::SceneryBakeInputs::Generator(object)) {
            checkScenery(object, *generator);
        }
        for (const engine::Transform* child : object.transform().Children()) {
            visit(child->gameObject());
        }
    };
    visit(root);

    // Every baked file in the track's own folder is somebody's mesh.
    const fs::path folder = trackFile.parent_path() / trackFile.stem();
    std::set<fs::path> named;
    std::function<void(const GameObject&)> collect = [&](const GameObject& object) {
        // Takes in each MeshFilter, not just those of bodies and scenery, so that a file used in
        // another way is not reported as unused.
        for (const auto* filter : object.GetComponents<engine::MeshFilter>()) {
            if (filter->mesh != nullptr && !filter->mesh->assetPath().empty()) {
                if (auto file = engine::Resources::Resolve(filter->mesh->assetPath())) {
                    named.insert(canonical(*file));
                }
            }
        }
        for (const engine::Transform* child : object.transform().Children()) {
            collect(child->gameObject());
        }
    };
    collect(root);
    std::error_code error;
    // For a track file dir/canyon.ext the folder is dir/canyon. If it does not exist, there is
    // nothing to check. Only files directly in it are looked at, not those in subfolders.
    if (fs::is_directory(folder, error)) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            if (entry.is_regular_file(error) && entry.path().extension() == ".glb" &&
                named.count(canonical(entry.path())) == 0) {
                files.push_back(entry.path());
            }
        }
        // Directory order is unspecified; sorting keeps the report the same from run to run.
        std::sort(files.begin(), files.end());
        for (const fs::path& orphan : files) {
            problems.push_back((trackFile.stem() / orphan.filename()).generic_string() +
                               ": no object of the track refers to this baked body");
        }
    }
    return problems;
}

// Gives the length a grid takes up, or -1 when not even one ship fits across. With 4 ships per row
// and 10 cars, lastRow is 9 / 4 = 2 and the result is kGapBetweenRows * (2 + kFirstGridRow).
float TrackValidation::GridLength(float width, int cars) {
    const int perRow = StartGrid::ShipsPerRow(width, kLateralGaps);
    if (perRow < 1) {
        return -1.0f;
    }
    // Counting from cars - 1 keeps full rows right: 8 cars at 4 per row give 7 / 4 = 1, the second
    // row, where 8 / 4 would point to an empty third. The max keeps zero cars on row 0.
    const int lastRow = std::max(cars - 1, 0) / perRow;
    return kGapBetweenRows * static_cast<float>(lastRow + kFirstGridRow);
}

std::vector<std::string> TrackValidation::ValidateGrid(const MasterTrackBuilder& master, int cars) {
    std::vector<std::string> problems;
    const curves::CurveDefinition* start = master.GetStartSegment();
    // Unlike in ValidateJoins, missing points are a problem here, as there is nothing to measure
    // the grid against.
    if (start == nullptr || start->curvePoints.empty()) {
        problems.push_back(master.gameObject().name + ": the start piece was not built");
        return problems;
    }
    const curves::CurvePoint& first = *start->curvePoints.front();
    const float width = first.leftWidth + first.rightWidth;
    const float needed = GridLength(width, cars);
    const float length = start->curvePoints.back()->cumDist;
    // The -1 has to be caught first, since a piece of any real length would exceed it and pass.
    if (needed < 0.0f) {
        problems.push_back(fmt::format("{}: the start piece is {} wide, too narrow for a ship every {} across",
                                       master.GetStartTrackBuilder()->gameObject().name, width, kLateralGaps));
    } else if (!(length > needed)) {
        // A length equal to the need is not enough, and the negated test also catches a NaN
        // length.
        problems.push_back(fmt::format("{}: the start piece is {} long; a grid of {} ships needs more than {}",
                                       master.GetStartTrackBuilder()->gameObject().name, length, cars, needed));
    }
    return problems;
}

} // namespace track
