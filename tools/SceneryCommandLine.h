/*
 * Declares the arguments of the scenery build subcommand and hands them to RunSceneryBuild. CLI11
 * writes most values straight into the options struct; the seed takes a detour through a member of
 * its own, because leaving it out has a meaning. Construct it, parse, check parsed(), then call
 * Run.
 */
#pragma once

#include "SceneryCommands.h"
#include "SeedOption.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <ostream>

namespace tools {

// The command line of `scenery build`.
class SceneryCommandLine {
public:
    // The options are bound by reference to _options and _seed, so this object must neither move
    // nor go away before parsing is done.
    explicit SceneryCommandLine(CLI::App& app) {
        CLI::App* scenery = app.add_subcommand("scenery", "Procedural scenery meshes");
        scenery->require_subcommand(1);
        _build = scenery->add_subcommand(
            "build", "Run an object's scenery generator and bake its mesh beside the track; print a JSON summary");
        _build->add_option("TRACK", _options.trackFile, "A track resource (assets/Tracks/<id>.json)")->required();
        _build
            ->add_option("--object", _options.object,
                         "The object path of the scenery component (\"/<trackId>/Scenery/Arena\" or \"Scenery/Arena\")")
            ->required();
        _build->add_option("--seed", _seed, "Seed of the random generator (default: a hash of the object's path)")
            ->check(SeedOption());
        _build->add_option("--svg", _options.svgFile, "Also draw the triangulation into this SVG file");
    }

    bool parsed() const { return _build->parsed(); }

    int Run(std::ostream& out) {
        // The optional seed is set only if the option was typed. "--seed 0" is thus a real seed,
        // while an absent one leaves the choice to the command.
        if (_build->count("--seed") > 0) {
            _options.seed = _seed;
        }
        return RunSceneryBuild(_options, out);
    }

private:
    CLI::App* _build = nullptr;
    SceneryOptions _options;
    std::uint64_t _seed = 0;
};

} // namespace tools
