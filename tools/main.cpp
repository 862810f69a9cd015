// halvane-tools: designer and authoring commands.
#include "CurveSampleCommand.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    CLI::App app{"Halvane designer and authoring commands", "halvane-tools"};
    app.require_subcommand(1);

    CLI::App* curve = app.add_subcommand("curve", "Track curve segments");
    curve->require_subcommand(1);
    CLI::App* sample = curve->add_subcommand("sample", "Print the points a segment object samples into, as JSON");
    std::string file;
    bool racingLine = false;
    sample->add_option("FILE", file, "A segment object in the track-resource format")->required();
    sample->add_flag("--racing-line", racingLine, "Also compute the racing-line curvature over the points");

    CLI11_PARSE(app, argc, argv);

    if (sample->parsed()) {
        return tools::RunCurveSample(file, racingLine, std::cout);
    }
    return 1;
}
