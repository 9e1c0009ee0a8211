// Drives the page as a user would, in a headless Chromium of the driver's
// own: served from the loopback address, its window found as its canvas,
// clicked and typed at through the browser's input, its pixels read from
// the canvas, closed with its tab. What the page says on its console is
// its stderr.
#pragma once

#include "DevTools.h"
#include "PageServer.h"
#include "ProgramDriver.h"

#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

class WebDriver : public TProgramDriver {
public:
    // The page's folder, and the tests' (the demo's page).
    WebDriver() : server_({WEB_PAGE_FOLDER, WEB_TESTS_FOLDER}), folder_(MakeFolder()), browser_(folder_) {}
    ~WebDriver() override
    {
        repeat_.Stop();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    TDevTools& Browser() { return browser_; }
    const std::string& Session() const { return session_; }
    TPageServer& Server() { return server_; }

    // The page at path, once its first window is shown and painted.
    void Open(const std::string& path, const std::string& title)
    {
        ASSERT_NO_FATAL_FAILURE(Navigate(server_.Url(path)));
        ASSERT_TRUE(Eventually([&] { return Evaluate("document.title") == title && WindowCount() > 0; }))
            << "no window of the page's title: " << Errors();
    }
    // A tab of its own, at url.
    void Navigate(const std::string& url)
    {
        std::string target = JsonValue(browser_.Call("Target.createTarget", "{\"url\":\"about:blank\"}"), "targetId");
        ASSERT_FALSE(target.empty()) << "Chromium did not start";
        target_ = target;
        session_ = JsonValue(browser_.Call("Target.attachToTarget",
                                           "{\"targetId\":" + JsonString(target) + ",\"flatten\":true}"),
                             "sessionId");
        ASSERT_FALSE(session_.empty());
        for (const char* domain : {"Runtime.enable", "Log.enable", "Page.enable"})
            browser_.Call(domain, "{}", session_);
        browser_.Call("Page.navigate", "{\"url\":" + JsonString(url) + "}", session_);
    }
    void Start(TProgramKind kind) override
    {
        bool demo = kind == TProgramKind::Demo;
        ASSERT_NO_FATAL_FAILURE(Open(demo ? "demo.html" : "index.html", demo ? "Demo" : "Skelmira"));
        // Painted: the demo's first button, or the panel's lowered inner bevel.
        ASSERT_TRUE(Eventually([&] { return demo ? Pixel(10, 20) == 0xFFFFFF : Pixel(13, 69) == 0x808080; }))
            << Errors();
    }

    // What expression gives, as text (returned by value); a promise's value, awaited.
    std::string Evaluate(const std::string& expression)
    {
        std::string answer = browser_.Call("Runtime.evaluate",
                                           "{\"expression\":" + JsonString(expression) +
                                               ",\"returnByValue\":true,\"awaitPromise\":true}",
                                           session_);
        std::size_t result = answer.find("\"result\":{\"result\":");
        return result == std::string::npos ? std::string() : JsonValue(answer, "value", result);
    }
    // The main window's pixel (x, y), 0xRRGGBB, as its canvas holds it.
    std::uint32_t Pixel(int x, int y)
    {
        std::string v = Evaluate("(function(){var c=document.querySelector('.skelmira-window canvas');"
                                 "if(!c)return -1;var d=c.getContext('2d').getImageData(" +
                                 std::to_string(x) + "," + std::to_string(y) +
                                 ",1,1).data;return d[0]*65536+d[1]*256+d[2];})()");
        return v.empty() ? ~0u : static_cast<std::uint32_t>(std::stol(v));
    }

    std::string Title() override { return Evaluate("document.title"); }
    std::pair<int, int> ClientSize() override
    {
        std::string w = Evaluate("document.querySelector('.skelmira-window canvas').width");
        std::string h = Evaluate("document.querySelector('.skelmira-window canvas').height");
        return {w.empty() ? 0 : std::stoi(w), h.empty() ? 0 : std::stoi(h)};
    }
    // A larger viewport leaves the window its size, as a fixed window keeps
    // its own whatever the screen.
    bool FixedSize() override
    {
        auto before = ClientSize();
        browser_.Call("Emulation.setDeviceMetricsOverride",
                      "{\"width\":1600,\"height\":1200,\"deviceScaleFactor\":1,\"mobile\":false}", session_);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        auto after = ClientSize();
        browser_.Call("Emulation.clearDeviceMetricsOverride", "{}", session_);
        return before == after;
    }
    void Click(int x, int y) override
    {
        auto [px, py] = OnPage(x, y);
        for (const char* type : {"mousePressed", "mouseReleased"})
            browser_.Call("Input.dispatchMouseEvent",
                          std::string("{\"type\":\"") + type + "\",\"x\":" + px + ",\"y\":" + py +
                              ",\"button\":\"left\",\"buttons\":1,\"clickCount\":1}",
                          session_);
    }
    // A key held down repeats as a keyboard's does (TKeyRepeat).
    void Key(TUserKey which, bool down) override
    {
        static const char* keys[] = {"Tab", "Tab", " ", "Enter"};
        static const char* codes[] = {"Tab", "Tab", "Space", "Enter"};
        static const int virtualKeys[] = {9, 9, 32, 13};
        int k = static_cast<int>(which);
        if (!down)
            repeat_.Stop();
        int modifiers = which == TUserKey::ShiftTab ? 8 : 0;
        auto send = [this, k, modifiers](const char* type, bool repeat) {
            browser_.Send("Input.dispatchKeyEvent",
                          std::string("{\"type\":\"") + type + "\",\"key\":" + JsonString(keys[k]) +
                              ",\"code\":" + JsonString(codes[k]) + ",\"windowsVirtualKeyCode\":" +
                              std::to_string(virtualKeys[k]) + ",\"modifiers\":" + std::to_string(modifiers) +
                              (repeat ? ",\"autoRepeat\":true" : "") + "}",
                          session_);
        };
        send(down ? "keyDown" : "keyUp", false);
        if (down)
            repeat_.Start([send] { send("keyDown", true); });
        Evaluate("0"); // the keys are the page's before the next question
    }
    int PlotPoints() override
    {
        // The panel's 304 x 304 at (12, 68), each pixel a letter: black, white, other.
        std::string panel = Evaluate(
            "(function(){var c=document.querySelector('.skelmira-window canvas');"
            "var d=c.getContext('2d').getImageData(12,68,304,304).data,s='';"
            "for(var i=0;i<d.length;i+=4){var v=d[i]<<16|d[i+1]<<8|d[i+2];s+=v==0?'b':v==0xffffff?'w':'o';}"
            "return s;})()");
        if (panel.size() != 304 * 304)
            return -1;
        return PlotPointsIn([&](int x, int y) -> std::uint32_t {
            char c = panel[static_cast<std::size_t>(y * 304 + x)];
            return c == 'b' ? 0 : c == 'w' ? 0xFFFFFF : 0x808080;
        });
    }
    int WindowCount() override
    {
        std::string n = Evaluate("Array.from(document.querySelectorAll('.skelmira-window'))"
                                 ".filter(function(w){return getComputedStyle(w).display!='none';}).length");
        return n.empty() ? 0 : std::stoi(n);
    }
    // The tab closes: the page ends with it.
    void Close() override
    {
        closed_ = !JsonValue(browser_.Call("Target.closeTarget", "{\"targetId\":" + JsonString(target_) + "}"),
                             "success")
                       .empty();
    }
    int ExitStatus() override { return closed_ ? 0 : -1; }
    // What the page said on its console as errors, and what it threw.
    std::string Errors() override
    {
        if (!closed_)
            Evaluate("0"); // what came before now is in
        else
            browser_.Call("Target.getTargets"); // the browser's answer comes after the tab's last words
        for (const std::string& event : browser_.TakeEvents()) {
            bool error = event.find("\"method\":\"Runtime.exceptionThrown\"") != std::string::npos ||
                         (event.find("\"method\":\"Runtime.consoleAPICalled\"") != std::string::npos &&
                          JsonValue(event, "type") == "error") ||
                         (event.find("\"method\":\"Log.entryAdded\"") != std::string::npos &&
                          JsonValue(event, "level") == "error");
            if (error)
                errors_ += event + "\n";
        }
        return errors_;
    }

private:
    static std::string MakeFolder()
    {
        std::string folder = testing::TempDir() + "skelmira-chromium-XXXXXX";
        return mkdtemp(folder.data()) ? folder : testing::TempDir();
    }
    // (x, y) of the main window's canvas, in the page's CSS pixels.
    std::pair<std::string, std::string> OnPage(int x, int y)
    {
        std::string at = Evaluate("(function(){var c=document.querySelector('.skelmira-window canvas');"
                                  "var r=c.getBoundingClientRect(),s=r.width/c.width;return (r.left+(" +
                                  std::to_string(x) + "+0.5)*s)+','+(r.top+(" + std::to_string(y) + "+0.5)*s);})()");
        std::size_t comma = at.find(',');
        return {at.substr(0, comma), comma == std::string::npos ? "0" : at.substr(comma + 1)};
    }

    TPageServer server_;
    std::string folder_;
    TDevTools browser_;
    std::string target_, session_;
    bool closed_ = false;
    std::string errors_;
    TKeyRepeat repeat_;
};

// A node of the page's accessibility tree, as Chromium reports it.
struct TAxNode {
    std::string Role, Name, Description;
    bool Focused = false, Live = false, Modal = false;
};

// The tree's nodes that are not ignored, in Chromium's order.
inline std::vector<TAxNode> AccessibilityTree(WebDriver& page)
{
    page.Browser().Call("Accessibility.enable", "{}", page.Session());
    std::string tree = page.Browser().Call("Accessibility.getFullAXTree", "{}", page.Session());
    std::vector<TAxNode> nodes;
    for (std::size_t at = tree.find("{\"nodeId\":"); at != std::string::npos;) {
        std::size_t next = tree.find("{\"nodeId\":", at + 1);
        std::string node = tree.substr(at, next == std::string::npos ? std::string::npos : next - at);
        at = next;
        if (node.find("\"ignored\":true") != std::string::npos)
            continue;
        TAxNode n;
        std::size_t role = node.find("\"role\":{"), name = node.find("\"name\":{");
        n.Role = role == std::string::npos ? "" : JsonValue(node, "value", role);
        n.Name = name == std::string::npos ? "" : JsonValue(node, "value", name);
        std::size_t description = node.find("\"description\":{");
        n.Description = description == std::string::npos ? "" : JsonValue(node, "value", description);
        n.Focused = node.find("\"name\":\"focused\",\"value\":{\"type\":\"booleanOrUndefined\",\"value\":true}") !=
                    std::string::npos;
        n.Live = node.find("\"name\":\"live\",\"value\":{\"type\":\"token\",\"value\":\"polite\"}") != std::string::npos;
        n.Modal = node.find("\"name\":\"modal\",\"value\":{\"type\":\"boolean\",\"value\":true}") != std::string::npos;
        nodes.push_back(n);
    }
    return nodes;
}
