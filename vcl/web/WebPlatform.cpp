// The page's events into the core's queue, the wait between them, and text
// measured as the browser draws it.
#include "WebPlatform.h"

#include "WebWindow.h"

#include <emscripten.h>

#include <cmath>

namespace {

// Sleeps until the page has an event for the loop, or timeoutMs passes
// (-1: no limit): the stack is suspended, and the browser runs meanwhile.
EM_ASYNC_JS(int, WaitForPage, (int timeoutMs), {
    var page = Module.skelmira;
    if (page.queue.length || timeoutMs == 0)
        return page.queue.length;
    ++page.waits;
    return await new Promise(function(resolve) {
        page.wake = resolve;
        if (timeoutMs > 0)
            setTimeout(function() {
                if (page.wake == resolve) {
                    page.wake = null;
                    resolve(0);
                }
            }, timeoutMs);
    });
});

EM_JS(int, PageHasEvents, (), { return Module.skelmira.queue.length; });

// The next event the page has, into out[0..6]; false when there is none.
EM_JS(int, NextPageEvent, (int* out), {
    var event = Module.skelmira.queue.shift();
    if (!event)
        return 0;
    for (var i = 0; i < 7; ++i)
        HEAP32[(out >> 2) + i] = event[i] | 0;
    return 1;
});

EM_JS(double, PageScale, (), { return window.devicePixelRatio || 1; });
EM_JS(void, WatchScale, (int kind), { Module.skelmira.watchScale(kind); });
EM_JS(int, PageWidth, (), { return window.innerWidth; });
EM_JS(int, PageHeight, (), { return window.innerHeight; });

// Measured in the CSS font for the layout's face (WebPage.js).
EM_JS(double, MeasureWidth, (const char* family, int pixels, const char* text, int length), {
    return Module.skelmira.measure(UTF8ToString(family), pixels).measureText(UTF8ToString(text, length)).width;
});

EM_JS(double, MeasureLineHeight, (const char* family, int pixels), {
    var metrics = Module.skelmira.measure(UTF8ToString(family), pixels).measureText('Mg');
    return metrics.fontBoundingBoxAscent + metrics.fontBoundingBoxDescent;
});

} // namespace

std::unique_ptr<TPlatform> CreatePlatform()
{
    return std::make_unique<WebPlatform>();
}

WebPlatform::WebPlatform() : scale_(PageScale())
{
    ppi_ = static_cast<int>(std::lround(96 * scale_));
    WatchScale(static_cast<int>(TEvent::Kind::DpiChanged));
}

void WebPlatform::ScaleChanged()
{
    double old = scale_;
    scale_ = PageScale();
    ppi_ = static_cast<int>(std::lround(96 * scale_));
    // Each window stays where it stands on the page, at the new resolution,
    // and is laid out again for it, as on a screen of another.
    windows_.ForEach([&](WebWindow* window) {
        TEvent e = WindowEvent(TEvent::Kind::DpiChanged, window);
        e.PixelsPerInch = ppi_;
        e.X = static_cast<int>(std::lround(window->Description().Bounds.Left / old * scale_));
        e.Y = static_cast<int>(std::lround(window->Description().Bounds.Top / old * scale_));
        Queue().Push(std::move(e));
    });
}

WebPlatform::~WebPlatform() = default;

std::unique_ptr<TNativeWindow> WebPlatform::CreateWindow(const TWindowDescription& description)
{
    return std::make_unique<WebWindow>(*this, description);
}

int WebPlatform::Add(WebWindow* window)
{
    windows_.Add(nextId_, window);
    return nextId_++;
}

void WebPlatform::Remove(int id)
{
    windows_.Remove(id);
}

bool WebPlatform::Wait(int timeoutMs)
{
    // Only a wait that may last suspends the program: taking what has come
    // does not.
    if (timeoutMs != 0 && !PageHasEvents())
        WaitForPage(timeoutMs);
    int e[7];
    while (NextPageEvent(e)) {
        auto kind = static_cast<TEvent::Kind>(e[0]);
        if (kind == TEvent::Kind::DpiChanged) {
            ScaleChanged();
            continue;
        }
        WebWindow* window = windows_.Find(e[1]);
        if (!window)
            continue; // gone before its event was taken (or the loop's wake-up alone)
        switch (kind) {
        case TEvent::Kind::MouseDown:
        case TEvent::Kind::MouseUp:
        case TEvent::Kind::MouseMove: Queue().Push(MouseEvent(kind, window, e[2], e[3])); break;
        case TEvent::Kind::KeyDown:
        case TEvent::Kind::KeyUp:
            Queue().Push(KeyEvent(kind == TEvent::Kind::KeyDown, window, static_cast<TKey>(e[4]), e[5] != 0, e[6] != 0));
            break;
        case TEvent::Kind::Activate:
        case TEvent::Kind::Deactivate:
        case TEvent::Kind::LookChanged: Queue().Push(WindowEvent(kind, window)); break;
        default: break; // nothing else comes from the page
        }
    }
    return true;
}

TRect WebPlatform::WorkArea()
{
    return {0, 0, static_cast<int>(PageWidth() * scale_), static_cast<int>(PageHeight() * scale_)};
}

int WebPlatform::TextWidth(const TFont& font, std::string_view text) const
{
    return static_cast<int>(std::lround(
        MeasureWidth(font.Name.c_str(), font.PixelSize(), text.data(), static_cast<int>(text.size()))));
}

int WebPlatform::LineHeight(const TFont& font) const
{
    return static_cast<int>(std::lround(MeasureLineHeight(font.Name.c_str(), font.PixelSize())));
}
