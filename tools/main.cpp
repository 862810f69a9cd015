// halvane-tools: designer and authoring commands.
#include "AuthoringCommands.h"
#include "BodyGenerators.h"
#include "CurveSampleCommand.h"
#include "MeshCommandLine.h"
#include "SceneryCommandLine.h"
#include "SeedOption.h"
#include "TrackCommands.h"
#include "preview/PreviewCommandLine.h"

#include <engine/log/Log.h>

#include <CLI/CLI.hpp>

#include <cstdint>
#include <iostream>
#include <string>

namespace {

// What a command printed reaches the disk only now: a summary or report written to a full disk or a closed pipe is
// lost, and a command whose output was lost has not done its job.
int WithOutputWritten(int code) {
    // Buffered text can fail as late as this flush, so the stream's state is tested only after it.
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "halvane-tools: cannot write the output\n";
        // A command that failed by itself keeps its own code; only a success is turned into 1.
        return code != 0 ? code : 1;
    }
    return code;
}

} // namespace

// Declares the commands, parses the arguments, then runs the one command that was asked for and
// returns its code. The options are bound by reference to the locals here, so these hold their
// defaults until the parse fills them and must live until the command has run.
int main(int argc, char** argv) {
    CLI::App app{"Halvane designer and authoring commands", "halvane-tools"};
    // Exactly one command per run; a bare call is a parse error. The groups below ask the same of
    // their own subcommands.
    app.require_subcommand(1);
    // The track builder reports every step it takes; a designer's console keeps warnings and errors unless
    // they ask for the steps (`halvane-tools track build FILE --verbose`, or before the command).
    bool verbose = false;
    app.add_flag("--verbose", verbose, "Also print the track builder's steps on stderr");
    // Lets a subcommand pass options it does not know up to its parent, which is how --verbose
    // works after `track build FILE`. Subcommands inherit this setting when they are added, so it
    // has to come before them.
    app.fallthrough();

    CLI::App* curve = app.add_subcommand("curve", "Track curve segments");
    curve->require_subcommand(1);
    CLI::App* sample = curve->add_subcommand("sample", "Print the points a segment object samples into, as JSON");
    std::string file;
    bool racingLine = false;
    sample->add_option("FILE", file, "A segment object in the track-resource format")->required();
    sample->add_flag("--racing-line", racingLine, "Also compute the racing-line curvature over the points");

    CLI::App* trackCommand = app.add_subcommand("track", "Track resources");
    trackCommand->require_subcommand(1);
    CLI::App* build =
        trackCommand->add_subcommand("build", "Build a track as a race start does; print its pieces as JSON");
    // Shared by build, validate and render, since only one of them is parsed in a run.
    std::string trackFile;
    build->add_option("FILE", trackFile, "A track resource (assets/Tracks/<id>.json)")->required();
    CLI::App* validate = trackCommand->add_subcommand("validate", "Check a track resource; one line per problem");
    // Zero means the option was not given, and the grid is then not checked; the range refuses a
    // typed 0.
    int cars = 0;
    validate->add_option("FILE", trackFile, "A track resource (assets/Tracks/<id>.json)")->required();
    validate->add_option("--cars", cars, "Ships on the grid the start piece must hold")->check(CLI::Range(1, 500));

    CLI::App* render = trackCommand->add_subcommand("render", "Draw a built track from above and from the grid");
    std::string picture;
    int pictureWidth = 1600;
    int pictureHeight = 800;
    render->add_option("FILE", trackFile, "A track resource (assets/Tracks/<id>.json)")->required();
    render->add_option("--out", picture, "The PNG to write")->required();
    render->add_option("--width", pictureWidth, "Picture width")->check(CLI::Range(64, 8192));
    render->add_option("--height", pictureHeight, "Picture height")->check(CLI::Range(64, 8192));

    // The authoring commands: "Create Mesh" and the power lines, on one object or every one (--all).
    tools::BakeOptions bake;
    // Kept apart from `bake` so that a seed left out can be told from a seed of 0 after the parse.
    std::uint64_t seed = 0;
    // Gives both baking commands the same options, bound to the same `bake` and `seed`; `what`
    // only fills in the help texts.
    auto addBakeOptions = [&](CLI::App* command, const char* what) {
        command->add_option("TRACK", bake.trackFile, "A track resource (assets/Tracks/<id>.json)")->required();
        CLI::Option* object =
            command->add_option("--object", bake.object,
                                std::string("The object path of ") + what +
                                    " (\"/<trackId>/Track/Piece/segment\" or \"Track/Piece/segment\")");
        // --all and --object together are refused by the parser, while giving neither passes it
        // and is left to the command.
        command->add_flag("--all", bake.all, std::string("Every object with ") + what)->excludes(object);
        command->add_option("--seed", seed, "Seed of the random generator (default: a hash of the object's path)")
            ->check(tools::SeedOption());
    };
    CLI::App* meshCommand = app.add_subcommand("mesh", "Baked track bodies");
    meshCommand->require_subcommand(1);
    CLI::App* create = meshCommand->add_subcommand(
        "create", "Create Mesh: bake a segment's closed body with power lines beside the track; print a JSON summary");
    addBakeOptions(create, "the chosen generator's component");
    // Only `create` offers a generator; `generate` runs with the default one in `bake`. Names
    // outside the list are refused during the parse.
    create
        ->add_option("--generator", bake.generator,
                     "Which body: triangles (MeshGeneratorTrianglesOnly, faceted with power lines), multi "
                     "(MeshGeneratorMultiMaterials, three materials) or refined (MeshGenerator)")
        ->check(CLI::IsMember(tools::BodyGenerator::Options()));
    CLI::App* powerlines = app.add_subcommand("powerlines", "Power-line cables along the track");
    powerlines->require_subcommand(1);
    CLI::App* generate = powerlines->add_subcommand(
        "generate", "Hang the cables of a PowerLineGenerator or of a body segment's walls; print a JSON summary");
    addBakeOptions(generate, "a PowerLineGenerator or a MeshGeneratorTrianglesOnly");

    // These three are handed the app before the parse and asked afterwards whether one of their
    // commands was chosen, so they must be constructed here and stay alive until the dispatch.
    tools::MeshCommandLine meshCommands(app);
    tools::SceneryCommandLine sceneryCommands(app);
    preview::PreviewCommandLine previewCommand(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help goes to standard output like any command's output, and is as lost on a full disk.
        const int code = app.exit(error);
        // A request for help also arrives as a parse error, with code 0, and its text on standard
        // output must be checked. A real mistake already has a failing code, which is returned as
        // it is.
        return error.get_exit_code() == 0 ? WithOutputWritten(code) : code;
    }
    // Set only now because `verbose` has no value from the command line before the parse.
    engine::Log::SetConsoleLevel(verbose ? engine::Log::Level::Info : engine::Log::Level::Warning);
    // Wrapped in a lambda so that each branch can simply return its code and all of them still
    // pass through the output check at the end.
    const int code = [&] {
        if (previewCommand.parsed()) {
            return previewCommand.Run(std::cout);
        }
        if (meshCommands.parsed()) {
            return meshCommands.Run(std::cout);
        }
        if (sceneryCommands.parsed()) {
            return sceneryCommands.Run(std::cout);
        }

        if (create->parsed() || generate->parsed()) {
            const CLI::App* command = create->parsed() ? create : generate;
            // Counts the option on the command that was parsed instead of testing the value, so
            // `--seed 0` is a seed like any other. Without the option `bake.seed` stays untouched
            // and the default from the object's path applies.
            if (command->count("--seed") > 0) {
                bake.seed = seed;
            }
            return create->parsed() ? tools::RunMeshCreate(bake, std::cout)
                                    : tools::RunPowerLinesGenerate(bake, std::cout);
        }

        if (build->parsed()) {
            return tools::RunTrackBuild(trackFile, std::cout);
        }
        if (render->parsed()) {
            // The picture goes to its own file, so this command is not given standard output.
            return tools::RunTrackRender(trackFile, picture, pictureWidth, pictureHeight);
        }
        if (validate->parsed()) {
            return tools::RunTrackValidate(trackFile, cars, std::cout);
        }

        if (sample->parsed()) {
            return tools::RunCurveSample(file, racingLine, std::cout);
        }
        // When no branch above claims the parsed command, the run counts as failed instead of
        // passing silently.
        return 1;
    }();
    return WithOutputWritten(code);
}
