/*
 * Turns the command line into one ProgramOptions, passes it to RunProgram and makes the process
 * exit code from the result. Parsing writes straight into the fields of that object and runs the
 * options' checks, so a bad value ends the process with 2 before RunProgram is called. Help and a
 * finished run both leave through WithOutputWritten, which flushes stdout last and can turn a
 * success into a failure. A parse error goes to stderr only and skips that step.
 */
#include "Program.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Standings a script reads from a pipe, or help sent to a file on a full disk, are lost without a word otherwise:
// the buffered text only meets the disk here, and a run that could not write what it printed has not succeeded.
int WithOutputWritten(int code) {
    // Cleared so that a value left over from some earlier call is not reported as the reason for
    // this failure.
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    // The stream's error flag stays set after a failed write, so it catches a loss from when the
    // buffer was emptied mid-run, even if this last flush succeeds. In that case errno may still
    // be 0 and the general wording is printed.
    if (!flushed || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "halvane: cannot write the output: %s\n",
                     errno != 0 ? std::strerror(errno) : "a write to it failed");
        // A failure code that is already there wins: 3 stays 3, while 0 becomes 1.
        return code != 0 ? code : 1;
    }
    return code;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Halvane — arcade hover racing on tracks grown from curves", "halvane"};
    // The options added below keep references to these fields and fill them in during parse, so
    // the object has to stay in place until then.
    halvane::ProgramOptions options;
    app.add_flag("--headless", options.headless, "Run without window or sound");
    app.add_option("--frames", options.frames, "Run this many frames, then exit")->check(CLI::NonNegativeNumber);
    auto* width = app.add_option("--width", options.width, "Window width in pixels (default: the settings' resolution)")
                      ->check(CLI::Range(16, 16384));
    auto* height = app.add_option("--height", options.height, "Window height in pixels")->check(CLI::Range(16, 16384));
    app.add_flag("--fullscreen", options.fullscreen, "Start fullscreen (F11 toggles)");
    auto* screenshot = app.add_option("--screenshot", options.screenshot,
                                      "Render offscreen (no display needed) and write the last frame as PNG");
    app.add_option("--scene", options.scene, "Scene to open by name (TestScene: the renderer's test picture)");
    app.add_option("--data-dir", options.dataDir, "Folder for the preferences (default: the player's data folder)");
    app.add_option("--assets", options.assetsDir, "Folder of the game's assets");
    app.add_flag("--dev", options.dev, "Run as inside the authoring editor (skips the tutorial race)");
    app.add_flag("--physics-lines", options.physicsLines, "Draw the physics colliders' outlines (F3 toggles)");
    // Kept because --start-at is tied to it. The other race options carry no such tie, so the
    // parser accepts --cars or --laps without --race.
    auto* race =
        app.add_option("--race", options.race,
                       "Race this track: in a window (the game quits when the race is left), with --headless print the "
                       "standings, with --screenshot draw it");
    app.add_option("--start-at", options.startAt,
                   "Start the --race part way round the lap: PIECE:DISTANCE, the piece's path as the track preview "
                   "names it (/tutorial/Track/Back:120); the player's ship there, the AI ships behind it")
        ->needs(race);
    // PositiveNumber refuses 0, whereas the NonNegativeNumber on --frames lets it through.
    app.add_option("--cars", options.cars, "Ships on the grid of the --race")->check(CLI::PositiveNumber);
    app.add_option("--laps", options.laps, "Laps of the --race")->check(CLI::PositiveNumber);
    app.add_option("--seed", options.seed, "Seed of the random generator, for a reproducible headless run");
    app.add_flag("--ai-only", options.aiOnly, "Every ship of the --race is an AI ship");
    app.add_flag("--time-trial", options.timeTrial,
                 "The --race is a time trial: the ship alone, no pickups; headless (with --ai-only) prints the lap "
                 "times and keeps the best lap's ghost in the --data-dir");
    app.add_flag("--json", options.json, "Print the --race standings as JSON");
    app.add_flag("--stats", options.stats, "Print the draw calls and triangles of the last rendered frame");
    app.add_flag("--verbose", options.verbose,
                 "Show every log line on the console, not only warnings and errors (the data folder's halvane.log "
                 "has them all)");
    app.add_option("--press", options.presses,
                   "Press a key or gamepad button at a frame of a --screenshot or --headless run: FRAME:NAME "
                   "(escape, return, space, up, down, left, right, a letter, pad-a, pad-b, pad-start, pad-down ...); "
                   "repeatable")
        ->check([](const std::string& text) {
            // CLI11 takes an empty string from a check as acceptance and any other text as the
            // error message. The check only tests the text; what lands in options.presses is still
            // the raw FRAME:NAME.
            std::string error;
            return halvane::ParsePress(text, error) ? std::string{} : error;
        });
    // The flag is looked up by name, which throws if it has not been added yet, so this has to
    // come after the add_flag for --headless.
    screenshot->excludes(app.get_option("--headless"));
    app.footer("Exit codes: 0 done; 1 the game cannot run (for --headless --race: no readable game data, a track\n"
               "file that does not load or that the track validator rejects, no ship on the grid) or what it prints\n"
               "cannot be written; 2 a bad option or an unknown track or a --start-at place the track does not have;\n"
               "3 a --headless --race called at its time limit (1800 s) with ships unfinished.\n"
               "A --race grid smaller than --cars asks for races and says so on stderr and in the --json standings.");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so its handler has to come first; otherwise --help
        // would be reported as an error with exit code 2.
        std::printf("%s", app.help().c_str());
        return WithOutputWritten(0);
    } catch (const CLI::ParseError& error) {
        std::fprintf(stderr, "halvane: %s (see --help)\n", error.what());
        return 2;
    }
    // Only the count tells a size that was typed from a default, since the values may be equal.
    // One of the two is enough: --height 720 alone sets it.
    options.sizeGiven = width->count() > 0 || height->count() > 0;
    return WithOutputWritten(halvane::RunProgram(options));
}
