// The program as a Wayland client of a headless Weston of its own: the
// window as the compositor has it, what the output shows, real input through
// a test seat (tests/weston/test_input.c), closing, and a compositor that dies.
#include "SharedBehaviours.h"

#include <gtest/gtest.h>

#include <png.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms)
{
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Runs argv with env added, in folder, with no display of X11's; its pid.
// Its output is dropped, but for stream captured (1 or 2), which comes back
// on the pipe *read; with closedStderr it starts with descriptor 2 closed.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& folder,
            int captured = 0, int* read = nullptr, bool closedStderr = false)
{
    int fds[2] = {-1, -1};
    if (captured && pipe(fds) != 0)
        return -1;
    pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        for (const std::string& e : env)
            putenv(const_cast<char*>(e.c_str()));
        unsetenv("DISPLAY");
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        if (captured) {
            dup2(fds[1], captured);
            close(fds[0]);
        }
        if (closedStderr)
            close(2);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    if (captured) {
        close(fds[1]);
        *read = fds[0];
    }
    return pid;
}

std::string ReadAll(int fd)
{
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return text;
}

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels; // 0x00RRGGBB
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

Image ReadPng(const std::string& path)
{
    Image image;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return image;
    png.format = PNG_FORMAT_BGRA;
    std::vector<std::uint32_t> bgra(static_cast<std::size_t>(png.width) * png.height);
    if (png_image_finish_read(&png, nullptr, bgra.data(), 0, nullptr)) {
        image.width = static_cast<int>(png.width);
        image.height = static_cast<int>(png.height);
        for (std::uint32_t p : bgra)
            image.pixels.push_back(p & 0xFFFFFF);
    }
    png_image_free(&png);
    return image;
}

