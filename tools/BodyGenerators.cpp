/*
 * Puts three mesh generator components behind the one BodyGenerator interface, so that a command
 * can pick a generator by its option text and treat them all alike. A template supplies the calls
 * that differ only in the component type, and each subclass adds its names and turns that
 * component's stats into JSON. Find and Options both walk one table of constant instances. A
 * caller finds a generator, asks IsOn, runs Create, and then reads Mesh and Summary, which report
 * what the component holds after that run.
 */
#include "BodyGenerators.h"

#include <engine/core/GameObject.h>
#include <mesh/MeshGenerator.h>
#include <mesh/MeshGeneratorMultiMaterials.h>
#include <mesh/MeshGeneratorTrianglesOnly.h>

namespace tools {

namespace {

using nlohmann::ordered_json;

ordered_json FaceSummary(const mesh::MeshGeneratorTrianglesOnly::FaceStats& face) {
    return {{"outlinePoints", face.outlinePoints},
            {"interiorPoints", face.interiorPoints},
            {"triangles", face.triangles},
            {"mergedDuplicates", face.mergedDuplicates},
            {"addedPoints", face.addedPoints}};
}

// T must offer CreateMesh, GeneratedMesh and Stats, since the shared calls and the subclasses'
// summaries use them directly.
template <typename T>
class GeneratorOf : public BodyGenerator {
public:
    bool IsOn(const engine::GameObject& object) const override { return object.GetComponent<T>() != nullptr; }
    // Precondition for Create, Mesh and Of: IsOn was true for this object. They dereference the
    // found component without testing it for null.
    bool Create(engine::GameObject& live) const override { return live.GetComponent<T>()->CreateMesh(); }
    std::shared_ptr<engine::Mesh> Mesh(engine::GameObject& live) const override {
        return live.GetComponent<T>()->GeneratedMesh();
    }

protected:
    static const T& Of(engine::GameObject& live) { return *live.GetComponent<T>(); }
};

class TrianglesOnly : public GeneratorOf<mesh::MeshGeneratorTrianglesOnly> {
public:
    const char* Option() const override { return "triangles"; }
    const char* TypeName() const override { return "MeshGeneratorTrianglesOnly"; }
    bool HangsPowerLines() const override { return true; }
    ordered_json Summary(engine::GameObject& live) const override {
        const auto& stats = Of(live).Stats();
        // ordered_json keeps keys in the order they are added, so these assignments also fix the
        // layout of the printed summary.
        ordered_json result;
        result["faces"] = {{"top", FaceSummary(stats.top)},
                           {"underside", FaceSummary(stats.underside)},
                           {"leftWall", FaceSummary(stats.leftWall)},
                           {"rightWall", FaceSummary(stats.rightWall)}};
        int triangles = 0;
        int merged = 0;
        int added = 0;
        // The totals cover exactly the four faces listed above: faces of 10, 10, 4 and 4 triangles
        // give 28. A new face has to be added in both places.
        for (const auto* face : {&stats.top, &stats.underside, &stats.leftWall, &stats.rightWall}) {
            triangles += face->triangles;
            merged += face->mergedDuplicates;
            added += face->addedPoints;
        }
        result["triangles"] = triangles;
        result["mergedDuplicates"] = merged;
        result["addedPoints"] = added;
        result["powerLines"] = stats.powerLines;
        return result;
    }
};

class MultiMaterials : public GeneratorOf<mesh::MeshGeneratorMultiMaterials> {
public:
    const char* Option() const override { return "multi"; }
    const char* TypeName() const override { return "MeshGeneratorMultiMaterials"; }
    ordered_json Summary(engine::GameObject& live) const override {
        const auto& stats = Of(live).Stats();
        ordered_json result;
        // The centre entry joins top and underside, so 10 and 10 triangles show as 20; the total
        // below adds the same four figures.
        result["subMeshes"] = {{"centre", stats.topTriangles + stats.undersideTriangles},
                               {"borders", stats.borderTriangles},
                               {"walls", stats.wallTriangles}};
        result["triangles"] =
            stats.topTriangles + stats.undersideTriangles + stats.borderTriangles + stats.wallTriangles;
        // Needs a generated mesh, so a summary is asked for only after a Create that succeeded.
        result["vertices"] = Of(live).GeneratedMesh()->vertexCount();
        return result;
    }
};

class Refined : public GeneratorOf<mesh::MeshGenerator> {
public:
    const char* Option() const override { return "refined"; }
    const char* TypeName() const override { return "MeshGenerator"; }
    ordered_json Summary(engine::GameObject& live) const override {
        const auto& stats = Of(live).Stats();
        ordered_json result;
        result["faces"] = {{"top", stats.topTriangles},
                           {"bottom", stats.bottomTriangles},
                           {"left", stats.leftTriangles},
                           {"right", stats.rightTriangles}};
        result["triangles"] = stats.topTriangles + stats.bottomTriangles + stats.leftTriangles + stats.rightTriangles;
        result["vertices"] = Of(live).GeneratedMesh()->vertexCount();
        result["refinementRounds"] = stats.rounds;
        return result;
    }
};

const TrianglesOnly kTrianglesOnly;
const MultiMaterials kMultiMaterials;
const Refined kRefined;
// The table's order is the order of Options. A generator missing here can be neither found nor
// listed.
const BodyGenerator* const kAll[] = {&kTrianglesOnly, &kMultiMaterials, &kRefined};

} // namespace

// Compares the characters exactly, case included. The result points at a constant that lives as
// long as the program, so callers never delete it.
const BodyGenerator* BodyGenerator::Find(const std::string& option) {
    for (const BodyGenerator* generator : kAll) {
        if (option == generator->Option()) {
            return generator;
        }
    }
    return nullptr;
}

std::vector<std::string> BodyGenerator::Options() {
    std::vector<std::string> options;
    for (const BodyGenerator* generator : kAll) {
        options.emplace_back(generator->Option());
    }
    return options;
}

} // namespace tools
