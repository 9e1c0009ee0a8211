// The in-memory backend's windows, painter and event script.
#include "MemoryPlatform.h"

#include "Form.h"
#include "PixelPainter.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Texts are noted rather than drawn, so that tests read them exactly.
class MemoryPainter : public TPixelPainter {
public:
    MemoryPainter(const TTextMetrics& metrics, MemoryWindow& window) : TPixelPainter(metrics, {}), window_(window) {}

protected:
    void DoText(int x, int y, std::string_view text, const TFont& font) override
    {
        int width = Metrics().TextWidth(font, text);
        if (!Clip().Intersect({x, y, x + width, y + Metrics().LineHeight(font)}).IsEmpty())
            window_.Texts.push_back({x, y, std::string(text), width});
    }

private:
    MemoryWindow& window_;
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
    painter_->SetBuffer({Screen.Surface(), Screen.Width(), Screen.Height()});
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
