#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/time/FrameLoop.h>

#include <CLI/CLI.hpp>

#include <cstdio>

int main(int argc, char** argv) {
    CLI::App app{"Halvane — arcade hover racing on tracks grown from curves", "halvane"};
    bool headless = false;
    int frames = 0;
    app.add_flag("--headless", headless, "Run without window or sound");
    app.add_option("--frames", frames, "Run this many frames, then exit")->check(CLI::NonNegativeNumber);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::printf("%s", app.help().c_str());
        return 0;
    } catch (const CLI::ParseError& error) {
        std::fprintf(stderr, "halvane: %s (see --help)\n", error.what());
        return 2;
    }

    engine::World world;
    engine::FrameLoop loop(world);
    loop.RunHeadlessFrames(frames);
    return 0;
}
