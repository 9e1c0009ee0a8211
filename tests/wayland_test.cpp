// The program as a Wayland client of a headless Weston of its own: the
// window as the compositor has it, what the output shows, real input through
// a test seat (tests/weston/test_input.c), closing, and a compositor that dies.
#include "SharedBehaviours.h"
#include "WestonHarness.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The shared behaviours, through the test seat on a headless Weston of the
// driver's own. The kiosk shell offers every window the whole output: a
// window that keeps its own size there is one of fixed size.
class WaylandDriver : public TProgramDriver, WestonSession {
public:
    void Start(TProgramKind kind) override
    {
        bool demo = kind == TProgramKind::Demo;
        WestonSession::Start(1, demo ? DEMO_BINARY : SKELMIRA_BINARY);
        if (demo)
            left_ = (1024 - 200) / 2, top_ = (768 - 60) / 2; // the demo form, centred
        WaitPlaced();
    }
    std::string Title() override { return Placed().title; }
    std::pair<int, int> ClientSize() override
    {
        SceneWindow w = Placed();
        return {w.right - w.left, w.bottom - w.top};
    }
    bool FixedSize() override { return ClientSize() != std::make_pair(1024, 768); }
    void Click(int x, int y) override { WestonSession::Click(x, y); }
    void Key(TUserKey key, bool down) override
    {
        // Evdev codes; Shift+Tab holds Shift around the Tab.
        static const int codes[] = {15, 15, 57, 28};
        std::string state = down ? " 1" : " 0";
        if (key == TUserKey::ShiftTab && down)
            Send("key 42 1");
        Send("key " + std::to_string(codes[static_cast<int>(key)]) + state);
        if (key == TUserKey::ShiftTab && !down)
            Send("key 42 0");
    }
    int PlotPoints() override
    {
        Image shot = Screenshot();
        if (shot.width < 1024)
            return -1; // no picture
        // The panel at (12, 68) of the window.
        return PlotPointsIn([&](int x, int y) { return shot.At(left_ + 12 + x, top_ + 68 + y); });
    }
    int WindowCount() override { return WestonSession::WindowCount(); }
    void Close() override { Send("close"); }
    int ExitStatus() override
    {
        int status = -1;
        if (!Eventually([&] { return waitpid(program_, &status, WNOHANG) == program_; }, 10s))
            return -1;
        program_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::string Errors() override
    {
        std::string text = ReadAll(programErr_);
        programErr_ = -1;
        return text;
    }
};

} // namespace

std::unique_ptr<TProgramDriver> MakeProgramDriver()
{
    return std::make_unique<WaylandDriver>();
}

