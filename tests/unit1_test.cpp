// The main window on the in-memory backend, with the clock fixed: exact
// pixels, captions and the layout's places.
#include "MemoryDriver.h"
#include "Unit1.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

std::uint32_t fixedMs = 0;
std::uint32_t FixedClock() { return fixedMs; }

using Pixel = std::pair<int, int>; // column, row

struct MainWindow : testing::Test {
    void SetUp() override
    {
        fixedMs = 12 * 3'600'000 + 34 * 60'000 + 56'789; // 12:34:56.789
        previousClock = SetClockReader(FixedClock);
        app = std::make_unique<TApplication>(CreatePlatform());
        app->SetTitle("Skelmira");
        app->CreateForm(Form1);
        form = Form1;
    }
    void TearDown() override
    {
        app.reset();
        Form1 = nullptr;
        SetClockReader(previousClock);
    }

    void Press(TButton* button)
    {
        MemoryDriver(*app).Click(*button);
        app->Run();
    }

    std::set<Pixel> BlackPixels()
    {
        std::set<Pixel> black;
        const TBitmap* bitmap = form->Image1->Picture()->Bitmap();
        if (!bitmap)
            return black;
        for (int y = 0; y < bitmap->Height(); ++y)
            for (int x = 0; x < bitmap->Width(); ++x) {
                TColor c = bitmap->Pixel(x, y);
                EXPECT_TRUE(c == clBlack || c == clWhite);
                if (c == clBlack)
                    black.insert({x, y});
            }
        return black;
    }

    // What presses plot, drawn from an independent generator.
    static void Expect(TSkelmira& g, int presses, std::set<Pixel>& into)
    {
        for (int p = 0; p < presses; ++p) {
            int x = g.Next(300);
            for (int i = 0; i < 1000; ++i) {
                int y = g.Next(300);
                into.insert({x, y});
                x = y;
            }
        }
    }

    ClockReader previousClock = nullptr;
    std::unique_ptr<TApplication> app;
    TForm1* form = nullptr;
};

TEST_F(MainWindow, ControlsSitWhereTheLayoutPutsThem)
{
    struct Place {
        TControl* control;
        TRect bounds;
    };
    const Place places[] = {
        {form->Button1, {12, 48, 87, 65}},
        {form->Panel1, {12, 68, 316, 372}},
        {form->Image1, {2, 2, 302, 302}},
        {form->Button2, {240, 48, 315, 65}},
        {form->StatusBar1, {0, 394, 327, 413}},
    };
    for (const Place& p : places)
        EXPECT_EQ(p.control->BoundsRect(), p.bounds) << p.control->Name();
    EXPECT_EQ(form->ClientWidth(), 327);
    EXPECT_EQ(form->ClientHeight(), 413);
    EXPECT_EQ(form->Left(), 205);
    EXPECT_EQ(form->Top(), 221);
    EXPECT_EQ(form->Caption(), "Skelmira");
    EXPECT_EQ(form->BorderStyle(), TBorderStyle::Dialog);
    EXPECT_EQ(form->Panel1->InteriorRect(), (TRect{2, 2, 302, 302}));
    // Right-justified labels keep their right edges.
    EXPECT_EQ(form->Label1->BoundsRect().Right, 312);
    EXPECT_EQ(form->Label4->BoundsRect().Right, 315);
    EXPECT_EQ(form->Label3->Caption(), "Random Number Generator Distribution");
    EXPECT_EQ(form->Label4->Caption(), "[Plot of r(n), r(n+1)]");
    EXPECT_EQ(form->Label2->Caption(), "[300 x 300 Grid]");
    EXPECT_EQ(form->Button1->Caption(), "Clear");
    EXPECT_EQ(form->Button2->Caption(), "1000 x Rand");
    EXPECT_EQ(form->Image1->Picture()->Bitmap(), nullptr);
}

TEST_F(MainWindow, CaptionsAfterStartPressesAndClear)
{
    struct Step {
        TButton* TForm1::*button; // nullptr: just look
        const char* caption;
    };
    const Step steps[] = {
        {nullptr, "Rand Count: 0"},
        {&TForm1::Button2, "Rand Count : 1000"},
        {&TForm1::Button2, "Rand Count : 2000"},
        {&TForm1::Button1, "Rand Count : 0"},
        {&TForm1::Button1, "Rand Count : 0"},
        {&TForm1::Button2, "Rand Count : 1000"},
    };
    for (const Step& s : steps) {
        if (s.button)
            Press(form->*s.button);
        EXPECT_EQ(form->Label1->Caption(), s.caption);
        EXPECT_EQ(form->Label1->BoundsRect().Right, 312) << s.caption;
    }
}

TEST_F(MainWindow, PressesPlotTheGeneratorsPairsExactly)
{
    TSkelmira model(ClockSeed(fixedMs));
    std::set<Pixel> expected;

    Press(form->Button2);
    Expect(model, 1, expected);
    EXPECT_EQ(BlackPixels(), expected);
    EXPECT_GT(expected.size(), 900u); // a real plot, not a handful of points

    Press(form->Button2); // the same sequence goes on, with a fresh first value
    Expect(model, 1, expected);
    EXPECT_EQ(BlackPixels(), expected);

    // The window shows the bitmap pixel for pixel inside the panel.
    const TBitmap& screen = MemoryDriver(*app).WindowOf(*form)->Screen;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(screen.Pixel(14 + x, 70 + y), expected.count({x, y}) ? clBlack : clWhite) << x << "," << y;
}

