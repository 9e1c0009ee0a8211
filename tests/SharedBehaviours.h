// What every backend does alike for its user, written once: each backend's
// test drives the real program through its own window system (Xvfb and
// XTEST, headless Weston and its test seat, Wine and SendInput) and runs
// this table with a driver of its own.
#pragma once

#include <gtest/gtest.h>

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

// Made by each backend's test.
std::unique_ptr<TProgramDriver> MakeProgramDriver();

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

struct TBehaviour {
    const char* Name;
    TProgramKind Program;
    void (*Run)(TProgramDriver& driver);
};

inline void PrintTo(const TBehaviour& b, std::ostream* os) { *os << b.Name; }

// A key held for 1.5 s autorepeats some twenty times; the press is one press.
template <TUserKey held> void HeldKeyPressesOnce(TProgramDriver& d)
{
    d.Press(TUserKey::Tab); // from Clear, the first in tab order, to the plot button
    d.Key(held, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    d.Key(held, false);
    ASSERT_TRUE(Eventually([&] { return d.PlotPoints() > 0; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // time for any further press to show
    EXPECT_LE(d.PlotPoints(), 1000); // two presses would leave about 1980
}

inline const TBehaviour sharedBehaviours[] = {
    {"TheWindowHasItsTitleAndFixedSize", TProgramKind::Skelmira,
     [](TProgramDriver& d) {
         EXPECT_EQ(d.Title(), "Skelmira");
         EXPECT_EQ(d.ClientSize(), std::make_pair(327, 413));
         EXPECT_TRUE(d.FixedSize());
     }},
    {"AClickPlotsAndClearEmptiesThePlot", TProgramKind::Skelmira,
     [](TProgramDriver& d) {
         EXPECT_EQ(d.PlotPoints(), 0);
         d.Click(277, 56); // 1000 x Rand
         ASSERT_TRUE(Eventually([&] { return d.PlotPoints() > 0; }));
         int black = d.PlotPoints();
         EXPECT_GE(black, 1);
         EXPECT_LE(black, 1000);
         d.Click(49, 56); // Clear
         EXPECT_TRUE(Eventually([&] { return d.PlotPoints() == 0; }));
     }},
    {"TabAndSpacePressTheFocusedButton", TProgramKind::Skelmira,
     [](TProgramDriver& d) {
         // Focus starts on Clear (tab order 0); Tab passes the panel to the plot button.
         d.Press(TUserKey::Tab);
         d.Press(TUserKey::Space);
         EXPECT_TRUE(Eventually([&] { return d.PlotPoints() > 0; }));
         d.Press(TUserKey::ShiftTab);
         d.Press(TUserKey::Enter);
         EXPECT_TRUE(Eventually([&] { return d.PlotPoints() == 0; }));
     }},
    {"AHeldSpacePressesOnce", TProgramKind::Skelmira, HeldKeyPressesOnce<TUserKey::Space>},
    {"AHeldEnterPressesOnce", TProgramKind::Skelmira, HeldKeyPressesOnce<TUserKey::Enter>},
    {"TheErrorBoxIsASecondWindowThatEnterDismisses", TProgramKind::Demo,
     [](TProgramDriver& d) {
         d.Click(47, 31); // Fail
         ASSERT_TRUE(Eventually([&] { return d.WindowCount() == 2; }));
         d.Press(TUserKey::Enter); // OK, which has the focus
         ASSERT_TRUE(Eventually([&] { return d.WindowCount() == 1; }));
         d.Close();
         EXPECT_EQ(d.ExitStatus(), 0);
     }},
    {"ClosingEndsTheProgramWithZeroAndNothingSaid", TProgramKind::Skelmira,
     [](TProgramDriver& d) {
         d.Close();
         EXPECT_EQ(d.ExitStatus(), 0);
         EXPECT_EQ(d.Errors(), "");
     }},
};

class SharedBehaviour : public testing::TestWithParam<TBehaviour> {};

TEST_P(SharedBehaviour, AsOnEveryBackend)
{
    std::unique_ptr<TProgramDriver> driver = MakeProgramDriver();
    ASSERT_NO_FATAL_FAILURE(driver->Start(GetParam().Program));
    GetParam().Run(*driver);
}

#define INSTANTIATE_SHARED_BEHAVIOURS(backend)                                                                       \
    INSTANTIATE_TEST_SUITE_P(backend, SharedBehaviour, testing::ValuesIn(sharedBehaviours),                          \
                             [](const testing::TestParamInfo<TBehaviour>& info) { return std::string(info.param.Name); })
