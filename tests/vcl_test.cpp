// The component layer on the in-memory backend: ownership, the layout
// reader, events, painting and the error box.
#include "Application.h"
#include "Button.h"
#include "ErrorBox.h"
#include "Image.h"
#include "Label.h"
#include "MemoryDriver.h"
#include "Panel.h"
#include "PixelPainter.h"
#include "ProgramDriver.h"
#include "Region.h"

#include <gtest/gtest.h>

#include <limits>
#include <tuple>

#include <new>

void PrintTo(const TRect& r, std::ostream* os)
{
    *os << "{" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << "}";
}

namespace {

std::unique_ptr<TApplication> MakeApplication()
{
    auto app = std::make_unique<TApplication>(CreatePlatform());
    app->SetTitle("Tester");
    return app;
}

// A form with a few published members and handlers, loaded from text.
class TTestForm : public TForm {
public:
    TButton* Button1 = nullptr;
    TButton* Button2 = nullptr;
    TLabel* Label1 = nullptr;
    TPanel* Panel1 = nullptr;
    TImage* Image1 = nullptr;
    std::vector<std::string> Log;
    bool Constructed = false;
    bool ConstructedWhenCreated = false;

    TTestForm(TComponent* owner, std::string_view layout) : TForm(owner)
    {
        Publish("Button1", Button1);
        Publish("Button2", Button2);
        Publish("Label1", Label1);
        Publish("Panel1", Panel1);
        Publish("Image1", Image1);
        Publish("Button1Click", &TTestForm::Button1Click);
        Publish("Button2Click", &TTestForm::Button2Click);
        Publish("FormCreate", &TTestForm::FormCreate);
        LoadLayout(layout);
        Constructed = true;
    }
    const char* ClassName() const override { return "TTestForm"; }

    void Button1Click(TObject* sender)
    {
        Log.push_back(sender == Button1 ? "Button1Click(Button1)" : "Button1Click(?)");
        if (Throw)
            Throw();
    }
    void Button2Click(TObject*) { Log.push_back("Button2Click"); }
    void FormCreate(TObject*) { ConstructedWhenCreated = Constructed; }

    std::function<void()> Throw;
};

const char* const TestLayout = R"(object Form1: TTestForm
  Left = 10
  Top = 20
  ClientWidth = 200
  ClientHeight = 120
  Caption = 'Test'
  BorderStyle = bsDialog
  OnCreate = FormCreate
  object Button1: TButton
    Left = 10
    Top = 10
    Width = 60
    Height = 20
    Caption = 'One'
    TabOrder = 1
    OnClick = Button1Click
  end
  object Button2: TButton
    Left = 100
    Top = 10
    Width = 60
    Height = 20
    Caption = 'Two'
    TabOrder = 0
    OnClick = Button2Click
  end
  object Label1: TLabel
    Left = 100
    Top = 40
    Width = 90
    Height = 13
    Alignment = taRightJustify
    Caption = 'Count: 0' // right edge at 190
  end
  object Panel1: TPanel
    Left = 10
    Top = 60
    Width = 14
    Height = 14
    BevelOuter = bvRaised
    BevelInner = bvLowered
    Color = clWhite
    object Image1: TImage
      Left = 2
      Top = 2
      Width = 10
      Height = 10
    end
  end
end
)";

// CreateForm constructs with the owner alone; the layout to load rides along here.
std::string_view nextLayout;

struct TLoadedTestForm : TTestForm {
    explicit TLoadedTestForm(TComponent* owner) : TTestForm(owner, nextLayout) {}
};

TTestForm* CreateTestForm(TApplication& app, std::string_view layout = TestLayout)
{
    nextLayout = layout;
    TLoadedTestForm* form = nullptr;
    app.CreateForm(form);
    return form;
}

// Components that note their own destruction.
struct Noted : TComponent {
    Noted(TComponent* owner, std::string name, std::vector<std::string>& log) : TComponent(owner), log_(log)
    {
        SetName(std::move(name));
    }
    ~Noted() override { log_.push_back(Name()); }
    std::vector<std::string>& log_;
};

TEST(Ownership, OwnerDestroysWhatItOwnsNewestFirst)
{
    std::vector<std::string> log;
    auto* root = new Noted(nullptr, "root", log);
    auto* a = new Noted(root, "a", log);
    new Noted(a, "a1", log);
    new Noted(root, "b", log);
    auto* c = new Noted(root, "c", log);
    delete c; // unlinks itself: the owner must not delete it again
    EXPECT_EQ(root->Components().size(), 2u);
    delete root;
    // Each notes its death as its own destructor starts, before it destroys what it owns.
    EXPECT_EQ(log, (std::vector<std::string>{"c", "root", "b", "a", "a1"}));
}

TEST(Ownership, ADyingControlLeavesItsParentAndItsForm)
{
    auto app = MakeApplication();
    TTestForm* form = CreateTestForm(*app);
    form->SetActiveControl(form->Button1);
    delete form->Button1;
    EXPECT_EQ(form->ActiveControl(), nullptr);
    EXPECT_EQ(form->Controls().size(), 3u);
    delete form->Panel1; // its child loses its parent, not its life
    EXPECT_EQ(form->Image1->Parent(), nullptr);
    app.reset(); // the form and every remaining control go with it
}

struct LayoutFault {
    const char* name;
    std::string text;
    int line;
    const char* message;
};

std::string Wrap(const std::string& body)
{
    return "object Form1: TTestForm\n" + body + "end\n";
}

// Named in test listings by its name, not its bytes.
void PrintTo(const LayoutFault& c, std::ostream* os) { *os << c.name; }

class LayoutErrors : public testing::TestWithParam<LayoutFault> {};

