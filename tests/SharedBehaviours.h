// What every backend does alike for its user, written once: each backend's
// test runs this table with a driver of its own.
#pragma once

#include "ProgramDriver.h"

// Made by each backend's test.
std::unique_ptr<TProgramDriver> MakeProgramDriver();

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
