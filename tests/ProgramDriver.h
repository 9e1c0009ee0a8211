// What a backend's tests drive the real program with, each through its own
// window system (Xvfb and XTEST, headless Weston and its test seat, Wine and
// SendInput).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

enum class TProgramKind {
    Skelmira,
    Demo, // tests/demo.cpp: "Fail" at (47, 31) throws, "Say" at (147, 31) prints
};

enum class TUserKey { Tab, ShiftTab, Space, Enter };

class TProgramDriver {
public:
    virtual ~TProgramDriver() = default;
    // Starts the program and returns once its window shows, painted, where
    // input reaches it.
    virtual void Start(TProgramKind program) = 0;
    virtual std::string Title() = 0;
    // The main window's client area, in layout pixels.
    virtual std::pair<int, int> ClientSize() = 0;
    // The window system keeps the user from resizing it.
    virtual bool FixedSize() = 0;
    // A left click at (x, y) of the main window's client area.
    virtual void Click(int x, int y) = 0;
    virtual void Key(TUserKey key, bool down) = 0;
    // Black pixels in the plot, as the screen shows it; -1 where the plot
    // holds another colour than black and white, or its frame holds black.
    virtual int PlotPoints() = 0;
    // The program's windows on the screen.
    virtual int WindowCount() = 0;
    // The window system asks the main window to close (its close box).
    virtual void Close() = 0;
    // The program's exit status once it ends by itself; -1 if it does not.
    virtual int ExitStatus() = 0;
    // What the program wrote on stderr.
    virtual std::string Errors() = 0;

    void Press(TUserKey key)
    {
        Key(key, true);
        Key(key, false);
    }
};

inline bool Eventually(const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::milliseconds(10000))
{
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

// A key held down repeats as a keyboard's does, for a window system that
// repeats no key sent to it: again every 30 ms once held half a second,
// until Stop.
class TKeyRepeat {
public:
    ~TKeyRepeat() { Stop(); }
    void Start(std::function<void()> again)
    {
        Stop();
        thread_ = std::thread([this, again = std::move(again)] {
            for (int waited = 0; !stop_; std::this_thread::sleep_for(std::chrono::milliseconds(10)))
                if ((waited += 10) >= 500 && waited % 30 == 0)
                    again();
        });
    }
    void Stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        stop_ = false;
    }

private:
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

// What a driver's PlotPoints reads: at(x, y) is the colour, 0xRRGGBB, of the
// pixel (x, y) of the panel's 304 x 304, whose two-pixel frame holds the plot.
inline int PlotPointsIn(const std::function<std::uint32_t(int x, int y)>& at)
{
    int black = 0, other = 0;
    for (int y = 0; y < 304; ++y)
        for (int x = 0; x < 304; ++x) {
            std::uint32_t c = at(x, y);
            bool inPlot = x >= 2 && x < 302 && y >= 2 && y < 302;
            if (c == 0)
                inPlot ? ++black : ++other;
            else if (inPlot && c != 0xFFFFFF)
                ++other;
        }
    return other == 0 ? black : -1;
}

// The plot's points as a scaled window shows them, at(x, y) being black or
// not over a width x height shot from inside the plot: each point should be
// one block of size x size (the scale, rounded) at every scale.
struct TPlotBlocks {
    int Blobs = 0;      // connected black pieces not cut by the shot's edge
    int OneBlock = 0;   // ... of them exactly size x size: a point alone
    int Thinner = 0;    // black pixels in no all-black size x size square (off the edge)
};

inline TPlotBlocks PlotBlocksIn(const std::function<bool(int x, int y)>& black, int width, int height, int size)
{
    std::vector<char> b(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    auto at = [&](int x, int y) -> char& { return b[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            at(x, y) = black(x, y) ? 1 : 0;
    auto square = [&](int left, int top) {
        if (left < 0 || top < 0 || left + size > width || top + size > height)
            return false;
        for (int y = top; y < top + size; ++y)
            for (int x = left; x < left + size; ++x)
                if (!at(x, y))
                    return false;
        return true;
    };
    TPlotBlocks r;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (at(x, y) != 1)
                continue;
            int left = x, right = x, top = y, bottom = y, area = 0;
            bool cut = false;
            stack.assign(1, {x, y});
            at(x, y) = 2;
            while (!stack.empty()) {
                auto [px, py] = stack.back();
                stack.pop_back();
                ++area;
                left = std::min(left, px), right = std::max(right, px), top = std::min(top, py), bottom = std::max(bottom, py);
                cut |= px == 0 || py == 0 || px == width - 1 || py == height - 1;
                bool inSquare = false;
                for (int dy = 0; dy < size && !inSquare; ++dy)
                    for (int dx = 0; dx < size && !inSquare; ++dx)
                        inSquare = square(px - dx, py - dy);
                bool inside = px >= size && py >= size && px < width - size && py < height - size;
                if (!inSquare && inside)
                    ++r.Thinner;
                for (auto [nx, ny] : {std::pair{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}})
                    if (nx >= 0 && ny >= 0 && nx < width && ny < height && at(nx, ny) == 1) {
                        at(nx, ny) = 2;
                        stack.push_back({nx, ny});
                    }
            }
            if (cut)
                continue;
            ++r.Blobs;
            r.OneBlock += right - left + 1 == size && bottom - top + 1 == size && area == size * size;
        }
    return r;
}