TEST_P(LayoutErrors, NameTheLineAndTheItem)
{
    const LayoutFault& c = GetParam();
    auto app = MakeApplication();
    try {
        CreateTestForm(*app, c.text);
        FAIL() << "loaded without an error";
    } catch (const ELayoutError& e) {
        EXPECT_EQ(e.Line(), c.line) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_TRUE(app->Components().empty()); // the half-made form is gone
}

const LayoutFault faults[] = {
    {"UnknownClass", Wrap("  object Button1: TButon\n  end\n"), 2, "Button1: unknown class TButon"},
    {"UnknownProperty", Wrap("  object Button1: TButton\n    Captoin = 'x'\n  end\n"), 3, "Button1.Captoin: unknown property"},
    {"PropertyOfAnotherClass", Wrap("  object Button1: TButton\n    Alignment = taRightJustify\n  end\n"), 3,
     "Button1.Alignment: unknown property"},
    {"UnknownHandler", Wrap("  object Button1: TButton\n    OnClick = Buton1Click\n  end\n"), 3,
     "Button1.OnClick: TTestForm has no handler Buton1Click"},
    {"WrongKind", Wrap("  object Button1: TButton\n    Left = '12'\n  end\n"), 3, "Button1.Left: expects a number, not a string"},
    {"UnknownEnum", Wrap("  BorderStyle = bsToolWindow\n"), 2, "Form1.BorderStyle: unknown value bsToolWindow"},
    {"OutOfRange", Wrap("  ClientWidth = 99999\n"), 2, "Form1.ClientWidth: 99999 is outside"},
    {"MissingMember", Wrap("  object Label9: TLabel\n  end\n"), 2, "Label9: TTestForm has no member Label9"},
    {"MemberOfAnotherClass", Wrap("  object Button1: TLabel\n  end\n"), 2, "Button1: Button1 is not of the class"},
    {"DuplicateName", Wrap("  object Button1: TButton\n  end\n  object Button1: TButton\n  end\n"), 4,
     "Button1: a second control of that name"},
    {"WrongRoot", "object Form1: TForm2\nend\n", 1, "the root object Form1 is a TForm2, but the form is a TTestForm"},
    {"UnterminatedString", Wrap("  Caption = 'abc\n"), 2, "unterminated string"},
    {"UnterminatedAtTheEnd", "object Form1: TTestForm\n  Caption = 'ab''", 2, "unterminated string"},
    {"MissingEnd", "object Form1: TTestForm\n  Caption = 'x'\n", 3, "found the end of the text"},
    {"TextAfterEnd", Wrap("") + "Caption = 'x'\n", 3, "text after the root object's end"},
    {"StrayCharacter", Wrap("  Left = 1;\n"), 2, "unexpected character ';'"},
    {"HugeNumber", Wrap("  Left = 99999999999999999999\n"), 2, "number too large"},
    {"SetMemberUnknown", Wrap("  BorderIcons = [biSystemMenu, biMaximize]\n"), 2, "unsupported border icon biMaximize"},
};

INSTANTIATE_TEST_SUITE_P(Table, LayoutErrors, testing::ValuesIn(faults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Layout, CreatesBindsAndSetsByName)
{
    auto app = MakeApplication();
    TTestForm* form = CreateTestForm(*app);
    ASSERT_NE(form->Button1, nullptr);
    EXPECT_EQ(form->Name(), "Form1");
    EXPECT_EQ(form->Button1->Name(), "Button1");
    EXPECT_EQ(form->Button1->BoundsRect(), (TRect{10, 10, 70, 30}));
    EXPECT_EQ(form->Image1->Parent(), form->Panel1);
    EXPECT_EQ(form->Image1->FormOrigin().X, 12);
    EXPECT_EQ(form->Caption(), "Test");
    EXPECT_EQ(form->ClientWidth(), 200);
    EXPECT_EQ(form->Font().Height, -11);
    EXPECT_EQ(form->Button1->Font().Name, "MS Sans Serif"); // parent font
}

// A string's text is what stands between its quotes, a doubled quote one.
TEST(Layout, ReadsAStringsTextWithItsQuotes)
{
    const std::pair<const char*, const char*> cases[] = {
        {"''", ""}, {"'abc'", "abc"}, {"''''", "'"}, {"'It''s ''so'''", "It's 'so'"}, {"'a''''b'", "a''b"}};
    for (const auto& [written, read] : cases) {
        std::string layout = TestLayout;
        layout.replace(layout.find("'Test'"), 6, written);
        auto app = MakeApplication();
        TTestForm* form = CreateTestForm(*app, layout);
        EXPECT_EQ(form->Caption(), read) << written;
    }
}

TEST(Layout, CreationHandlerRunsAfterConstruction)
{
    auto app = MakeApplication();
    TTestForm* form = CreateTestForm(*app);
    EXPECT_TRUE(form->ConstructedWhenCreated);

    std::string old = TestLayout;
    old.insert(old.find("  OnCreate"), "  OldCreateOrder = True\n");
    auto app2 = MakeApplication();
    EXPECT_FALSE(CreateTestForm(*app2, old)->ConstructedWhenCreated);
}

TEST(Layout, APublishedMemberTheLayoutLeavesOutIsAnError)
{
    std::string layout = TestLayout;
    std::size_t from = layout.find("    object Image1"), to = layout.find("    end\n", from) + 8;
    layout.erase(from, to - from);
    auto app = MakeApplication();
    try {
        CreateTestForm(*app, layout);
        FAIL() << "loaded without Image1";
    } catch (const ELayoutError& e) {
        EXPECT_STREQ(e.what(), "layout line 1: TTestForm.Image1 is published, but the layout creates no control of that name");
    }
    EXPECT_TRUE(app->Components().empty());
}

TEST(Layout, ScalesToTheScreenResolution)
{
    auto app = MakeApplication();
    MemoryDriver(*app).Backend.Ppi = 192;
    TTestForm* form = CreateTestForm(*app);
    EXPECT_EQ(form->Left(), 10); // the designed position stays
    EXPECT_EQ(form->ClientWidth(), 400);
    EXPECT_EQ(form->Button1->BoundsRect(), (TRect{20, 20, 140, 60}));
    EXPECT_EQ(form->Font().Height, -22);
    EXPECT_EQ(form->Image1->Width(), 20);
    EXPECT_EQ(form->Image1->Canvas()->Pixel(9, 9), clWhite); // the bitmap keeps its designed 10 x 10
    EXPECT_EQ(form->Image1->Picture()->Bitmap()->Width(), 10);
}

TEST(Layout, ScalesAgainWhenTheWindowMovesToAScreenOfAnotherResolution)
{
    auto app = MakeApplication();
    TTestForm* form = CreateTestForm(*app);
    TEvent moved = MakeEvent(TEvent::Kind::DpiChanged, form);
    moved.PixelsPerInch = 192;
    moved.X = 700;
    moved.Y = 80;
    MemoryDriver(*app).Call([&] { MemoryDriver(*app).WindowOf(*form)->Moves.clear(); });
    MemoryDriver(*app).Send(*form, moved);
    MemoryDriver(*app).Call([&] {
        // As at start on a screen of 192 pixels an inch, where the platform put it.
        EXPECT_EQ(form->PixelsPerInch(), 192);
        EXPECT_EQ(form->BoundsRect(), (TRect{700, 80, 1100, 320}));
        EXPECT_EQ(form->Button1->BoundsRect(), (TRect{20, 20, 140, 60}));
        EXPECT_EQ(form->Font().Height, -22);
        // Told once, where the platform put it: never at the scaled designed place on the way.
        EXPECT_EQ(MemoryDriver(*app).WindowOf(*form)->Moves, (std::vector<TRect>{{700, 80, 1100, 320}}));
    });
    moved.PixelsPerInch = 96;
    moved.X = 30;
    MemoryDriver(*app).Send(*form, moved);
    app->Run();
    // And back, to the designed sizes.
    EXPECT_EQ(form->BoundsRect(), (TRect{30, 80, 230, 200}));
    EXPECT_EQ(form->Button1->BoundsRect(), (TRect{10, 10, 70, 30}));
    EXPECT_EQ(form->Font().Height, -11);
}

// Each change of resolution scales the layout as designed, never the last
// scaling: its rounding, and a size the system clamped, are not kept; a
// resolution no screen has is ignored.
TEST(Layout, EveryResolutionIsScaledFromTheDesign)
{
    struct Step {
        int ppi; // 0: the system clamps the window to 1024 x 768 instead
        TRect form; // as the form has it after the step
        TRect button;
        int fontHeight;
    };
    struct Walk {
        const char* name;
        std::vector<Step> steps;
    };
    const Walk walks[] = {
        {"120, 144, 168, 192 and back to 96",
         {{120, {30, 80, 280, 230}, {13, 13, 88, 38}, -14},
          {144, {30, 80, 330, 260}, {15, 15, 105, 45}, -17},
          {168, {30, 80, 380, 290}, {18, 18, 123, 53}, -19},
          {192, {30, 80, 430, 320}, {20, 20, 140, 60}, -22},
          {96, {30, 80, 230, 200}, {10, 10, 70, 30}, -11}}},
        {"480, clamped, and back to 96",
         {{480, {30, 80, 1030, 680}, {50, 50, 350, 150}, -55},
          {0, {0, 0, 1024, 768}, {50, 50, 350, 150}, -55},
          {96, {30, 80, 230, 200}, {10, 10, 70, 30}, -11}}},
        {"resolutions no screen has",
         {{1, {10, 20, 210, 140}, {10, 10, 70, 30}, -11},
          {23, {10, 20, 210, 140}, {10, 10, 70, 30}, -11},
          {961, {10, 20, 210, 140}, {10, 10, 70, 30}, -11},
          {-96, {10, 20, 210, 140}, {10, 10, 70, 30}, -11}}},
    };
    for (const Walk& walk : walks) {
        auto app = MakeApplication();
        TTestForm* form = CreateTestForm(*app);
        form->Show();
        MemoryDriver platform(*app);
        for (const Step& step : walk.steps) {
            TEvent e = MakeEvent(step.ppi ? TEvent::Kind::DpiChanged : TEvent::Kind::Configured, form);
            e.PixelsPerInch = step.ppi;
            std::tie(e.X, e.Y, e.Width, e.Height) = step.ppi ? std::tuple(30, 80, 0, 0) : std::tuple(0, 0, 1024, 768);
            platform.Send(*form, e);
            platform.Call([&, step] {
                EXPECT_EQ(form->BoundsRect(), step.form) << walk.name << " at " << step.ppi;
                EXPECT_EQ(form->Button1->BoundsRect(), step.button) << walk.name << " at " << step.ppi;
                EXPECT_EQ(form->Button1->Font().Height, step.fontHeight) << walk.name << " at " << step.ppi;
            });
        }
        app->Run();
    }
}

// The size a user gave a sizeable form is kept, scaled; its controls come
// from the design as a fixed form's do.
TEST(Layout, ASizeableFormKeepsTheSizeItsUserGaveIt)
{
    auto app = MakeApplication();
    TTestForm* form = CreateTestForm(*app);
    form->SetBorderStyle(TBorderStyle::Sizeable);
    form->Show();
    MemoryDriver platform(*app);
    TEvent resized = MakeEvent(TEvent::Kind::Configured, form);
    std::tie(resized.X, resized.Y, resized.Width, resized.Height) = std::tuple(10, 20, 301, 199);
    platform.Send(*form, resized);
    TEvent moved = MakeEvent(TEvent::Kind::DpiChanged, form);
    std::tie(moved.PixelsPerInch, moved.X, moved.Y) = std::tuple(144, 30, 80);
    platform.Send(*form, moved);
    app->Run();
    EXPECT_EQ(form->BoundsRect(), (TRect{30, 80, 30 + 452, 80 + 299})); // 301 and 199 at 1.5, rounded
    EXPECT_EQ(form->Button1->BoundsRect(), (TRect{15, 15, 105, 45}));
}

TEST(LabelSize, FitsTheCaptionAndKeepsTheRightEdgeWhenRightJustified)
{
    auto app = MakeApplication();
    TTestForm* form = CreateTestForm(*app);
    TLabel* label = form->Label1;
    struct Case {
        std::string caption;
        TRect bounds;
    };
    // 6 pixels a character, 13 a line on this backend; the right edge stays at 190.
    const Case cases[] = {
        {"Count: 0", {190 - 48, 40, 190, 53}},
        {"Count : 1000", {190 - 72, 40, 190, 53}},
        {"", {190, 40, 190, 53}},
        {"x", {184, 40, 190, 53}},
    };
    for (const Case& c : cases) {
        label->SetCaption(c.caption);
        EXPECT_EQ(label->BoundsRect(), c.bounds) << c.caption;
    }
    label->SetAlignment(TAlignment::LeftJustify);
    label->SetCaption("abc");
    EXPECT_EQ(label->BoundsRect(), (TRect{184, 40, 202, 53}));
}

TEST(Canvas, MakesAWhiteBitmapAndAnEmptyPictureFreesIt)
{
    auto app = MakeApplication();
    TTestForm* form = CreateTestForm(*app);
    TImage* image = form->Image1;
    EXPECT_EQ(image->Picture()->Bitmap(), nullptr);
    TCanvas* canvas = image->Canvas();
    const TBitmap* bitmap = image->Picture()->Bitmap();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Width(), 10);
    EXPECT_EQ(bitmap->Height(), 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(bitmap->Pixel(x, y), clWhite);
    canvas->SetPixel(3, 1, clBlack);
    canvas->SetPixel(10, 0, clBlack); // outside: clipped
    EXPECT_EQ(bitmap->Pixel(3, 1), clBlack);
    EXPECT_EQ(bitmap->Pixel(1, 3), clWhite);

    TPicture empty;
    image->Picture()->Assign(&empty);
    EXPECT_EQ(image->Picture()->Bitmap(), nullptr);
    EXPECT_EQ(image->Canvas()->Pixel(3, 1), clWhite); // a fresh white bitmap
}

TEST(Painting, PixelWritesWaitForTheLoopAndShowExactly)
{
    auto app = MakeApplication();
    TTestForm* form = CreateTestForm(*app);
    MemoryDriver platform(*app);
    form->Button1->OnClick = [form](TObject*) {
        form->Image1->Canvas()->SetPixel(1, 0, clBlack); // column 1, row 0
        form->Image1->Canvas()->SetPixel(9, 8, clBlack);
    };
    platform.Click(*form->Button1);
    app->Run();
    MemoryWindow* window = platform.WindowOf(*form);
    ASSERT_NE(window, nullptr);
    const TBitmap& s = window->Screen;
    // Image1 sits at (12, 62) in the form; the plot is the bitmap, pixel for pixel.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            bool black = (x == 1 && y == 0) || (x == 9 && y == 8);
            ASSERT_EQ(s.Pixel(12 + x, 62 + y), black ? clBlack : clWhite) << x << "," << y;
        }
    // The panel's bevels: raised outside, lowered inside.
    EXPECT_EQ(s.Pixel(10, 60), ClassicPalette(clBtnHighlight));
    EXPECT_EQ(s.Pixel(23, 73), ClassicPalette(clBtnShadow));
    EXPECT_EQ(s.Pixel(11, 61), ClassicPalette(clBtnShadow));
    EXPECT_EQ(s.Pixel(22, 72), ClassicPalette(clBtnHighlight));
}

TEST(Painting, RepaintsOnceAfterTheHandlerReturns)
{
    auto app = MakeApplication();
    TTestForm* form = CreateTestForm(*app);
    MemoryDriver platform(*app);
    int paintsSeenByHandler = -1;
    form->Button1->OnClick = [&](TObject*) {
        for (int i = 0; i < 10; ++i)
            form->Image1->Canvas()->SetPixel(i, i, clBlack);
        paintsSeenByHandler = platform.WindowOf(*form)->Paints;
    };
    form->Show();
    platform.Click(*form->Button1);
    app->Run();
    MemoryWindow* window = platform.WindowOf(*form);
    // Painting waits until no event is pending: one paint, after the handler.
    EXPECT_EQ(paintsSeenByHandler, 0);
    EXPECT_EQ(window->Paints, 1);
    EXPECT_EQ(window->Screen.Pixel(12 + 5, 62 + 5), clBlack);
}

TEST(Buttons, ClickOnlyWhenReleasedOverTheButton)
{
    auto app = MakeApplication();
    TTestForm* form = CreateTestForm(*app);
    MemoryDriver platform(*app);
    bool downWhileHeld = false;
    platform.Mouse(TEvent::Kind::MouseDown, *form, 20, 20);
    platform.Call([&] { downWhileHeld = form->Button1->Down(); });
    platform.Mouse(TEvent::Kind::MouseMove, *form, 150, 100);
    platform.Mouse(TEvent::Kind::MouseUp, *form, 150, 100); // released elsewhere
    platform.Click(*form->Button1);
    app->Run();
    EXPECT_TRUE(downWhileHeld);
    EXPECT_FALSE(form->Button1->Down());
    EXPECT_EQ(form->Log, (std::vector<std::string>{"Button1Click(Button1)"}));
}

TEST(Keyboard, TabMovesFocusInTabOrderAndSpaceOrEnterPress)
{
    auto app = MakeApplication();
    TTestForm* form = CreateTestForm(*app);
    MemoryDriver platform(*app);
    form->Show();
    EXPECT_EQ(form->ActiveControl(), form->Button2); // tab order 0
    platform.Key(*form, TKey::Space); // Button2
    platform.Key(*form, TKey::Tab);
    platform.Key(*form, TKey::Enter); // Button1
    platform.Key(*form, TKey::Tab);
    platform.Key(*form, TKey::Tab, true); // Shift+Tab back to Button1
    platform.Key(*form, TKey::Space);
    app->Run();
    EXPECT_EQ(form->Log, (std::vector<std::string>{"Button2Click", "Button1Click(Button1)", "Button1Click(Button1)"}));
}

TEST(Region, MergesWhatTouchesAndKeepsTheRestApart)
{
    struct Case {
        const char* name;
        std::vector<TRect> added;
        std::vector<TRect> rects;
    };
    const Case cases[] = {
        {"empty rectangles add nothing", {{5, 5, 5, 9}, {1, 1, 0, 4}}, {}},
        {"apart", {{0, 0, 2, 2}, {10, 10, 12, 12}}, {{0, 0, 2, 2}, {10, 10, 12, 12}}},
        {"overlapping", {{0, 0, 4, 4}, {2, 2, 6, 6}}, {{0, 0, 6, 6}}},
        {"touching edges", {{0, 0, 4, 4}, {4, 0, 8, 4}}, {{0, 0, 8, 4}}},
        {"a merge reaches a third", {{0, 0, 2, 2}, {8, 0, 10, 2}, {1, 0, 9, 1}}, {{0, 0, 10, 2}}},
        {"inside another", {{0, 0, 10, 10}, {2, 2, 3, 3}}, {{0, 0, 10, 10}}},
    };
    for (const Case& c : cases) {
        TRegion region;
        for (const TRect& r : c.added)
            region.Add(r);
        EXPECT_EQ(region.Rects(), c.rects) << c.name;
    }
    TRegion region;
    region.Add({0, 0, 4, 4});
    EXPECT_TRUE(region.Intersects({3, 3, 9, 9}));
    EXPECT_FALSE(region.Intersects({4, 0, 9, 9})); // right and bottom are exclusive
}

// A shown form, painted once, ready for scripted input.
struct ShownForm {
    std::unique_ptr<TApplication> app = MakeApplication();
    TTestForm* form = CreateTestForm(*app);
    MemoryDriver platform{*app};
    MemoryWindow* window = nullptr;

    ShownForm()
    {
        form->Show();
        app->HandleMessage(); // paints, then finds the script empty
        window = platform.WindowOf(*form);
    }
    // Runs what the script holds, painting when idle as the loop does.
    void Run()
    {
        while (app->HandleMessage()) {
        }
        app->HandleMessage();
    }
    TEvent Event(TEvent::Kind kind) { return MakeEvent(kind, form); }
    // What the window manager says after moving the window to (x, y).
    void MovedTo(int x, int y)
    {
        TEvent moved = Event(TEvent::Kind::Configured);
        moved.X = x;
        moved.Y = y;
        moved.Width = form->Width();
        moved.Height = form->Height();
        platform.Backend.Push(moved);
    }
};

TEST(LabelSize, APaintUsesTheFontSetLast)
{
    ShownForm f;
    TFont big = f.form->Label1->Font();
    big.Height = -22;
    f.form->Label1->SetFont(big);
    f.Run();
    const auto& texts = f.platform.WindowOf(*f.form)->Texts;
    auto run = std::find_if(texts.begin(), texts.end(), [](const TTextRun& r) { return r.Text == "Count: 0"; });
    ASSERT_NE(run, texts.end());
    EXPECT_EQ(run->Width, 8 * 6 * 22 / 11);
}

TEST(Painting, OnlyWhatChangedIsPaintedAndCopied)
{
    ShownForm f;
    ASSERT_EQ(f.window->Paints, 1);
    EXPECT_EQ(f.window->Copied, (std::vector<TRect>{{0, 0, 200, 120}}));
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<TRect> copied;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        // Button2 has the focus: a click on Button1 moves it, so both repaint.
        {"a click", [&] { f.platform.Click(*f.form->Button1); }, {{100, 10, 160, 30}, {10, 10, 70, 30}}, {"Two", "One"}},
        {"a pixel of the image", [&] { f.form->Image1->Canvas()->SetPixel(0, 0, clBlack); }, {{12, 62, 22, 72}}, {}},
        // The label grows to the left from its right edge at 190: old and new overlap.
        {"a longer caption", [&] { f.form->Label1->SetCaption("Count: 1000"); }, {{124, 40, 190, 53}}, {"Count: 1000"}},
    };
    for (const Case& c : cases) {
        c.change();
        f.Run();
        EXPECT_EQ(f.window->Copied, c.copied) << c.name;
        std::vector<std::string> texts;
        for (const TTextRun& run : f.window->Texts)
            texts.push_back(run.Text);
        EXPECT_EQ(texts, c.texts) << c.name;
    }
    // The picture on screen is still whole: the form's face around the image, the pixel in it.
    EXPECT_EQ(f.window->Screen.Pixel(12, 62), clBlack);
    EXPECT_EQ(f.window->Screen.Pixel(5, 5), ClassicPalette(clBtnFace));
}

