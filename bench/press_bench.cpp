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

// A request's name: a core one's from Xlib's own table, an extension's its
// name (its requests share the major opcode).
std::string RequestName(Display* d, int opcode)
{
    if (opcode >= 128) {
        int count = 0;
        char** names = XListExtensions(d, &count);
        std::string name = std::to_string(opcode);
        for (int i = 0; i < count; ++i) {
            int major, event, error;
            if (XQueryExtension(d, names[i], &major, &event, &error) && major == opcode)
                name = names[i];
        }
        XFreeExtensionList(names);
        return name;
    }
    char text[64] = "";
    XGetErrorDatabaseText(d, "XRequest", std::to_string(opcode).c_str(), "", text, sizeof text);
    return text[0] ? text : std::to_string(opcode);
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
        XProxy::Add(sum, proxy.TakeUntilQuiet(300ms));
    }
    std::printf("%d dpi: start %llu requests, %llu bytes, %llu replies in %llu round trips\n", dpi,
                static_cast<unsigned long long>(start.Requests), static_cast<unsigned long long>(start.RequestBytes),
                static_cast<unsigned long long>(start.Replies), static_cast<unsigned long long>(start.RoundTrips));
    std::printf("%d dpi: per press %.1f requests, %.0f bytes, %.2f round trips (mean of %d)\n", dpi,
                static_cast<double>(sum.Requests) / presses, static_cast<double>(sum.RequestBytes) / presses,
                static_cast<double>(sum.RoundTrips) / presses, presses);

    // Where the bytes go, by request: its name, how many, their bytes, and
    // the replies asked for.
    auto byRequest = [&](const char* what, const XProxy::Counts& c, int n) {
        std::printf("%d dpi: %s by request:", dpi, what);
        for (std::size_t op = 0; op < c.ByOpcode.size(); ++op)
            if (c.ByOpcode[op]) {
                std::printf(" %s: %.1f x, %.0f B", RequestName(d, static_cast<int>(op)).c_str(),
                            static_cast<double>(c.ByOpcode[op]) / n, static_cast<double>(c.BytesByOpcode[op]) / n);
                if (c.RepliesByOpcode[op])
                    std::printf(", %.1f replies", static_cast<double>(c.RepliesByOpcode[op]) / n);
                std::printf(";");
            }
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
