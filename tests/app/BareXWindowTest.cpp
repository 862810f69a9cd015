#include <engine/render/Screen.h>
#include <engine/render/Window.h>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

namespace halvane {
namespace {

using namespace engine;

// An X server of its own with no window manager, as under plain Xvfb or a bare X session: nobody carries out a
// fullscreen request there, which once left SDL reporting the display's size for an unchanged window, so the UI
// was laid out for 1920x1080 and drawn cropped into 800x450.
class BareXServer {
public:
    BareXServer() {
        int ready[2];
        if (::pipe(ready) != 0) {
            return;
        }
        _pid = ::fork();
        if (_pid == 0) {
            ::close(ready[0]);
            int devNull = ::open("/dev/null", O_WRONLY);
            ::dup2(devNull, STDOUT_FILENO);
            ::dup2(devNull, STDERR_FILENO);
            std::string fd = std::to_string(ready[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(ready[1]);
        // Xvfb writes its display number once it accepts clients; end of file means it did not start.
        char buffer[16] = {};
        ssize_t count = ::read(ready[0], buffer, sizeof buffer - 1);
        ::close(ready[0]);
        if (count > 0) {
            _display = ":" + std::string(buffer, static_cast<std::size_t>(count - (buffer[count - 1] == '\n')));
        }
    }
    ~BareXServer() {
        if (_pid > 0) {
            ::kill(_pid, SIGTERM);
            ::waitpid(_pid, nullptr, 0);
        }
    }
    BareXServer(const BareXServer&) = delete;
    BareXServer& operator=(const BareXServer&) = delete;

    // Empty when there is no Xvfb here.
    const std::string& display() const { return _display; }

private:
    pid_t _pid = -1;
    std::string _display;
};

// An 800x450 window on a bare 1920x1080 X server of the test's own.
class BareXWindowTest : public testing::Test {
protected:
    void SetUp() override {
        if (_server.display().empty()) {
            GTEST_SKIP() << "no Xvfb here";
        }
        ::setenv("DISPLAY", _server.display().c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        try {
            Window::Settings settings;
            settings.width = 800;
            settings.height = 450;
            window = Window::Open(settings);
        } catch (const std::exception& error) {
            GTEST_SKIP() << "no OpenGL window on Xvfb here: " << error.what();
        }
    }
    void TearDown() override { window.reset(); }

    void Settle() {
        for (int frame = 0; frame < 5; ++frame) {
            window->PumpEvents();
        }
    }

    BareXServer _server;
    std::unique_ptr<Window> window;
};

TEST_F(BareXWindowTest, FullscreenAndBackKeepTheUiAtTheRealWindowSize) {
    window->PumpEvents();
    EXPECT_EQ(Screen::width(), 800);

    // F11, as the player presses it: without a window manager the window keeps its size, and so must the UI.
    for (bool fullscreen : {true, false, true, false}) {
        SCOPED_TRACE(fullscreen ? "fullscreen" : "windowed");
        window->SetFullscreen(fullscreen);
        Settle();
        EXPECT_EQ(window->fullscreen(), fullscreen);
        EXPECT_EQ(window->width(), 800);
        EXPECT_EQ(window->height(), 450);
        EXPECT_EQ(Screen::width(), 800);
        EXPECT_EQ(Screen::height(), 450);
    }
}

// A size chosen in the settings grows the window from its top-left corner; one that would then run off the
// screen (DONE half hidden) is moved back onto it, and one that fits stays where the player put it.
TEST_F(BareXWindowTest, AChosenSizeKeepsTheWindowOnTheScreen) {
    Settle();
    const Window::Position centred = window->position();

    window->SetSize(1024, 576);
    Settle();
    EXPECT_EQ(window->position().x, centred.x) << "a size that fits keeps the window where it was";
    EXPECT_EQ(window->position().y, centred.y);

    window->SetSize(1600, 900);
    Settle();
    const Window::Position grown = window->position();
    EXPECT_GE(grown.x, 0);
    EXPECT_GE(grown.y, 0);
    EXPECT_LE(grown.x + 1600, 1920) << "the screen is 1920x1080";
    EXPECT_LE(grown.y + 900, 1080);
}

} // namespace
} // namespace halvane