// A key held long enough to repeat 30 times, or a press cut short.
struct KeyCase {
    const char* name;
    std::function<void(ShownForm&)> script;
    std::vector<std::string> log;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class Keys : public testing::TestWithParam<KeyCase> {};

TEST_P(Keys, ClickOncePerPressAndNeverAfterADisarm)
{
    ShownForm f;
    ASSERT_EQ(f.form->ActiveControl(), f.form->Button2);
    GetParam().script(f);
    f.Run();
    EXPECT_EQ(f.form->Log, GetParam().log);
    EXPECT_FALSE(f.form->Button2->Down());
    EXPECT_FALSE(f.form->Button1->Down());
}

// Space goes down on Button2, something happens, then Space comes up.
std::function<void(ShownForm&)> SpaceInterrupted(std::function<void(ShownForm&)> between)
{
    return [between](ShownForm& f) {
        TEvent down = f.Event(TEvent::Kind::KeyDown);
        down.Key = TKey::Space;
        f.platform.Backend.Push(down);
        f.platform.Call([&f] { EXPECT_TRUE(f.form->Button2->Down()); });
        between(f);
        TEvent up = f.Event(TEvent::Kind::KeyUp);
        up.Key = TKey::Space;
        f.platform.Backend.Push(up);
    };
}

const KeyCase keyCases[] = {
    {"SpaceHeld", [](ShownForm& f) { f.platform.HeldKey(*f.form, TKey::Space, 30); }, {"Button2Click"}},
    {"EnterHeld", [](ShownForm& f) { f.platform.HeldKey(*f.form, TKey::Enter, 30); }, {"Button2Click"}},
    {"EscapeDisarms", SpaceInterrupted([](ShownForm& f) { f.platform.Key(*f.form, TKey::Escape); }), {}},
    {"WindowLosesFocus", SpaceInterrupted([](ShownForm& f) { f.platform.Backend.Push(f.Event(TEvent::Kind::Deactivate)); }), {}},
    {"TabAway", SpaceInterrupted([](ShownForm& f) { f.platform.Key(*f.form, TKey::Tab); }), {}},
    {"Disabled", SpaceInterrupted([](ShownForm& f) { f.platform.Call([&f] { f.form->Button2->SetEnabled(false); }); }), {}},
    {"Hidden", SpaceInterrupted([](ShownForm& f) { f.platform.Call([&f] { f.form->Button2->SetVisible(false); }); }), {}},
    // The mouse takes focus to Button1 and clicks it; Button2 is let go.
    {"MouseClicksAnother", SpaceInterrupted([](ShownForm& f) { f.platform.Click(*f.form->Button1); }),
     {"Button1Click(Button1)"}},
};

INSTANTIATE_TEST_SUITE_P(Table, Keys, testing::ValuesIn(keyCases),
                         [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(Input, ADisabledOrHiddenFocusPassesOnAndTakesNoKeys)
{
    for (bool hide : {false, true}) {
        ShownForm f;
        hide ? f.form->Button2->SetVisible(false) : f.form->Button2->SetEnabled(false);
        EXPECT_EQ(f.form->ActiveControl(), f.form->Button1) << "hide " << hide;
        f.form->Button1->SetEnabled(false); // nothing left to take it
        EXPECT_EQ(f.form->ActiveControl(), nullptr);
        f.platform.Key(*f.form, TKey::Enter);
        f.platform.Key(*f.form, TKey::Space);
        f.platform.Key(*f.form, TKey::Tab);
        f.Run();
        EXPECT_TRUE(f.form->Log.empty());
        EXPECT_EQ(f.form->ActiveControl(), nullptr);
    }
}

TEST(Input, AButtonInADisabledPanelTakesNoClick)
{
    ShownForm f;
    auto* inner = new TButton(f.form);
    inner->SetParent(f.form->Panel1);
    inner->SetBounds(0, 0, 14, 14);
    int clicks = 0;
    inner->OnClick = [&](TObject*) { ++clicks; };
    f.platform.Click(*inner);
    f.Run();
    ASSERT_EQ(clicks, 1);
    f.form->Panel1->SetEnabled(false);
    f.platform.Click(*inner);
    f.platform.Key(*f.form, TKey::Tab); // passes over it
    f.Run();
    EXPECT_EQ(clicks, 1);
    EXPECT_NE(f.form->ActiveControl(), inner);
}

TEST(FormWindow, CaptionBoundsAndVisibilityReachTheWindowAndMovesComeBack)
{
    ShownForm f;
    f.form->SetCaption("Renamed");
    EXPECT_EQ(f.window->Description().Caption, "Renamed");
    f.form->SetBounds(50, 60, 200, 120);
    EXPECT_EQ(f.window->Description().Bounds, (TRect{50, 60, 250, 180}));
    int paints = f.window->Paints;

    // The window manager moved it: the form follows, tells nothing back, paints nothing.
    f.MovedTo(300, 250);
    f.Run();
    EXPECT_EQ(f.form->BoundsRect(), (TRect{300, 250, 500, 370}));
    EXPECT_EQ(f.window->Description().Bounds, (TRect{50, 60, 250, 180}));
    EXPECT_EQ(f.window->Paints, paints);

    f.form->SetVisible(false);
    EXPECT_FALSE(f.window->Shown);
    f.form->Show();
    EXPECT_TRUE(f.window->Shown);
}

TEST(FormWindow, OpensAsDesignedWhereItFitsAndMovesJustEnoughWhereNot)
{
    // The test form is 200 x 120, designed at (10, 20).
    // With a frame, the frame is what must fit, and the title bar stay in view.
    struct Case {
        const char* name;
        TRect work;
        TPoint at;
        TFrameExtents frame;
    };
    const TFrameExtents frame{4, 10, 4, 4};
    const Case cases[] = {
        {"fits", {0, 0, 1024, 768}, {10, 20}, {}},
        {"work area ends left of its right edge", {0, 0, 205, 768}, {5, 20}, {}},
        {"work area ends above its bottom edge", {0, 0, 1024, 130}, {10, 10}, {}},
        {"a panel above and left of it", {100, 50, 1024, 768}, {100, 50}, {}},
        {"larger than the work area: top-left in view", {0, 0, 150, 100}, {0, 0}, {}},
        {"framed, fits", {0, 0, 1024, 768}, {10, 20}, frame},
        {"framed, its frame's bottom below the work area", {0, 0, 1024, 140}, {10, 16}, frame},
        {"framed, its frame's right beyond the work area", {0, 0, 210, 768}, {6, 20}, frame},
        {"framed, larger than the work area: title bar in view", {0, 0, 150, 100}, {4, 10}, frame},
        {"framed, its title bar above the screen", {0, 0, 1024, 768}, {10, 24}, {4, 24, 4, 4}},
    };
    for (const Case& c : cases) {
        auto app = MakeApplication();
        MemoryDriver(*app).Backend.Work = c.work;
        MemoryDriver(*app).Backend.Frame = c.frame;
        TTestForm* form = CreateTestForm(*app);
        form->Show();
        EXPECT_EQ(form->Left(), c.at.X) << c.name;
        EXPECT_EQ(form->Top(), c.at.Y) << c.name;
        EXPECT_EQ(MemoryDriver(*app).WindowOf(*form)->Description().Bounds, form->BoundsRect()) << c.name;
    }
}

// The window rules are the form's, made in one place: each backend is given them.
// A window manager's word on its frames and the work area is believed only
// where it can be so; else the form opens as under none, on the screen.
TEST(FormWindow, AFrameOrWorkAreaThatCannotBeIsTakenForUnknown)
{
    // The test form is 200 x 120, designed at (10, 20), on a 1024 x 768 screen.
    struct Case {
        const char* name;
        TRect work;
        TFrameExtents frame;
        TPoint at;
    };
    const TRect screen{0, 0, 1024, 768};
    const int huge = std::numeric_limits<int>::max();
    const Case cases[] = {
        {"a frame of a quarter of the screen is believed", screen, {256, 192, 256, 192}, {256, 192}},
        {"a frame of 800 on each side", screen, {800, 800, 800, 800}, {10, 20}},
        {"a title bar of 2000", screen, {0, 2000, 0, 0}, {10, 20}},
        {"a frame of 100000, which X's coordinates wrap", screen, {100000, 100000, 100000, 100000}, {10, 20}},
        {"a frame of INT_MAX", screen, {huge, huge, huge, huge}, {10, 20}},
        {"a negative frame", screen, {-4, -10, -4, -4}, {10, 20}},
        {"a work area of 10 x 10 in the corner", {1014, 758, 1024, 768}, {4, 10, 4, 4}, {10, 20}},
        {"a work area of 10 x 10 at the origin", {0, 0, 10, 10}, {}, {10, 20}},
    };
    for (const Case& c : cases) {
        auto app = MakeApplication();
        MemoryDriver(*app).Backend.WholeScreen = screen;
        MemoryDriver(*app).Backend.Work = c.work;
        MemoryDriver(*app).Backend.Frame = c.frame;
        TTestForm* form = CreateTestForm(*app);
        form->Show();
        EXPECT_EQ(form->Left(), c.at.X) << c.name;
        EXPECT_EQ(form->Top(), c.at.Y) << c.name;
    }
}

TEST(FormWindow, TheDescriptionCarriesTheBorderTheRoleAndTheProgram)
{
    struct Case {
        const char* name;
        TBorderStyle border;
        bool fixed;
        unsigned actions;
    };
    for (const Case& c : {Case{"dialog", TBorderStyle::Dialog, true, waMove | waClose},
                          Case{"single", TBorderStyle::Single, true, waMove | waClose},
                          Case{"sizeable", TBorderStyle::Sizeable, false, waAll}}) {
        auto app = MakeApplication();
        TTestForm* main = CreateTestForm(*app);
        TTestForm* second = CreateTestForm(*app);
        second->SetBorderStyle(c.border);
        main->Show();
        second->Show();
        MemoryDriver platform(*app);
        const TWindowDescription& d = platform.WindowOf(*second)->Description();
        EXPECT_EQ(d.Fixed, c.fixed) << c.name;
        EXPECT_EQ(d.Actions, c.actions) << c.name;
        EXPECT_EQ(d.Role, TWindowRole::Dialog) << c.name;
        EXPECT_EQ(d.Owner, main->Window()) << c.name;
        EXPECT_EQ(platform.WindowOf(*main)->Description().Role, TWindowRole::Main);
        EXPECT_EQ(platform.WindowOf(*main)->Description().Owner, nullptr);
        // The program's names come from its title, for every window alike.
        ASSERT_NE(d.Program, nullptr);
        EXPECT_EQ(d.Program->AppId, "tester");
        EXPECT_EQ(d.Program->ClassName, "Tester");
    }
    auto app = MakeApplication();
    TTestForm* form = CreateTestForm(*app);
    MemoryDriver platform(*app);
    form->Throw = [] { throw Exception("Broken"); };
    platform.Click(*form->Button1);
    TWindowRole boxRole = TWindowRole::Main;
    platform.Call([&] {
        boxRole = platform.WindowOf(*app->ModalForm())->Description().Role;
        app->ModalForm()->ModalResult = TModalResult::Ok;
    });
    app->Run();
    EXPECT_EQ(boxRole, TWindowRole::Modal);
}

TEST(FormWindow, ADestroyedMainWindowEndsTheLoop)
{
    ShownForm f;
    f.platform.Backend.Push(f.Event(TEvent::Kind::Destroyed));
    f.platform.Click(*f.form->Button1); // never reached
    f.app->Run();
    EXPECT_TRUE(f.app->Terminated());
    EXPECT_TRUE(f.form->Log.empty());
}

TEST(ErrorBox, CentresOnWhereTheMainFormIsNow)
{
    ShownForm f;
    f.MovedTo(500, 400);
    f.form->Throw = [] { throw Exception("Boom"); };
    TRect box;
    f.platform.Click(*f.form->Button1);
    f.platform.Call([&] {
        box = f.app->ModalForm()->BoundsRect();
        f.app->ModalForm()->Close();
    });
    f.Run();
    ASSERT_GT(box.Width(), 0);
    EXPECT_EQ(box.Left, 500 + (200 - box.Width()) / 2);
    EXPECT_EQ(box.Top, 400 + (120 - box.Height()) / 2);

    // With no main form to centre on, the middle of the work area.
    auto app = MakeApplication();
    MemoryDriver(*app).Backend.Work = {100, 50, 900, 650};
    TErrorBox lone(app.get(), "Tester", "Alone");
    lone.Show();
    EXPECT_EQ(lone.Left(), 100 + (800 - lone.Width()) / 2);
    EXPECT_EQ(lone.Top(), 50 + (600 - lone.Height()) / 2);
}

TEST(ErrorBox, TextGetsAFullStopOnlyAfterCharactersAboveIt)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},          {"Boom", "Boom."},       {"Done.", "Done."},   {"Trailing blank ", "Trailing blank "},
        {"Hey!", "Hey!"},  {"(note)", "(note)"},    {"50%", "50%"},       {"path/", "path/."},
        {"1", "1."},       {"a:", "a:."},           {"x-", "x-"},         {"caf\xc3\xa9", "caf\xc3\xa9."},
    };
    for (const auto& [message, text] : cases)
        EXPECT_EQ(ErrorBoxText(message), text) << '"' << message << '"';
}

