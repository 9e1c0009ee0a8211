// What one press of "1000 x Rand" costs on the X connection (the button held
// 50 ms, drawn pressed, then released), and whether the idle program sleeps:
// the program runs through a counting proxy on the current display, at the
// dpi given.
//   press_bench PROGRAM DPI PRESSES
#include "FindWindow.h"
#include "XProxy.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

long Switches(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    long n = 0;
    while (std::getline(status, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
            n += std::atol(line.c_str() + line.find(':') + 1);
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: press_bench PROGRAM DPI PRESSES\n");
        return 2;
    }
    int dpi = std::atoi(argv[2]), presses = std::atoi(argv[3]);
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "press_bench: no display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreXError);
    std::string resources = "Xft.dpi:\t" + std::to_string(dpi) + "\n";
    XChangeProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()), static_cast<int>(resources.size()));
    XSync(d, False);

    XProxy proxy(DisplayString(d));
    pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", proxy.Display().c_str(), 1);
        execl(argv[1], argv[1], static_cast<char*>(nullptr));
        _exit(127);
    }
    Window w = 0;
    for (int i = 0; i < 500 && !(w = FindWindow(d, "Skelmira")); ++i)
        std::this_thread::sleep_for(10ms);
    if (!w) {
        std::fprintf(stderr, "press_bench: no window\n");
        kill(pid, SIGKILL);
        return 1;
    }
    XProxy::Counts start = proxy.TakeUntilQuiet(300ms);

    // The plot button's centre, scaled like the layout.
    int x = 277 * dpi / 96, y = 56 * dpi / 96, rx, ry;
    Window child;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), x, y, &rx, &ry, &child);
    XProxy::Counts sum;
    for (int i = 0; i < presses; ++i) {
        // Held a moment, as a hand holds it: the pressed look is painted, then the release clicks.
        XTestFakeMotionEvent(d, -1, rx, ry, 0);
        XTestFakeButtonEvent(d, 1, True, 0);
        XSync(d, False);
        std::this_thread::sleep_for(50ms);
        XTestFakeButtonEvent(d, 1, False, 0);
        XSync(d, False);
        XProxy::Counts c = proxy.TakeUntilQuiet(300ms);
        sum.Requests += c.Requests;
        sum.RequestBytes += c.RequestBytes;
        sum.Replies += c.Replies;
        for (std::size_t op = 0; op < c.ByOpcode.size(); ++op) {
            sum.ByOpcode[op] += c.ByOpcode[op];
            sum.BytesByOpcode[op] += c.BytesByOpcode[op];
        }
    }
    std::printf("%d dpi: start %llu requests, %llu bytes, %llu round trips\n", dpi,
                static_cast<unsigned long long>(start.Requests), static_cast<unsigned long long>(start.RequestBytes),
                static_cast<unsigned long long>(start.Replies));
    std::printf("%d dpi: per press %.1f requests, %.0f bytes, %.2f round trips (mean of %d)\n", dpi,
                static_cast<double>(sum.Requests) / presses, static_cast<double>(sum.RequestBytes) / presses,
                static_cast<double>(sum.Replies) / presses, presses);

    // Where the bytes go, by request (opcode; 128 and up an extension's).
    auto byRequest = [&](const char* what, const XProxy::Counts& c, int n) {
        std::printf("%d dpi: %s by request:", dpi, what);
        for (std::size_t op = 0; op < c.ByOpcode.size(); ++op)
            if (c.ByOpcode[op])
                std::printf(" %zu: %.1f x, %.0f B;", op, static_cast<double>(c.ByOpcode[op]) / n,
                            static_cast<double>(c.BytesByOpcode[op]) / n);
        std::printf("\n");
    };
    byRequest("start", start, 1);
    byRequest("a press", sum, presses);

    proxy.Take();
    long before = Switches(pid);
    std::this_thread::sleep_for(10s);
    long after = Switches(pid);
    XProxy::Counts idle = proxy.Take();
    std::uint64_t events = 0;
    for (std::uint64_t n : idle.EventsByType)
        events += n;
    std::printf("%d dpi: idle 10 s: %ld wake-ups, %llu requests, %llu events\n", dpi, after - before,
                static_cast<unsigned long long>(idle.Requests), static_cast<unsigned long long>(events));
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    XCloseDisplay(d);
    return 0;
}