namespace {

INSTANTIATE_SHARED_BEHAVIOURS(Wayland);

class Weston : public testing::Test, protected WestonSession {};

class WestonAtScale : public Weston, public testing::WithParamInterface<int> {};

TEST_P(WestonAtScale, TheWindowHasItsTitleAppIdSizeAndLayout)
{
    Start(GetParam());
    SceneWindow window = Placed();
    ASSERT_FALSE(window.appId.empty()) << Window();
    EXPECT_EQ(window.title, "Skelmira");
    EXPECT_EQ(window.appId, "skelmira");
    EXPECT_EQ(window.right - window.left, 327);
    EXPECT_EQ(window.bottom - window.top, 413);
    Image shot = Screenshot();
    int s = GetParam();
    ASSERT_EQ(shot.width, 1024 * s);
    auto at = [&](int x, int y) { return shot.At((left_ + x) * s, (top_ + y) * s); };
    EXPECT_EQ(at(4, 4), 0xC0C0C0u) << "the face";
    EXPECT_EQ(at(160, 220), 0xFFFFFFu) << "the plot, white";
    // The panel's bevels stay a device pixel wide: raised outside, lowered inside.
    EXPECT_EQ(shot.At((left_ + 12) * s, (top_ + 68) * s), 0xFFFFFFu) << "the panel's outer bevel";
    EXPECT_EQ(shot.At((left_ + 12) * s + 1, (top_ + 68) * s + 1), 0x808080u) << "the panel's inner bevel";
    // The heading's text: dark strokes, and at scale 2 drawn at that scale,
    // black through, where an enlarged scale-1 picture would be grey.
    int dark = 0, black = 0;
    for (int y = (top_ + 8) * s; y < (top_ + 21) * s; ++y)
        for (int x = (left_ + 12) * s; x < (left_ + 200) * s; ++x) {
            std::uint32_t p = shot.At(x, y);
            dark += (p & 0xC0C0C0) == 0;
            black += p == 0;
        }
    EXPECT_GT(dark, 150 * s * s);
    if (s == 2) {
        EXPECT_GT(black, 300);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, WestonAtScale, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) { return "Scale" + std::to_string(info.param); });

// A fixed form keeps its size where the kiosk shell centres it (above); a
// sizeable one takes the size the shell offers, the whole output, and paints it.
TEST_F(Weston, ASizeableFormTakesTheSizeTheShellOffers)
{
    Start(1, DEMO_BINARY, {"DEMO_SIZEABLE=1"});
    ASSERT_TRUE(Eventually([&] { return Window().find("position: (0, 0) -> (1024, 768)") != std::string::npos; }))
        << Window();
    left_ = 0, top_ = 0;
    ASSERT_TRUE(Eventually([&] {
        Image shot = Screenshot();
        return shot.width >= 1024 && shot.At(900, 700) == 0xC0C0C0u;
    })) << "the new size is not painted";
    Send("close");
    int status = -1;
    ASSERT_TRUE(Eventually([&] { return waitpid(program_, &status, WNOHANG) == program_; }));
    program_ = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A mouse and keyboard that go and come back (a USB replug, a KVM switch):
// the program takes the new ones, and clicks and keys work again. A click is
// sent again until one lands: the program asks for its new pointer only once
// it hears that one came, and a click before then goes nowhere.
TEST_F(Weston, AMouseAndKeyboardUnpluggedAndPluggedBackWorkAgain)
{
    Start(1);
    WaitPlaced();
    Send("unplug");
    Send("plug");
    auto points = [&] {
        Image shot = Screenshot();
        return shot.width < 1024 ? -1 : PlotPointsIn([&](int x, int y) { return shot.At(left_ + 12 + x, top_ + 68 + y); });
    };
    bool clicked = false;
    for (int attempt = 0; attempt < 5 && !clicked; ++attempt) {
        Click(277, 56); // "1000 x Rand", which the press also focuses
        clicked = Eventually([&] { return points() > 0; }, 1s);
    }
    ASSERT_TRUE(clicked) << "no click reached the program after the replug";
    int before = points();
    Send("key 57 1"); // Space, on the focused "1000 x Rand"
    Send("key 57 0");
    EXPECT_TRUE(Eventually([&] { return points() > before; })) << "no key reached the program after the replug";
}

// The output's scale changes while the program runs (a laptop docked to a
// high-resolution screen; the desktop's display settings): the window is
// laid out and drawn at the new scale, and clicks land where they are aimed.
// The test seat changes it as a new output does: the old goes, a new comes,
// as large in layout pixels, at the new scale.
TEST_F(Weston, TheOutputsScaleChangesWhileItRunsAndClicksStillLand)
{
    Start(1);
    WaitPlaced();
    for (int s : {2, 1}) {
        SCOPED_TRACE(testing::Message() << "scale " << s);
        Send("scale " + std::to_string(s));
        scale_ = s;
        ASSERT_TRUE(Eventually([&] {
            Image shot = Screenshot();
            return shot.width >= 1024 * s && shot.At((left_ + 320) * s, (top_ + 390) * s) == 0xC0C0C0u;
        })) << "the window is not on the output at scale " << s;
        if (s == 2) {
            // Drawn at that scale: the heading's strokes black through, where
            // an enlarged picture of scale 1 would be grey at their edges.
            EXPECT_TRUE(Eventually([&] {
                Image now = Screenshot();
                int black = 0;
                for (int y = (top_ + 8) * s; y < (top_ + 21) * s; ++y)
                    for (int x = (left_ + 12) * s; x < (left_ + 200) * s; ++x)
                        black += now.At(x, y) == 0;
                return black > 100; // an enlarged picture of scale 1 has a handful

            })) << "the picture is the old scale's, enlarged";
        }
        auto points = [&] {
            Image now = Screenshot();
            return PlotPointsIn([&](int x, int y) { return now.At((left_ + 12 + x) * s, (top_ + 68 + y) * s); });
        };
        int before = points();
        Click(277, 56); // "1000 x Rand"
        ASSERT_TRUE(Eventually([&] { return points() > before; })) << "the click did not land on the button";
    }
}

// The compositor's connection would take descriptor 2, and fontconfig's
// warning about its configuration would be written into the protocol stream.
TEST_F(Weston, WithStderrClosedTheWindowAppearsThoughAWarningIsPrinted)
{
    std::string config = testing::TempDir() + "wayland-warning-fonts.conf";
    std::ofstream(config) << "<fontconfig><include>/etc/fonts/fonts.conf</include><unknown-element/></fontconfig>\n";
    Start(1, SKELMIRA_BINARY, {"FONTCONFIG_FILE=" + config}, true); // the program's first picture, or it fails
    int status = 0;
    EXPECT_EQ(waitpid(program_, &status, WNOHANG), 0) << "the program ended";
}

// Started by a launcher with an activation token, the program's main window
// asks for the focus with it once it shows, and only once.
TEST_F(Weston, TheMainWindowActivatesWithTheLaunchersToken)
{
    Start(1, SKELMIRA_BINARY, {"XDG_ACTIVATION_TOKEN=launcher-token-7"});
    std::string request = "activate " + std::to_string(program_) + " launcher-token-7\n";
    EXPECT_TRUE(Eventually([&] { return Heard().find(request) != std::string::npos; })) << Heard();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string& heard = Heard();
    EXPECT_EQ(heard.find("activate "), heard.rfind("activate ")) << heard;
}

// The desktop's look, as a stand-in portal says it on a session bus of the
// test's own (no services to start on it): dark at start, high contrast
// when the desktop says so while the program runs; the plot stays white.
TEST_F(Weston, TheFaceFollowsTheDesktopsLookAndThePlotStaysWhite)
{
    std::string folder = testing::TempDir() + "skelmira-portal-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    std::string address = "unix:path=" + folder + "/bus", commands = folder + "/commands";
    ASSERT_EQ(mkfifo(commands.c_str(), 0600), 0);
    struct Stopped {
        std::vector<pid_t> pids;
        std::string folder;
        ~Stopped()
        {
            for (pid_t pid : pids)
                if (pid > 0) {
                    kill(pid, SIGKILL);
                    waitpid(pid, nullptr, 0);
                }
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    } stopped{{}, folder};
    stopped.pids.push_back(
        Spawn({"dbus-daemon", "--nofork", "--config-file=" BARE_SESSION_BUS, "--address=" + address}, {}, folder));
    ASSERT_TRUE(Eventually([&] { return access((folder + "/bus").c_str(), F_OK) == 0; })) << "no bus";
    std::vector<std::string> env = {"DBUS_SESSION_BUS_ADDRESS=" + address};
    int said = -1;
    stopped.pids.push_back(Spawn({"/usr/bin/python3", PORTAL_STANDIN, "1", "0", commands}, env, folder, 1, &said));
    std::string ready;
    char c;
    while (ready.find("ready") == std::string::npos && read(said, &c, 1) == 1)
        ready += c;
    close(said);
    ASSERT_NE(ready.find("ready"), std::string::npos) << "the stand-in portal did not start";

    Start(1, SKELMIRA_BINARY, env);
    auto at = [&](int x, int y) { return Screenshot().At(left_ + x, top_ + y); };
    EXPECT_TRUE(Eventually([&] { return at(4, 4) == 0x2B2B2Bu; })) << std::hex << at(4, 4);
    EXPECT_EQ(at(160, 220), 0xFFFFFFu) << "the plot, white";
    std::ofstream(commands) << "contrast 1\n";
    EXPECT_TRUE(Eventually([&] { return at(4, 4) == 0x000000u; })) << std::hex << at(4, 4);
    EXPECT_EQ(at(160, 220), 0xFFFFFFu) << "the plot, white";
}

// Where the compositor prefers 1.5 (wp_fractional_scale_v1, with Weston's
// wp_viewporter), the window is drawn at 1.5: a buffer of 491 x 620, the
// layout of 144 dpi, shown through a viewport at 327 x 413, and a click in
// surface coordinates lands on the button it is over.
TEST_F(Weston, AtAFractionalScaleItDrawsAtThatScaleThroughAViewport)
{
    westonEnv_ = {"SKELMIRA_TEST_FRACTIONAL_SCALE=180"};
    Start(1);
    std::string drawn = "surface " + std::to_string(program_) + " 491 620 327 413\n";
    EXPECT_TRUE(Eventually([&] { return Heard().find(drawn) != std::string::npos; })) << Heard().substr(0, 2000);
    // Never first at scale 1 and then again: the preferred scale is known before the first picture.
    EXPECT_EQ(Heard().find("surface " + std::to_string(program_) + " 327 413"), std::string::npos);
    ASSERT_NO_FATAL_FAILURE(WaitPlaced());
    auto plotted = [&] {
        Image shot = Screenshot();
        int black = 0;
        for (int y = top_ + 80; y < top_ + 360; ++y)
            for (int x = left_ + 24; x < left_ + 304; ++x)
                black += shot.At(x, y) == 0;
        return black;
    };
    ASSERT_EQ(plotted(), 0);
    Click(277, 56); // 1000 x Rand, in surface coordinates
    EXPECT_TRUE(Eventually([&] { return plotted() > 0; })) << "the click did not land on the button";
}

TEST_F(Weston, ALostCompositorEndsTheProgramWithOneLine)
{
    Start(1);
    kill(weston_, SIGKILL);
    waitpid(weston_, nullptr, 0);
    weston_ = -1;
    int status = -1;
    ASSERT_TRUE(Eventually([&] { return waitpid(program_, &status, WNOHANG) == program_; }));
    program_ = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0);
    std::string err = ReadAll(programErr_);
    programErr_ = -1;
    EXPECT_TRUE(std::regex_match(err, std::regex("skelmira: lost the connection to the Wayland compositor[^\\n]*\\n")))
        << err;
}

} // namespace