TEST(ErrorBox, AnExceptionInAHandlerIsShownAndTheLoopGoesOn)
{
    auto app = MakeApplication();
    TTestForm* form = CreateTestForm(*app);
    MemoryDriver platform(*app);
    int throws = 0;
    form->Throw = [&] {
        if (throws++ == 0)
            throw Exception("Something broke");
        throw std::bad_alloc();
    };
    struct Seen {
        std::string caption, text;
        bool buttonDeaf = false;
    };
    std::vector<Seen> seen;
    auto look = [&] {
        auto* box = dynamic_cast<TErrorBox*>(app->ModalForm());
        ASSERT_NE(box, nullptr);
        seen.push_back({box->Caption(), box->Text->Caption()});
    };
    platform.Click(*form->Button1);
    platform.Call(look);
    platform.Click(*form->Button2); // the form takes no input while the box shows
    platform.Call([&] { seen.back().buttonDeaf = form->Log.size() == 1; });
    auto press = [&](TKey key) {
        // The box exists only now: hand it the key at once, in script order.
        return [&app, key] {
            TEvent e = MakeEvent(TEvent::Kind::KeyDown, app->ModalForm());
            e.Key = key;
            app->ModalForm()->HandleEvent(e);
        };
    };
    platform.Call(press(TKey::Enter));
    platform.Click(*form->Button1); // bad_alloc, shown the same way
    platform.Call(look);
    platform.Call(press(TKey::Escape));
    platform.Click(*form->Button2);
    app->Run();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].caption, "Tester");
    EXPECT_EQ(seen[0].text, "Something broke.");
    EXPECT_TRUE(seen[0].buttonDeaf);
    EXPECT_EQ(seen[1].text, "std::bad_alloc.");
    EXPECT_EQ(app->ModalForm(), nullptr);
    EXPECT_EQ(form->Log, (std::vector<std::string>{"Button1Click(Button1)", "Button1Click(Button1)", "Button2Click"}));
}

