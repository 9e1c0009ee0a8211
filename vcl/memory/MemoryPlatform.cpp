// The in-memory backend's windows, painter and event script.
#include "MemoryPlatform.h"

#include "Form.h"

#include <algorithm>
#include <cstdlib>

namespace {

class MemoryPainter : public TPainter {
public:
    MemoryPainter(const TTextMetrics& metrics, MemoryWindow& window) : TPainter(metrics), window_(window) {}

protected:
    void DoSetClip(const TRect& r) override { clip_ = r; }
    void DoFillRect(const TRect& r, TColor color) override
    {
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                Plot(x, y, color);
    }
    void DoLine(TPoint a, TPoint b, TColor color) override
    {
        // Bresenham, both ends drawn.
        int dx = std::abs(b.X - a.X), dy = -std::abs(b.Y - a.Y);
        int sx = a.X < b.X ? 1 : -1, sy = a.Y < b.Y ? 1 : -1, err = dx + dy;
        for (;;) {
            Plot(a.X, a.Y, color);
            if (a.X == b.X && a.Y == b.Y)
                return;
            int e2 = 2 * err;
            if (e2 >= dy) { err += dy; a.X += sx; }
            if (e2 <= dx) { err += dx; a.Y += sy; }
        }
    }
    void DoPoints(const TPoint* points, std::size_t count, TColor color) override
    {
        for (std::size_t i = 0; i < count; ++i)
            Plot(points[i].X, points[i].Y, color);
    }
    void DoText(int x, int y, std::string_view text, const TFont& font) override
    {
        int width = Metrics().TextWidth(font, text);
        if (!clip_.Intersect({x, y, x + width, y + Metrics().LineHeight(font)}).IsEmpty())
            window_.Texts.push_back({x, y, std::string(text), width});
    }
    void DoBlit(const TBitmap& b, const TRect& dest) override
    {
        if (b.Width() == 0 || b.Height() == 0)
            return;
        for (int y = 0; y < dest.Height(); ++y)
            for (int x = 0; x < dest.Width(); ++x)
                Plot(dest.Left + x, dest.Top + y, b.Pixel(x * b.Width() / dest.Width(), y * b.Height() / dest.Height()));
    }

private:
    void Plot(int x, int y, TColor color)
    {
        TBitmap& s = window_.Screen;
        if (x >= 0 && y >= 0 && x < s.Width() && y < s.Height() && clip_.Contains(x, y))
            s.SetPixel(x, y, color);
    }

    MemoryWindow& window_;
    TRect clip_;
};

} // namespace

std::unique_ptr<TPlatform> CreatePlatform()
{
    return std::make_unique<MemoryPlatform>();
}

MemoryWindow::MemoryWindow(TForm& form) : Form(form), Caption(form.Caption()), Bounds(form.BoundsRect()) {}

MemoryWindow::~MemoryWindow()
{
    auto& windows = static_cast<MemoryPlatform&>(*Form.Application().Platform()).Windows;
    windows.erase(std::find(windows.begin(), windows.end(), this));
}

TPainter& MemoryWindow::BeginPaint()
{
    if (Screen.Width() != Form.ClientWidth() || Screen.Height() != Form.ClientHeight())
        Screen = TBitmap(Form.ClientWidth(), Form.ClientHeight(), 0);
    Texts.clear();
    Copied.clear();
    if (!painter_)
        painter_ = std::make_unique<MemoryPainter>(*Form.Application().Platform(), *this);
    return *painter_;
}


MemoryPlatform& MemoryPlatform::Of(TApplication& application)
{
    return static_cast<MemoryPlatform&>(application.RequirePlatform());
}

std::unique_ptr<TNativeWindow> MemoryPlatform::CreateWindow(TForm& form)
{
    auto window = std::make_unique<MemoryWindow>(form);
    Windows.push_back(window.get());
    return window;
}

bool MemoryPlatform::WaitEvent(TEvent& event)
{
    if (script_.empty())
        return false;
    event = std::move(script_.front());
    script_.pop_front();
    return true;
}

int MemoryPlatform::TextWidth(const TFont& font, std::string_view text) const
{
    return static_cast<int>(text.size()) * CharWidth * font.PixelSize() / 11;
}

int MemoryPlatform::LineHeight(const TFont&) const
{
    return 13;
}

void MemoryPlatform::Click(TControl& control)
{
    TForm* form = control.Form();
    TPoint o = control.FormOrigin();
    int x = o.X + control.Width() / 2, y = o.Y + control.Height() / 2;
    Mouse(TEvent::Kind::MouseDown, *form, x, y);
    Mouse(TEvent::Kind::MouseUp, *form, x, y);
}

void MemoryPlatform::Mouse(TEvent::Kind kind, TForm& form, int x, int y)
{
    TEvent e = MakeEvent(kind, &form);
    e.X = x;
    e.Y = y;
    Push(std::move(e));
}

void MemoryPlatform::Key(TForm& form, TKey key, bool shift)
{
    for (TEvent::Kind kind : {TEvent::Kind::KeyDown, TEvent::Kind::KeyUp}) {
        TEvent e = MakeEvent(kind, &form);
        e.Key = key;
        e.Shift = shift;
        Push(std::move(e));
    }
}

void MemoryPlatform::HeldKey(TForm& form, TKey key, int repeats)
{
    for (int i = 0; i <= repeats + 1; ++i) {
        TEvent e = MakeEvent(i <= repeats ? TEvent::Kind::KeyDown : TEvent::Kind::KeyUp, &form);
        e.Key = key;
        e.Repeat = i > 0 && i <= repeats;
        Push(std::move(e));
    }
}

void MemoryPlatform::Call(std::function<void()> call)
{
    TEvent e = MakeEvent(TEvent::Kind::Call, nullptr);
    e.Call = std::move(call);
    Push(std::move(e));
}

TEvent MakeEvent(TEvent::Kind kind, TForm* form)
{
    TEvent e;
    e.Type = kind;
    e.Form = form;
    return e;
}

MemoryWindow* MemoryPlatform::WindowOf(const TForm& form) const
{
    for (MemoryWindow* w : Windows)
        if (&w->Form == &form)
            return w;
    return nullptr;
}
