// The page in headless Chromium: the behaviours every backend shares, and
// the page as a browser loads it.
#include "SharedBehaviours.h"
#include "WebDriver.h"

#include <algorithm>
#include <functional>

std::unique_ptr<TProgramDriver> MakeProgramDriver()
{
    return std::make_unique<WebDriver>();
}

INSTANTIATE_SHARED_BEHAVIOURS(Web);

namespace {

// Loaded, the page has said nothing on its console and asked for nothing but
// its own files, each of which was there.
TEST(WebPage, LoadsWithNoErrorAndAsksOnlyForItsOwnFiles)
{
    WebDriver page;
    ASSERT_NO_FATAL_FAILURE(page.Start(TProgramKind::Skelmira));
    EXPECT_EQ(page.Errors(), "");
    std::vector<std::string> asked = page.Server().Requests();
    for (const std::string& request : asked)
        EXPECT_EQ(request.substr(request.size() - 3), "200") << request;
    for (const char* file : {"/index.html", "/skelmira.js", "/skelmira.wasm", "/skelmira.css"})
        EXPECT_TRUE(std::any_of(asked.begin(), asked.end(),
                                [&](const std::string& r) { return r == std::string("GET ") + file + " 200"; }))
            << file;
}

using Nodes = std::vector<TAxNode>;

// The nodes of the roles a screen reader stops at, with their names.
std::vector<std::pair<std::string, std::string>> Named(const Nodes& nodes)
{
    std::vector<std::pair<std::string, std::string>> named;
    for (const TAxNode& n : nodes)
        if (n.Role == "region" || n.Role == "button" || n.Role == "image" || n.Role == "status" ||
            n.Role == "alertdialog" || n.Role == "StaticText")
            named.emplace_back(n.Role, n.Name);
    return named;
}

std::string Describe(const std::vector<std::pair<std::string, std::string>>& named)
{
    std::string text;
    for (const auto& [role, name] : named)
        text += role + " \"" + name + "\", ";
    return text;
}

std::string Focused(const Nodes& nodes)
{
    for (const TAxNode& n : nodes)
        if (n.Focused && n.Role == "button")
            return n.Name;
    return {};
}

bool Has(const Nodes& nodes, const std::string& role, const std::string& name)
{
    return std::any_of(nodes.begin(), nodes.end(), [&](const TAxNode& n) { return n.Role == role && n.Name == name; });
}

// What a screen reader reads of the page: every control, in the layer's
// order, with its role and name; the canvas is none of it.
TEST(WebPageAccessibility, TheTreeHasEveryControlWithItsRoleAndName)
{
    WebDriver page;
    ASSERT_NO_FATAL_FAILURE(page.Start(TProgramKind::Skelmira));
    Nodes nodes;
    ASSERT_TRUE(Eventually([&] { return Has(nodes = AccessibilityTree(page), "button", "Clear"); }));
    const std::vector<std::pair<std::string, std::string>> want = {
        {"region", "Skelmira"},
        {"button", "Clear"},
        {"button", "1000 x Rand"},
        {"status", ""},
        {"StaticText", "Random Number Generator Distribution"},
        {"StaticText", "[Plot of r(n), r(n+1)]"},
        {"StaticText", "Public domain: free of copyright"},
        {"StaticText", "Clear"},
        {"image", "Plot of r(n), r(n+1)"},
        {"StaticText", "1000 x Rand"},
        {"StaticText", "[300 x 300 Grid]"},
        {"StaticText", "Rand Count: 0"},
        {"StaticText", "Skelmira - a 64-bit generator, plotted in pairs"},
    };
    EXPECT_EQ(Named(nodes), want);
    EXPECT_FALSE(std::any_of(nodes.begin(), nodes.end(), [](const TAxNode& n) { return n.Role == "Canvas"; }));
    // The five labels, the count's among them, and the status bar are
    // polite live regions; the window opens with Clear focused.
    EXPECT_EQ(std::count_if(nodes.begin(), nodes.end(), [](const TAxNode& n) { return n.Live; }), 6);
    EXPECT_EQ(Focused(nodes), "Clear");
}

// Tab moves the focus of the page as the layer's; a press on the DOM button
// (what a screen reader's press is) plots through the loop, and the count's
// live region says so.
TEST(WebPageAccessibility, FocusFollowsTabAndAPressOnTheButtonIsAClick)
{
    WebDriver page;
    ASSERT_NO_FATAL_FAILURE(page.Start(TProgramKind::Skelmira));
    ASSERT_TRUE(Eventually([&] { return Focused(AccessibilityTree(page)) == "Clear"; }));
    page.Press(TUserKey::Tab);
    EXPECT_TRUE(Eventually([&] { return Focused(AccessibilityTree(page)) == "1000 x Rand"; }));
    page.Press(TUserKey::ShiftTab);
    EXPECT_TRUE(Eventually([&] { return Focused(AccessibilityTree(page)) == "Clear"; }));
    page.Evaluate("Array.from(document.querySelectorAll('button')).find(function(b){"
                  "return b.textContent=='1000 x Rand';}).click()");
    EXPECT_TRUE(Eventually([&] { return page.PlotPoints() > 0; }));
    EXPECT_TRUE(Eventually([&] { return Has(AccessibilityTree(page), "StaticText", "Rand Count : 1000"); }));
    // The button pressed is described by the count it changed.
    EXPECT_TRUE(Eventually([&] {
        Nodes nodes = AccessibilityTree(page);
        return std::any_of(nodes.begin(), nodes.end(), [](const TAxNode& n) {
            return n.Role == "button" && n.Name == "1000 x Rand" && n.Description == "Rand Count : 1000";
        });
    }));
    EXPECT_EQ(page.Errors(), "");
}

// The error box is a modal alert dialog with its message, its OK focused.
TEST(WebPageAccessibility, TheErrorBoxIsAModalAlertDialog)
{
    WebDriver page;
    ASSERT_NO_FATAL_FAILURE(page.Start(TProgramKind::Demo));
    page.Click(47, 31); // Fail
    Nodes nodes;
    ASSERT_TRUE(Eventually([&] { return Has(nodes = AccessibilityTree(page), "alertdialog", "Demo"); }))
        << Describe(Named(nodes)) << " windows " << page.WindowCount() << "; " << page.Errors();
    EXPECT_TRUE(std::any_of(nodes.begin(), nodes.end(), [](const TAxNode& n) { return n.Role == "alertdialog" && n.Modal; }));
    EXPECT_TRUE(Has(nodes, "StaticText", "Deliberate failure."));
    EXPECT_TRUE(Eventually([&] { return Focused(AccessibilityTree(page)) == "OK"; }));
}

// Dark pixels of the canvas in (left, top)-(right, bottom): a caption's ink.
int Ink(WebDriver& page, int left, int top, int right, int bottom)
{
    std::string n = page.Evaluate("(function(){var c=document.querySelector('.skelmira-window canvas');"
                                  "var d=c.getContext('2d').getImageData(" +
                                  std::to_string(left) + "," + std::to_string(top) + "," +
                                  std::to_string(right - left) + "," + std::to_string(bottom - top) +
                                  ").data,n=0;for(var i=0;i<d.length;i+=4)n+=d[i]<96&&d[i+1]<96&&d[i+2]<96;return n;})()");
    return n.empty() ? -1 : std::stoi(n);
}

// The page's screen at factor device pixels a CSS pixel. Chromium's
// emulated screen tells no media query of the change, only a resize: the
// width differs a pixel a factor, as a zoom changes the page's size.
void Scale(WebDriver& page, int factor)
{
    page.Browser().Call("Emulation.setDeviceMetricsOverride",
                        "{\"width\":" + std::to_string(1024 - factor) + ",\"height\":768,\"deviceScaleFactor\":" +
                            std::to_string(factor) + ",\"mobile\":false}",
                        page.Session());
}

// devicePixelRatio is the window's scale, followed live (a zoom, another
// screen): the canvas's store at that resolution, the page's size the same,
// the captions drawn at it, and clicks landing.
TEST(WebPageScale, TheWindowFollowsTheScaleAndDrawsAtIt)
{
    WebDriver page;
    ASSERT_NO_FATAL_FAILURE(page.Start(TProgramKind::Skelmira));
    int heading = Ink(page, 12, 6, 200, 22);
    ASSERT_GT(heading, 50) << "no heading at scale 1";
    Scale(page, 2);
    ASSERT_TRUE(Eventually([&] { return page.ClientSize() == std::make_pair(654, 826); }))
        << page.ClientSize().first << " x " << page.ClientSize().second;
    EXPECT_EQ(page.Evaluate("document.querySelector('.skelmira-window canvas').style.width"), "327px");
    // Drawn at twice the size in device pixels: about four times the ink, not a picture stretched.
    EXPECT_TRUE(Eventually([&] { return Ink(page, 24, 12, 400, 44) > 3 * heading; }))
        << Ink(page, 24, 12, 400, 44) << " against " << heading;
    page.Click(554, 112); // 1000 x Rand, at twice its place
    EXPECT_TRUE(Eventually([&] { return Has(AccessibilityTree(page), "StaticText", "Rand Count : 1000"); }));
    Scale(page, 1);
    EXPECT_TRUE(Eventually([&] { return page.ClientSize() == std::make_pair(327, 413); }));
    EXPECT_EQ(page.Errors(), "");
}

// Once loaded the page opens with its host gone: its service worker keeps
// its files.
TEST(WebPage, OpensOfflineOnceLoaded)
{
    WebDriver page;
    ASSERT_NO_FATAL_FAILURE(page.Start(TProgramKind::Skelmira));
    ASSERT_TRUE(Eventually([&] { return page.Evaluate("!!navigator.serviceWorker.controller") == "true"; }))
        << "no service worker took the page";
    page.Server().Stop();
    page.Evaluate("window.beforeReload = 1");
    page.Browser().Call("Page.reload", "{}", page.Session());
    EXPECT_TRUE(Eventually([&] {
        return page.Evaluate("String(window.beforeReload)") == "undefined" && page.Pixel(13, 69) == 0x808080;
    })) << "the page did not open again offline";
}

// The page is installable as an app: its manifest is read with no error and
// names its icons; what its policy forbids (a script written in the page)
// does not run.
TEST(WebPage, IsAnAppAndKeepsToItsPolicy)
{
    WebDriver page;
    ASSERT_NO_FATAL_FAILURE(page.Start(TProgramKind::Skelmira));
    std::string manifest = page.Browser().Call("Page.getAppManifest", "{}", page.Session());
    EXPECT_NE(manifest.find("\"errors\":[]"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("skelmira-512.png"), std::string::npos) << manifest;
    EXPECT_EQ(page.Evaluate("(function(){var s=document.createElement('script');s.textContent='window.inline=1';"
                            "document.body.appendChild(s);return String(window.inline);})()"),
              "undefined");
    EXPECT_NE(page.Errors().find("Content Security Policy"), std::string::npos) << "the refusal is not reported";
}

// Where the program cannot run (opened from a file, where browsers load no
// WebAssembly; a browser without it), the page says why in words, shows no
// window, and nothing fails on its console.
TEST(WebPage, WhereItCannotRunItSaysWhy)
{
    struct Case {
        const char* name;
        std::function<void(WebDriver&)> open;
        const char* said;
    };
    const Case cases[] = {
        {"from a file",
         [](WebDriver& page) { page.Navigate(std::string("file://") + WEB_PAGE_FOLDER + "/index.html"); },
         "runs from a web server"},
        {"without WebAssembly",
         [](WebDriver& page) {
             page.Navigate("about:blank");
             page.Browser().Call("Page.addScriptToEvaluateOnNewDocument",
                                 "{\"source\":\"delete window.WebAssembly;\"}", page.Session());
             page.Browser().Call("Page.navigate", "{\"url\":" + JsonString(page.Server().Url("index.html")) + "}",
                                 page.Session());
         },
         "needs WebAssembly"},
    };
    for (const Case& c : cases) {
        WebDriver page;
        ASSERT_NO_FATAL_FAILURE(c.open(page));
        std::string said;
        EXPECT_TRUE(Eventually([&] {
            said = page.Evaluate("document.getElementById('skelmira-message').textContent");
            return !said.empty();
        })) << c.name;
        EXPECT_NE(said.find(c.said), std::string::npos) << c.name << ": " << said;
        EXPECT_EQ(page.WindowCount(), 0) << c.name;
        EXPECT_EQ(page.Errors(), "") << c.name;
    }
}

// Idle, the page's loop waits with nothing to wake it, as the desktop's
// does; a storm of changes of scale ends where the last one left it, and a
// page hidden and shown again goes on.
TEST(WebPage, IdleItSleepsAndAfterAStormItGoesOn)
{
    WebDriver page;
    ASSERT_NO_FATAL_FAILURE(page.Start(TProgramKind::Skelmira));
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the bridge's start, after the first frame
    std::string before = page.Evaluate("Module.skelmira.waits");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(page.Evaluate("Module.skelmira.waits"), before) << "the idle loop woke";
    for (int i = 0; i < 30; ++i)
        Scale(page, 1 + i % 2);
    Scale(page, 2);
    EXPECT_TRUE(Eventually([&] { return page.ClientSize() == std::make_pair(654, 826); }));
    page.Browser().Call("Page.setWebLifecycleState", "{\"state\":\"frozen\"}", page.Session());
    page.Browser().Call("Page.setWebLifecycleState", "{\"state\":\"active\"}", page.Session());
    page.Click(554, 112); // 1000 x Rand, at twice its place
    EXPECT_TRUE(Eventually([&] { return Has(AccessibilityTree(page), "StaticText", "Rand Count : 1000"); }));
    EXPECT_EQ(page.Errors(), "");
}

// A canvas the browser dropped (memory short, a lost GPU) comes back blank:
// the window is painted again whole, the plot's points with it. Headless
// Chromium loses no 2D context on its own; a blanked canvas and its events
// stand in for it.
TEST(WebPage, ACanvasTheBrowserDroppedIsPaintedAgain)
{
    WebDriver page;
    ASSERT_NO_FATAL_FAILURE(page.Start(TProgramKind::Skelmira));
    page.Click(277, 56); // 1000 x Rand
    ASSERT_TRUE(Eventually([&] { return page.PlotPoints() > 0; }));
    int points = page.PlotPoints();
    std::uint32_t face = page.Pixel(2, 2);
    page.Evaluate("(function(){var c=document.querySelector('.skelmira-window canvas');"
                  "c.dispatchEvent(new Event('contextlost'));c.width=c.width;"
                  "c.dispatchEvent(new Event('contextrestored'));})()");
    EXPECT_TRUE(Eventually([&] { return page.PlotPoints() == points && page.Pixel(2, 2) == face; }))
        << page.PlotPoints() << " points of " << points;
    EXPECT_EQ(page.Errors(), "");
}

} // namespace