// What an accessibility bridge hears, one line an event.
struct RecordedAccessibility : TAccessibility {
    explicit RecordedAccessibility(std::vector<std::string>& log) : Log(log) {}
    static std::string NameOf(TControl* c) { return c ? c->Name() : "-"; }
    void FormShown(TForm& form) override { Log.push_back("shown " + form.Caption()); }
    void FormHidden(TForm& form) override { Log.push_back("hidden " + form.Caption()); }
    void FormDestroyed(TForm& form) override { Log.push_back("destroyed " + form.Caption()); }
    // Name only: the control is half gone.
    void ControlDestroyed(TControl& control) override { Log.push_back("destroyed " + control.Name()); }
    void NameChanged(TControl& control, const std::string& old) override
    {
        Log.push_back("name " + old + " -> " + control.AccessibleName());
    }
    void StateChanged(TControl& control) override { Log.push_back("state " + control.Name()); }
    void DescriptionChanged(TControl& control) override
    {
        Log.push_back("description " + control.Name() + ": " + control.AccessibleDescription());
    }
    void FocusChanged(TForm&, TControl* old, TControl* focused) override
    {
        Log.push_back("focus " + NameOf(old) + " -> " + NameOf(focused));
    }
    void BoundsChanged(TForm& form) override
    {
        Log.push_back("bounds " + std::to_string(form.Left()) + "," + std::to_string(form.Top()));
    }
    std::vector<std::string>& Log;
};

