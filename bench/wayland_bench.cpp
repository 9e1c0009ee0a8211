// Measures two Wayland programs alternately on one headless Weston of its
// own, with the test seat and its news of commits and output frames
// (tests/weston/test_input.c): time from exec to the first frame that shows
// the window, resident memory then, and click-to-frame latency on the plot
// button: from the release of the mouse button to the first output frame
// drawn after the program's next commit.
//   wayland_bench MODULE ROUNDS NAME PATH NAME PATH
#include "Measures.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock; // CLOCK_MONOTONIC, as the module's news

struct Program {
    std::string name, path;
    std::vector<double> start, rss, clicks;
};

double Now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The module's news, a line at a time.
class News {
public:
    explicit News(int fd) : fd_(fd) {}
    // The next line within limit ms, or "".
    std::string Next(double limit)
    {
        double end = Now() + limit;
        for (;;) {
            if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            double left = end - Now();
            if (left <= 0)
                return "";
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left) + 1) > 0) {
                char chunk[4096];
                ssize_t n = read(fd_, chunk, sizeof chunk);
                if (n > 0)
                    buffer_.append(chunk, static_cast<std::size_t>(n));
            }
        }
    }
    void Drain()
    {
        while (!Next(1).empty()) {
        }
    }
    // The time of the first output frame after a commit by pid; -1 after two seconds.
    double FrameAfterCommit(pid_t pid)
    {
        bool committed = false;
        double end = Now() + 2000;
        while (Now() < end) {
            std::string line = Next(end - Now());
            int who;
            long long s;
            long ns;
            if (!committed && std::sscanf(line.c_str(), "commit %d %lld %ld", &who, &s, &ns) == 3 && who == pid)
                committed = true;
            else if (committed && std::sscanf(line.c_str(), "frame %lld %ld", &s, &ns) == 2)
                return static_cast<double>(s) * 1e3 + static_cast<double>(ns) / 1e6;
        }
        return -1;
    }

private:
    int fd_;
    std::string buffer_;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 7) {
        std::fprintf(stderr, "usage: wayland_bench MODULE ROUNDS NAME PATH NAME PATH\n");
        return 2;
    }
    std::string module = argv[1];
    int rounds = std::atoi(argv[2]);
    Program a{argv[3], argv[4], {}, {}, {}}, b{argv[5], argv[6], {}, {}, {}};
    const char* temporary = std::getenv("TMPDIR");
    std::string folder = std::string(temporary && *temporary ? temporary : "/tmp") + "/wayland-bench-XXXXXX";
    if (!mkdtemp(folder.data()))
        return 1;
    std::string runtime = folder, input = runtime + "/input", events = runtime + "/events";
    chmod(folder.c_str(), 0700);
    mkfifo(input.c_str(), 0600);
    mkfifo(events.c_str(), 0600);
    int seat = open(input.c_str(), O_RDWR | O_CLOEXEC);
    int newsFd = open(events.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    News news(newsFd);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("SKELMIRA_TEST_INPUT", input.c_str(), 1);
    setenv("SKELMIRA_TEST_EVENTS", events.c_str(), 1);
    setenv("WAYLAND_DISPLAY", "bench", 1);
    setenv("SKELMIRA_BACKEND", "wayland", 1);
    unsetenv("DISPLAY");
    pid_t weston = fork();
    if (weston == 0) {
        if (!freopen("/dev/null", "w", stderr))
            _exit(126);
        std::string modules = "--modules=" + module;
        execlp("weston", "weston", "--backend=headless-backend.so", "--use-pixman", "--socket=bench", "--width=1024",
               "--height=768", "--idle-time=0", "--shell=kiosk-shell.so", modules.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    for (int i = 0; i < 200 && access((runtime + "/bench").c_str(), F_OK) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    auto send = [&](const std::string& line) {
        std::string text = line + "\n";
        if (write(seat, text.data(), text.size()) < 0)
            std::perror("wayland_bench: the test seat");
    };
    // The kiosk shell centres the window: the plot button's centre.
    const int x = (1024 - 327) / 2 + 277, y = (768 - 413) / 2 + 56;
    int status = 0;
    for (int r = 0; r < rounds && status == 0; ++r)
        for (Program* p : {&a, &b}) {
            news.Drain();
            double t0 = Now();
            pid_t pid = fork();
            if (pid == 0) {
                execl(p->path.c_str(), p->path.c_str(), static_cast<char*>(nullptr));
                _exit(127);
            }
            double shown = news.FrameAfterCommit(pid);
            if (shown < 0) {
                std::fprintf(stderr, "wayland_bench: %s showed no window\n", p->name.c_str());
                status = 1;
            } else {
                p->start.push_back(shown - t0);
                p->rss.push_back(static_cast<double>(StatusKb(pid, "VmRSS:")));
                send("motion " + std::to_string(x) + " " + std::to_string(y));
                for (int i = 0; i < 50; ++i) {
                    // Held long enough for the pressed look to be shown first.
                    send("button 272 1");
                    std::this_thread::sleep_for(std::chrono::milliseconds(40));
                    news.Drain();
                    double t = Now();
                    send("button 272 0");
                    double frame = news.FrameAfterCommit(pid);
                    if (frame > 0)
                        p->clicks.push_back(frame - t);
                }
            }
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    kill(weston, SIGTERM);
    waitpid(weston, nullptr, 0);
    std::error_code ignored;
    std::filesystem::remove_all(runtime, ignored);
    if (status)
        return status;
    PrintHeading(a.name, b.name);
    PrintRow("start to first frame (ms)", a.start, b.start, 0.5);
    PrintRow("VmRSS at first frame (KiB)", a.rss, b.rss, 0.5);
    PrintRow("click to frame, median (ms)", a.clicks, b.clicks, 0.5);
    PrintRow("click to frame, p95 (ms)", a.clicks, b.clicks, 0.95);
    std::printf("%d rounds each, alternating; %zu clicks each\n", rounds, a.clicks.size());
    return 0;
}
