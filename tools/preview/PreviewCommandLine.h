/*
 * Declares the options of the `preview` subcommand and hands the result to RunPreview. The
 * constructor binds the options to fields of _options, which CLI11 fills when the app is parsed.
 * So the order is: construct this, parse the app, ask parsed(), then call Run.
 */
#pragma once

#include "PreviewProgram.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace preview {

// The command line of `preview TRACK`: a live window on a track file that rebuilds on every save.
class PreviewCommandLine {
public:
    // CLI11 keeps references to the fields of _options, so this object must outlive the parse and
    // stay where it is; a copy would not receive the values.
    explicit PreviewCommandLine(CLI::App& app) {
        _command = app.add_subcommand("preview", "A live window on a track: rebuilt on every save, with overlays, "
                                                 "picking and one key to race it");
        _command->add_option("TRACK", _options.track, "A track resource (assets/Tracks/<id>.json)")
            ->required()
            ->check(CLI::ExistingFile);
        CLI::Option* screenshot = _command->add_option(
            "--screenshot", _options.screenshot, "Draw offscreen (no display needed) and write the last frame as PNG");
        // The lower limit of 1 means there is a last frame for the screenshot to write.
        _command->add_option("--frames", _options.frames, "Frames to draw before the screenshot")
            ->check(CLI::Range(1, 100000));
        // The same names that PreviewCamera::ModeNamed knows; a new view has to be added in both
        // places.
        _command->add_option("--camera", _options.camera, "The view: frame (the whole track), orbit, fly or ride")
            ->check(CLI::IsMember({"frame", "orbit", "fly", "ride"}));
        // The list is split at the commas before the check, so each name is tested by itself. The
        // names match kLayerNames in PreviewOverlays.cpp.
        _command
            ->add_option("--overlay", _options.overlays,
                         "Overlays shown from the start: wireframe, graph, triggers, findings (comma-separated)")
            ->delimiter(',')
            ->check(CLI::IsMember({"wireframe", "graph", "triggers", "findings"}));
        _command->add_option("--width", _options.width, "Picture width")->check(CLI::Range(64, 8192));
        _command->add_option("--height", _options.height, "Picture height")->check(CLI::Range(64, 8192));
        _command
            ->add_option("--pick", _options.picks,
                         "With --screenshot: print what lies under the pixel X,Y (from the top-left); repeatable")
            ->check([](const std::string& text) {
                // CLI11 takes an empty string as a pass and any other text as the error message to
                // show.
                return ParsePixel(text) ? std::string{} : std::string("expected X,Y such as 640,360");
            })
            // In a window a pick is a click; asked for there it would be ignored without a word.
            ->needs(screenshot);
        _command->add_option("--game", _options.game, "The game program R races in (default: halvane of this build)");
        _command->add_flag("--verbose", _options.verbose,
                           "Show every log line of the track build on the console, not only warnings and errors");
    }

    // True only when the user named this subcommand.
    bool parsed() const { return _command->parsed(); }
    int Run(std::ostream& out) const { return RunPreview(_options, out); }

private:
    CLI::App* _command = nullptr;
    PreviewOptions _options;
};

} // namespace preview