struct AccessibilityCase {
    const char* name;
    std::function<void(TTestForm&)> change;
    std::vector<std::string> heard;
};

void PrintTo(const AccessibilityCase& c, std::ostream* os)
{
    *os << c.name;
}

class AccessibilityHears : public testing::TestWithParam<AccessibilityCase> {};

TEST_P(AccessibilityHears, WhatChangesAndNothingElse)
{
    std::vector<std::string> log; // outlives the application, which tells of its forms going
    auto app = MakeApplication();
    TTestForm* form = CreateTestForm(*app);
    form->Show(); // focus on Button2, first in tab order
    app->SetAccessibility(std::make_unique<RecordedAccessibility>(log));
    GetParam().change(*form);
    EXPECT_EQ(log, GetParam().heard);
}

INSTANTIATE_TEST_SUITE_P(
    Accessibility, AccessibilityHears,
    testing::Values(
        AccessibilityCase{"ACaption", [](TTestForm& f) { f.Label1->SetCaption("Count: 7"); }, {"name Count: 0 -> Count: 7"}},
        AccessibilityCase{"TheSameCaption", [](TTestForm& f) { f.Label1->SetCaption("Count: 0"); }, {}},
        AccessibilityCase{"AnImagesHint", [](TTestForm& f) { f.Image1->SetHint("Plot"); }, {"name  -> Plot"}},
        AccessibilityCase{"AButtonsHintIsItsDescription", [](TTestForm& f) { f.Button1->SetHint("Adds one"); },
                          {"description Button1: Adds one"}},
        AccessibilityCase{"Tab", [](TTestForm& f) { f.SelectNext(false); }, {"focus Button2 -> Button1"}},
        AccessibilityCase{"DisablingTheFocusedButton", [](TTestForm& f) { f.Button2->SetEnabled(false); },
                          {"focus Button2 -> Button1", "state Button2"}},
        AccessibilityCase{"HidingAPanel", [](TTestForm& f) { f.Panel1->SetVisible(false); }, {"state Panel1"}},
        AccessibilityCase{"HidingAndShowingTheForm", [](TTestForm& f) { f.Hide(); f.Show(); },
                          {"hidden Test", "state Form1", "shown Test", "state Form1"}},
        AccessibilityCase{"AMoveOfTheWindow",
                          [](TTestForm& f) {
                              TEvent e = MakeEvent(TEvent::Kind::Configured, &f);
                              e.X = 300, e.Y = 200, e.Width = f.Width(), e.Height = f.Height();
                              f.HandleEvent(e);
                          },
                          {"bounds 300,200"}},
        AccessibilityCase{"AControlDestroyed", [](TTestForm& f) { delete f.Label1; }, {"destroyed Label1"}},
        // A label a click changes describes the control clicked from then on,
        // its description following the label's text; other changes do not.
        AccessibilityCase{"ClicksThatChangeALabel",
                          [](TTestForm& f) {
                              int count = 0;
                              f.Button1->OnClick = [&f, count](TObject*) mutable {
                                  f.Label1->SetCaption("Count: " + std::to_string(++count));
                              };
                              f.Button1->Click();
                              f.Button1->Click();
                              f.Label1->SetCaption("Count: 9");
                              f.Button2->OnClick = [&f](TObject*) { f.Label1->SetCaption("Count: 0"); };
                              f.Button2->Click();
                          },
                          {"name Count: 0 -> Count: 1", "description Button1: Count: 1",
                           "name Count: 1 -> Count: 2", "description Button1: Count: 2",
                           "name Count: 2 -> Count: 9", "description Button1: Count: 9",
                           "name Count: 9 -> Count: 0", "description Button1: Count: 0", "description Button2: Count: 0"}},
        AccessibilityCase{"AClickThatChangesTheSameText",
                          [](TTestForm& f) {
                              f.Button1->OnClick = [&f](TObject*) { f.Label1->SetCaption("Count: 0"); };
                              f.Button1->Click();
                              EXPECT_EQ(f.Button1->DescribedBy(), nullptr);
                          },
                          {}},
        AccessibilityCase{"ADescribingLabelDestroyed",
                          [](TTestForm& f) {
                              f.Button1->OnClick = [&f](TObject*) { f.Label1->SetCaption("Count: 1"); };
                              f.Button1->Click();
                              delete f.Label1;
                              EXPECT_EQ(f.Button1->DescribedBy(), nullptr);
                              EXPECT_EQ(f.Button1->AccessibleDescription(), "");
                          },
                          {"name Count: 0 -> Count: 1", "description Button1: Count: 1", "destroyed Label1"}}),
    [](const testing::TestParamInfo<AccessibilityCase>& info) { return std::string(info.param.name); });

