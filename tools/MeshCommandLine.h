/*
 * Declares the arguments of two mesh subcommands and, after parsing, passes them to RunMeshFacet
 * or RunMeshExport. The constructor registers everything, the caller lets CLI11 parse, and Run is
 * called only when parsed() is true. The parsed values land in the members, which both subcommands
 * share where their arguments agree.
 */
#pragma once

#include "MeshCommands.h"
#include "SeedOption.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace tools {

// The command line of `mesh facet` and `mesh export`, added under the "mesh" command (made here when
// no other command has made it yet).
class MeshCommandLine {
public:
    // CLI11 keeps references to the members bound here, so this object must stay alive and in
    // place until parsing is over.
    explicit MeshCommandLine(CLI::App& app) {
        CLI::App* mesh = nullptr;
        // The filter that accepts everything makes CLI11 list all registered subcommands; without
        // a filter it lists just the parsed ones, and there are none yet.
        for (CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) {
            if (command->get_name() == "mesh") {
                mesh = command;
            }
        }
        if (mesh == nullptr) {
            mesh = app.add_subcommand("mesh", "Baked track bodies");
            mesh->require_subcommand(1);
        }
        _facet = mesh->add_subcommand("facet", "AutoFacet: give an object's baked mesh flat, slightly tilted facets; "
                                               "print a JSON summary");
        _facet->add_option("TRACK", _trackFile, "A track resource (assets/Tracks/<id>.json)")->required();
        _facet
            ->add_option("--object", _object,
                         "The object path (\"/<trackId>/Track/Piece/segment\" or \"Track/Piece/segment\")")
            ->required();
        _facet->add_option("--seed", _seed, "Seed of the random generator (default: a hash of the object's path)")
            ->check(SeedOption());
        _export = mesh->add_subcommand("export", "Write the whole built track as one glTF file; print a JSON summary");
        _export->add_option("TRACK", _trackFile, "A track resource (assets/Tracks/<id>.json)")->required();
        _export->add_option("--out", _output, "The .glb file to write")->required();
    }

    bool parsed() const { return _facet->parsed() || _export->parsed(); }

    int Run(std::ostream& out) const {
        if (_facet->parsed()) {
            std::optional<std::uint64_t> seed;
            // Counting the option tells "--seed 0" from no seed at all, as _seed is 0 in both
            // cases.
            if (_facet->count("--seed") > 0) {
                seed = _seed;
            }
            return RunMeshFacet(_trackFile, _object, seed, out);
        }
        // Anything but facet ends up here, so parsed() has to be checked first.
        return RunMeshExport(_trackFile, _output, out);
    }

private:
    CLI::App* _facet = nullptr;
    CLI::App* _export = nullptr;
    std::string _trackFile;
    std::string _object;
    std::string _output;
    std::uint64_t _seed = 0;
};

} // namespace tools