TEST_F(MainWindow, ClearEmptiesThePlotAndReseedsFromTheClock)
{
    Press(form->Button2);
    fixedMs = 6 * 3'600'000; // the clock has moved on
    Press(form->Button1);
    EXPECT_EQ(form->Image1->Picture()->Bitmap(), nullptr);
    const TBitmap& screen = MemoryDriver(*app).WindowOf(*form)->Screen;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(screen.Pixel(14 + x, 70 + y), clWhite) << x << "," << y;

    Press(form->Button2);
    TSkelmira model(ClockSeed(fixedMs));
    std::set<Pixel> expected;
    Expect(model, 1, expected);
    EXPECT_EQ(BlackPixels(), expected);
}

TEST_F(MainWindow, ManyPressesAndClearsHoldNoMoreThanOnePicture)
{
    // Run under the sanitizers too, where any leak fails the run.
    std::size_t components = form->Components().size();
    for (int clear = 0; clear < 1000; ++clear) {
        for (int press = 0; press < 100; ++press)
            form->Button2->Click();
        if (clear % 100 == 0) {
            MemoryDriver(*app).Click(*form->Button2); // through the loop and a paint now and then
            app->Run();
        }
        form->Button1->Click();
        ASSERT_EQ(form->Image1->Picture()->Bitmap(), nullptr);
    }
    EXPECT_EQ(form->Components().size(), components);
    EXPECT_EQ(form->Label1->Caption(), "Rand Count : 0");
}

} // namespace

// Sets the count as two million presses would.
struct TForm1Probe {
    static void SetCount(TForm1& form, std::int64_t count) { form.RandCount = count; }
};

namespace {

TEST_F(MainWindow, CountNeverTurnsNegative)
{
    // Two presses from 2,147,482,000 pass 2^31 points; the caption stays positive.
    TForm1Probe::SetCount(*form, 2'147'482'000);
    Press(form->Button2);
    EXPECT_EQ(form->Label1->Caption(), "Rand Count : 2147483000");
    Press(form->Button2);
    EXPECT_EQ(form->Label1->Caption(), "Rand Count : 2147484000");
}

} // namespace

namespace {

// In a face a third wider than the one the layout was made for, or in a face
// of one size that cannot be made smaller (a bitmap face), no caption is seen
// to run into its neighbour or out of its button: it shrinks, or is cut.
TEST(MainWindowInAnotherFace, CaptionsShrinkOrAreCutRatherThanCollide)
{
    struct Case {
        const char* face;
        int charWidth;
        bool oneSize;
    };
    const Case cases[] = {{"a third wider", 8, false}, {"of one size", 6, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        auto app = std::make_unique<TApplication>(CreatePlatform());
        MemoryDriver platform(*app);
        platform.Backend.CharWidth = c.charWidth;
        platform.Backend.OneSizeFace = c.oneSize;
        app->CreateForm(Form1);
        TForm1* form = Form1;
        platform.Click(*form->Button2);
        app->Run();
        std::map<std::string, TRect> shown;
        form->Invalidate();
        form->PaintIfDamaged();
        for (const TTextRun& run : platform.WindowOf(*form)->Texts)
            shown[run.Text] = run.Shown;
        auto ends = [&](const char* text) { return shown.at(text).Right; };
        auto starts = [&](const char* text) { return shown.at(text).Left; };
        EXPECT_LT(ends("Random Number Generator Distribution"), starts("[Plot of r(n), r(n+1)]"));
        EXPECT_EQ(starts("Random Number Generator Distribution"), 12);
        EXPECT_LT(ends("[300 x 300 Grid]"), starts("Rand Count : 1000"));
        EXPECT_LE(ends("Rand Count : 1000"), 312);
        EXPECT_GE(starts("1000 x Rand"), 240 + 4); // inside the focus mark
        EXPECT_LE(ends("1000 x Rand"), 315 - 4);
        EXPECT_GE(starts("Clear"), 12 + 4);
        EXPECT_LE(ends("Clear"), 87 - 4);
        app.reset();
        Form1 = nullptr;
    }
}

// How each caption is drawn: its place, and its width in the font it was drawn in.
std::set<std::string> CaptionsOf(TForm1& form, MemoryDriver& platform)
{
    form.Invalidate();
    form.PaintIfDamaged();
    std::set<std::string> runs;
    for (const TTextRun& run : platform.WindowOf(form)->Texts)
        runs.insert(run.Text + " at " + std::to_string(run.X) + "," + std::to_string(run.Y) + " width "
                    + std::to_string(run.Width));
    return runs;
}

// Moved to a screen of twice the resolution (a laptop docked to a high-dpi
// screen), the window is drawn as one started there: the labels that size
// themselves measure their room at the new scale too.
TEST(MainWindowOnANewScreen, IsDrawnAsOneStartedThere)
{
    auto captionsAt = [](int startPpi, int livePpi) {
        auto app = std::make_unique<TApplication>(CreatePlatform());
        MemoryDriver platform(*app);
        platform.Backend.Ppi = startPpi;
        app->CreateForm(Form1);
        TForm1* form = Form1;
        if (livePpi != startPpi) {
            TEvent moved = MakeEvent(TEvent::Kind::DpiChanged, form);
            moved.PixelsPerInch = livePpi;
            moved.X = form->Left();
            moved.Y = form->Top();
            platform.Send(*form, moved);
        }
        app->Run();
        auto runs = CaptionsOf(*form, platform);
        app.reset();
        Form1 = nullptr;
        return runs;
    };
    for (auto [from, to] : {std::pair{96, 192}, std::pair{192, 96}}) {
        SCOPED_TRACE(testing::Message() << from << " to " << to << " pixels an inch");
        EXPECT_EQ(captionsAt(from, to), captionsAt(to, to));
    }
}

} // namespace