TEST(Accessibility, TheErrorBoxIsShownHiddenAndDestroyedInTurn)
{
    std::vector<std::string> log;
    auto app = MakeApplication();
    TTestForm* form = CreateTestForm(*app);
    MemoryDriver platform(*app);
    app->SetAccessibility(std::make_unique<RecordedAccessibility>(log));
    form->Throw = [] { throw Exception("Broken"); };
    platform.Click(*form->Button1);
    platform.Call([&] {
        TEvent e = MakeEvent(TEvent::Kind::KeyDown, app->ModalForm());
        e.Key = TKey::Enter;
        app->ModalForm()->HandleEvent(e);
    });
    app->Run();
    std::vector<std::string> box;
    for (const std::string& line : log)
        if (line.rfind("name", 0) != 0 && line.find("Tester") != std::string::npos)
            box.push_back(line);
    EXPECT_EQ(box, (std::vector<std::string>{"shown Tester", "hidden Tester", "destroyed Tester"}));
}

// As events are: a modal loop (the error box) runs what is posted meanwhile.
TEST(Application, PostedCallsRunInOrderFromTheLoopAndTheirErrorsAreShown)
{
    auto app = MakeApplication();
    TTestForm* form = CreateTestForm(*app);
    MemoryDriver platform(*app);
    std::vector<std::string> order;
    platform.Call([&] {
        order.push_back("event");
        app->Post([&] { order.push_back("first"); });
        app->Post([&] { throw Exception("Posted"); });
        app->Post([&] { order.push_back("second"); });
    });
    platform.Call([&] {
        auto* box = dynamic_cast<TErrorBox*>(app->ModalForm());
        order.push_back(box ? "box " + box->Text->Caption() : "no box");
        box->ModalResult = TModalResult::Ok;
    });
    platform.Call([&] { order.push_back("next event"); });
    (void)form;
    app->Run();
    EXPECT_EQ(order, (std::vector<std::string>{"event", "first", "second", "box Posted.", "next event"}));
}

