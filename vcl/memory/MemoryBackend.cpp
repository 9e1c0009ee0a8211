// The in-memory backend's windows, painter and event script.
#include "MemoryBackend.h"

#include <algorithm>

namespace {

// Texts are noted rather than drawn, so that tests read them exactly.
class MemoryPainter : public TPixelPainter {
public:
    MemoryPainter(const TTextMetrics& metrics, MemoryWindow& window) : TPixelPainter(metrics, {}), window_(window) {}

protected:
    void DoText(int x, int y, std::string_view text, const TFont& font) override
    {
        int width = Metrics().TextWidth(font, text);
        TRect shown = Clip().Intersect({x, y, x + width, y + Metrics().LineHeight(font)});
        if (!shown.IsEmpty())
            window_.Texts.push_back({x, y, std::string(text), width, shown});
    }

private:
    MemoryWindow& window_;
};

} // namespace

MemoryWindow::MemoryWindow(MemoryBackend& backend, const TWindowDescription& description)
    : TNativeWindow(description), backend_(backend)
{
}

MemoryWindow::~MemoryWindow()
{
    auto& windows = backend_.Windows;
    windows.erase(std::find(windows.begin(), windows.end(), this));
}

TPainter& MemoryWindow::BeginPaint()
{
    int width = Description().Bounds.Width(), height = Description().Bounds.Height();
    if (Screen.Width() != width || Screen.Height() != height)
        Screen = TBitmap(width, height, 0);
    Texts.clear();
    Copied.clear();
    if (!painter_)
        painter_ = std::make_unique<MemoryPainter>(backend_, *this);
    painter_->SetBuffer({Screen.Surface(), Screen.Width(), Screen.Height()});
    return *painter_;
}

std::unique_ptr<TPlatform> CreatePlatform()
{
    return std::make_unique<MemoryBackend>();
}

std::unique_ptr<TNativeWindow> MemoryBackend::CreateWindow(const TWindowDescription& description)
{
    auto window = std::make_unique<MemoryWindow>(*this, description);
    Windows.push_back(window.get());
    return window;
}

bool MemoryBackend::Wait(int)
{
    if (script_.empty())
        return false;
    Scripted next = std::move(script_.front());
    script_.pop_front();
    if (next.Window)
        next.Event.Window = next.Window();
    Queue().Push(std::move(next.Event));
    return true;
}

int MemoryBackend::TextWidth(const TFont& font, std::string_view text) const
{
    return static_cast<int>(text.size()) * CharWidth * (OneSizeFace ? 11 : font.PixelSize()) / 11;
}

int MemoryBackend::LineHeight(const TFont&) const
{
    return 13;
}