// A headless Weston on a socket and runtime folder of its own, with the test
// seat, and the program as its client.
class WestonSession {
public:
    ~WestonSession() { Stop(); }

protected:
    void Start(int scale, const char* program = SKELMIRA_BINARY, const std::vector<std::string>& programEnv = {},
               bool closedStderr = false)
    {
        // In the temporary folder the tests are given (./test gives one in the build tree).
        std::string folder = testing::TempDir() + "skelmira-wayland-XXXXXX";
        ASSERT_NE(mkdtemp(folder.data()), nullptr) << folder;
        runtime_ = folder;
        chmod(folder.c_str(), 0700);
        std::string fifo = runtime_ + "/input", news = runtime_ + "/events";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        ASSERT_EQ(mkfifo(news.c_str(), 0600), 0);
        input_ = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
        news_ = open(news.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        env_ = {"XDG_RUNTIME_DIR=" + runtime_, "SKELMIRA_TEST_INPUT=" + fifo, "SKELMIRA_TEST_EVENTS=" + news,
                "WAYLAND_DISPLAY=skelmira-test"};
        weston_ = Spawn({"weston", "--backend=headless-backend.so", "--use-pixman", "--socket=skelmira-test",
                         "--width=1024", "--height=768", "--scale=" + std::to_string(scale), "--idle-time=0",
                         "--shell=kiosk-shell.so", "--debug", "--modules=" TEST_INPUT_MODULE},
                        env_, runtime_);
        ASSERT_TRUE(WaitFor([&] { return access((runtime_ + "/skelmira-test").c_str(), F_OK) == 0; }))
            << "Weston did not start";
        std::vector<std::string> env = env_;
        env.insert(env.end(), programEnv.begin(), programEnv.end());
        program_ = closedStderr ? Spawn({program}, env, runtime_, 0, nullptr, true)
                                : Spawn({program}, env, runtime_, 2, &programErr_);
        // The test goes on from the program's first picture, when the shell
        // has the window in its scene; a test that clicks waits until the
        // output shows it (WaitPlaced).
        std::string commit = "commit " + std::to_string(program_) + " ", heard;
        ASSERT_TRUE(WaitFor([&] {
            char buffer[4096];
            for (ssize_t n; (n = read(news_, buffer, sizeof buffer)) > 0;)
                heard.append(buffer, static_cast<std::size_t>(n));
            return heard.find(commit) != std::string::npos;
        })) << "no picture from the program";
        scale_ = scale;
    }

    void Stop()
    {
        for (pid_t* pid : {&program_, &weston_})
            if (*pid > 0) {
                kill(*pid, SIGKILL);
                waitpid(*pid, nullptr, 0);
                *pid = -1;
            }
        for (int* fd : {&programErr_, &input_, &news_})
            if (*fd >= 0) {
                close(*fd);
                *fd = -1;
            }
        if (!runtime_.empty())
            std::system(("rm -rf " + runtime_).c_str());
        runtime_.clear();
    }

    // The scene graph's lines for the program's windows.
    int WindowCount()
    {
        std::string out = Run({"timeout", "2", "weston-debug", "scene-graph"});
        int count = 0;
        for (std::size_t at = 0; (at = out.find("top-level window", at)) != std::string::npos; ++at)
            ++count;
        return count;
    }

    // The scene graph's line for the program's window: its title, app id and place.
    std::string Window()
    {
        std::string out = Run({"timeout", "2", "weston-debug", "scene-graph"});
        std::smatch m;
        static const std::regex window("top-level window '([^']*)' of (\\S+), [^\\n]*\\n\\s*position: \\((-?\\d+), (-?\\d+)\\) -> \\((-?\\d+), (-?\\d+)\\)");
        return std::regex_search(out, m, window) ? m.str(0) : std::string();
    }
    struct SceneWindow {
        std::string title, appId;
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    // The same, read: empty when the window is not in the scene.
    SceneWindow Placed()
    {
        std::smatch m;
        std::string window = Window();
        static const std::regex parts("'([^']*)' of (\\S+),[\\s\\S]*\\((-?\\d+), (-?\\d+)\\) -> \\((-?\\d+), (-?\\d+)\\)");
        if (!std::regex_search(window, m, parts))
            return {};
        return {m.str(1), m.str(2), std::stoi(m.str(3)), std::stoi(m.str(4)), std::stoi(m.str(5)), std::stoi(m.str(6))};
    }

    // What argv writes on stdout, run to its end in the session.
    std::string Run(const std::vector<std::string>& argv)
    {
        int out = -1;
        pid_t pid = Spawn(argv, env_, runtime_, 1, &out);
        if (pid < 0)
            return {};
        std::string text = ReadAll(out);
        waitpid(pid, nullptr, 0);
        return text;
    }

    // The output as the compositor shows it.
    Image Screenshot()
    {
        Run({"weston-screenshooter"});
        std::string found;
        if (DIR* dir = opendir(runtime_.c_str())) {
            while (dirent* e = readdir(dir))
                if (std::strncmp(e->d_name, "wayland-screenshot-", 19) == 0)
                    found = runtime_ + "/" + e->d_name;
            closedir(dir);
        }
        Image image = ReadPng(found);
        std::remove(found.c_str());
        return image;
    }

    // Until the kiosk shell has put the window where the clicks go, and the
    // output has been drawn with it. Weston routes the pointer by the views
    // of its last repaint: a press sent after the window is placed but before
    // that repaint reaches no client at all, and the click is lost.
    void WaitPlaced()
    {
        std::string where = "position: (" + std::to_string(left_) + ", " + std::to_string(top_) + ")";
        ASSERT_TRUE(WaitFor([&] { return Window().find(where) != std::string::npos; })) << Window();
        // A screenshot is taken by a repaint, which comes after the placing.
        Image shot = Screenshot();
        ASSERT_GE(shot.width, 1024 * scale_) << "no picture";
        ASSERT_EQ(shot.At((left_ + 4) * scale_, (top_ + 4) * scale_), 0xC0C0C0u) << "the window is not on the output";
    }

    void Send(const std::string& line)
    {
        std::string text = line + "\n";
        ASSERT_EQ(write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // A left click at (x, y) in the window, in layout pixels at 96 dpi.
    void Click(int x, int y)
    {
        Send("motion " + std::to_string(left_ + x) + " " + std::to_string(top_ + y));
        Send("button 272 1");
        std::this_thread::sleep_for(30ms);
        Send("button 272 0");
    }
    // Where the kiosk shell centres the window, in the output's coordinates.
    int left_ = (1024 - 327) / 2, top_ = (768 - 413) / 2;
    int scale_ = 1;
    std::string runtime_;
    std::vector<std::string> env_;
    int input_ = -1;
    int news_ = -1; // what the test seat tells: commits and frames
    pid_t weston_ = -1, program_ = -1;
    int programErr_ = -1;
};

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
        if (!WaitFor([&] { return waitpid(program_, &status, WNOHANG) == program_; }, 10s))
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
    ASSERT_TRUE(WaitFor([&] { return Window().find("position: (0, 0) -> (1024, 768)") != std::string::npos; }))
        << Window();
    left_ = 0, top_ = 0;
    ASSERT_TRUE(WaitFor([&] {
        Image shot = Screenshot();
        return shot.width >= 1024 && shot.At(900, 700) == 0xC0C0C0u;
    })) << "the new size is not painted";
    Send("close");
    int status = -1;
    ASSERT_TRUE(WaitFor([&] { return waitpid(program_, &status, WNOHANG) == program_; }));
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
        clicked = WaitFor([&] { return points() > 0; }, 1s);
    }
    ASSERT_TRUE(clicked) << "no click reached the program after the replug";
    int before = points();
    Send("key 57 1"); // Space, on the focused "1000 x Rand"
    Send("key 57 0");
    EXPECT_TRUE(WaitFor([&] { return points() > before; })) << "no key reached the program after the replug";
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
        ASSERT_TRUE(WaitFor([&] {
            Image shot = Screenshot();
            return shot.width >= 1024 * s && shot.At((left_ + 320) * s, (top_ + 390) * s) == 0xC0C0C0u;
        })) << "the window is not on the output at scale " << s;
        if (s == 2) {
            // Drawn at that scale: the heading's strokes black through, where
            // an enlarged picture of scale 1 would be grey at their edges.
            EXPECT_TRUE(WaitFor([&] {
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
        ASSERT_TRUE(WaitFor([&] { return points() > before; })) << "the click did not land on the button";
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

TEST_F(Weston, ALostCompositorEndsTheProgramWithOneLine)
{
    Start(1);
    kill(weston_, SIGKILL);
    waitpid(weston_, nullptr, 0);
    weston_ = -1;
    int status = -1;
    ASSERT_TRUE(WaitFor([&] { return waitpid(program_, &status, WNOHANG) == program_; }));
    program_ = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0);
    std::string err = ReadAll(programErr_);
    programErr_ = -1;
    EXPECT_TRUE(std::regex_match(err, std::regex("skelmira: lost the connection to the Wayland compositor[^\\n]*\\n")))
        << err;
}

} // namespace