struct TBrokenForm : TForm {
    static TBrokenForm** ref;
    static bool sawSelf;
    explicit TBrokenForm(TComponent* owner) : TForm(owner)
    {
        sawSelf = *ref == this;
        LoadLayout("object X: TBrokenForm\n  Nonsense = 1\nend\n");
    }
    const char* ClassName() const override { return "TBrokenForm"; }
};
TBrokenForm** TBrokenForm::ref = nullptr;
bool TBrokenForm::sawSelf = false;

TEST(Application, FormPointerIsSetBeforeConstructionAndClearedWhenItFails)
{
    auto app = MakeApplication();
    TBrokenForm* form = nullptr;
    TBrokenForm::ref = &form;
    EXPECT_THROW(app->CreateForm(form), ELayoutError);
    EXPECT_TRUE(TBrokenForm::sawSelf);
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(app->MainForm(), nullptr);
}

TEST(Application, ClosingTheMainFormEndsTheLoop)
{
    auto app = MakeApplication();
    TTestForm* form = CreateTestForm(*app);
    MemoryDriver platform(*app);
    platform.Send(*form, MakeEvent(TEvent::Kind::Close, form));
    platform.Click(*form->Button1); // never reached
    app->Run();
    EXPECT_TRUE(app->Terminated());
    EXPECT_TRUE(form->Log.empty());
}

} // namespace

namespace {

// The pixel painter of the memory, Wayland, Windows and web backends: a
// bitmap drawn scaled shows every pixel not its fill as a block of one size
// (the scale, rounded) at its scaled place, over the fill, and inside the clip.
TEST(PixelPainter, DrawsABitmapScaledAsEvenBlocks)
{
    struct NoText : TTextMetrics {
        int TextWidth(const TFont&, std::string_view) const override { return 0; }
        int LineHeight(const TFont&) const override { return 0; }
    } metrics;
    struct Painter : TPixelPainter {
        using TPixelPainter::TPixelPainter;
        void DoText(int, int, std::string_view, const TFont&) override {}
    };
    // Points a few pixels apart, none touching another, and a few at the edges.
    TBitmap bitmap(300, 300, clWhite);
    int points = 0;
    for (int y = 0; y < 300; y += 7)
        for (int x = (y / 7) % 5; x < 300; x += 5, ++points)
            bitmap.SetPixel(x, y, clBlack);
    for (auto [scaledSide, scaledSize] : {std::pair{375, 1}, std::pair{450, 2}, std::pair{600, 2}, std::pair{300, 1}}) {
        int side = scaledSide, size = scaledSize; // lambdas take no structured binding before C++20's fix
        SCOPED_TRACE(side);
        std::vector<std::uint32_t> bits(static_cast<std::size_t>(side + 20) * static_cast<std::size_t>(side + 20), 0x123456);
        Painter painter(metrics, {bits.data(), side + 20, side + 20});
        painter.SetClip({10, 10, side + 10, side + 10});
        painter.Blit(bitmap, {10, 10, side + 10, side + 10});
        auto at = [&](int x, int y) { return bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(side + 20) + static_cast<std::size_t>(x)]; };
        TPlotBlocks blocks = PlotBlocksIn([&](int x, int y) { return at(x + 9, y + 9) == clBlack; }, side + 2, side + 2, size);
        EXPECT_EQ(blocks.Thinner, 0);
        EXPECT_EQ(blocks.OneBlock, blocks.Blobs);
        EXPECT_EQ(blocks.Blobs, points);
        int fill = 0, outside = 0;
        for (int y = 0; y < side + 20; ++y)
            for (int x = 0; x < side + 20; ++x) {
                bool in = x >= 10 && y >= 10 && x < side + 10 && y < side + 10;
                fill += in && at(x, y) == clWhite;
                outside += !in && at(x, y) != 0x123456;
            }
        EXPECT_EQ(fill + points * size * size, side * side);
        EXPECT_EQ(outside, 0);
    }
    // Clipped, nothing lands outside the clip.
    std::vector<std::uint32_t> bits(450 * 450, 0x123456);
    Painter painter(metrics, {bits.data(), 450, 450});
    painter.SetClip({0, 0, 225, 450});
    painter.Blit(bitmap, {0, 0, 450, 450});
    for (int y = 0; y < 450; ++y)
        for (int x = 225; x < 450; ++x)
            ASSERT_EQ(bits[static_cast<std::size_t>(y) * 450 + static_cast<std::size_t>(x)], 0x123456u) << x << ", " << y;
}

} // namespace

namespace {

// A window activated and deactivated again with nothing between, before the
// loop saw either, was never active for it: neither is kept. Anything else
// stays as it came.
TEST(EventQueue, AnActivationUndoneBeforeTheLoopSawItIsForgotten)
{
    TNativeWindow* one = reinterpret_cast<TNativeWindow*>(0x10);
    TNativeWindow* two = reinterpret_cast<TNativeWindow*>(0x20);
    using K = TEvent::Kind;
    struct Case {
        const char* name;
        std::vector<std::pair<K, TNativeWindow*>> pushed;
        std::size_t kept;
    };
    const Case cases[] = {
        {"activated and deactivated", {{K::Activate, one}, {K::Deactivate, one}}, 0},
        {"twice over, the last standing", {{K::Activate, one}, {K::Deactivate, one}, {K::Activate, one}}, 1},
        {"a press between", {{K::Activate, one}, {K::MouseDown, one}, {K::Deactivate, one}}, 3},
        {"another window's", {{K::Activate, one}, {K::Deactivate, two}}, 2},
        {"deactivated, then activated", {{K::Deactivate, one}, {K::Activate, one}}, 2},
    };
    for (const Case& c : cases) {
        TEventQueue queue;
        for (auto [kind, window] : c.pushed) {
            TEvent e;
            e.Type = kind;
            e.Window = window;
            queue.Push(e);
        }
        std::size_t n = 0;
        for (; !queue.Empty(); ++n)
            queue.Pop();
        EXPECT_EQ(n, c.kept) << c.name;
    }
}

} // namespace
