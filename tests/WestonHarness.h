// The Wayland tests' harness: a headless Weston of their own with the test
// seat (tests/weston/test_input.c, TEST_INPUT_MODULE), the program as its
// client (SKELMIRA_BINARY unless told), the scene graph read, screenshots,
// and input sent through the seat.
#pragma once

#include "ProgramDriver.h"

#include <png.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Runs argv with env added, in folder, with no display of X11's; its pid.
// Its output is dropped, but for stream captured (1 or 2), which comes back
// on the pipe *read; with closedStderr it starts with descriptor 2 closed.
inline pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& folder,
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
        if (!freopen("/dev/null", "w", stdout))
            _exit(126);
        if (!freopen("/dev/null", "w", stderr))
            _exit(126);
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

inline std::string ReadAll(int fd)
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

inline Image ReadPng(const std::string& path)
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
                        WestonEnv(), runtime_);
        ASSERT_TRUE(Eventually([&] { return access((runtime_ + "/skelmira-test").c_str(), F_OK) == 0; }))
            << "Weston did not start";
        std::vector<std::string> env = env_;
        env.insert(env.end(), programEnv.begin(), programEnv.end());
        program_ = closedStderr ? Spawn({program}, env, runtime_, 0, nullptr, true)
                                : Spawn({program}, env, runtime_, 2, &programErr_);
        // The test goes on from the program's first picture, when the shell
        // has the window in its scene; a test that clicks waits until the
        // output shows it (WaitPlaced).
        std::string commit = "commit " + std::to_string(program_) + " ";
        ASSERT_TRUE(Eventually([&] { return Heard().find(commit) != std::string::npos; })) << "no picture from the program";
        scale_ = scale;
    }

    // Weston's environment: the session's, and what a test adds (westonEnv_).
    std::vector<std::string> WestonEnv() const
    {
        std::vector<std::string> env = env_;
        env.insert(env.end(), westonEnv_.begin(), westonEnv_.end());
        return env;
    }
    // All the test seat has told since the start, its commits and frames.
    const std::string& Heard()
    {
        char buffer[4096];
        for (ssize_t n; (n = read(news_, buffer, sizeof buffer)) > 0;)
            heard_.append(buffer, static_cast<std::size_t>(n));
        return heard_;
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
        std::error_code ignored;
        if (!runtime_.empty())
            std::filesystem::remove_all(runtime_, ignored);
        runtime_.clear();
        heard_.clear();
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
        ASSERT_TRUE(Eventually([&] { return Window().find(where) != std::string::npos; })) << Window();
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
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        Send("button 272 0");
    }
    // Where the kiosk shell centres the window, in the output's coordinates.
    int left_ = (1024 - 327) / 2, top_ = (768 - 413) / 2;
    int scale_ = 1;
    std::string runtime_;
    std::vector<std::string> env_;
    int input_ = -1;
    int news_ = -1; // what the test seat tells: commits and frames
    std::string heard_;
    std::vector<std::string> westonEnv_; // for the test seat, before Start
    pid_t weston_ = -1, program_ = -1;
    int programErr_ = -1;
};
