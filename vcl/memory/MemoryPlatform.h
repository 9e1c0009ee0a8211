// The in-memory backend: forms without an X server. Windows paint into
// bitmaps that tests read pixel by pixel; events come from a script that
// tests fill; text is measured at CharWidth pixels a character at 11 pixels'
// size (6 unless a test makes the face wider), and 13 a line.
#pragma once

#include "Application.h"
#include "Graphics.h"
#include "PixelPainter.h"
#include "Platform.h"

#include <deque>
#include <vector>

struct TTextRun {
    int X;
    int Y;
    std::string Text;
    int Width; // as measured in the font it was drawn in
};

// An event of kind for form, every other field at its default.
TEvent MakeEvent(TEvent::Kind kind, TForm* form);

class MemoryWindow : public TNativeWindow {
public:
    explicit MemoryWindow(TForm& form);
    ~MemoryWindow() override;
    void SetCaption(const std::string& caption) override { Caption = caption; }
    void SetBounds(const TRect& bounds) override
    {
        Bounds = bounds;
        Moves.push_back(bounds);
    }
    void Show() override { Shown = true; }
    void Hide() override { Shown = false; }
    TPainter& BeginPaint() override;
    void Present(const TRect& r) override { Copied.push_back(r); }
    void EndPaint() override { ++Paints; }

    TForm& Form;
    std::string Caption;
    TRect Bounds; // on screen, as last set by the form
    std::vector<TRect> Moves; // every bounds the form set, oldest first
    bool Shown = false;
    int Paints = 0;
    TBitmap Screen{0, 0, 0};
    std::vector<TTextRun> Texts; // drawn by the last paint
    std::vector<TRect> Copied; // put on screen by the last paint

private:
    std::unique_ptr<TPixelPainter> painter_;
};

class MemoryPlatform : public TPlatform {
public:
    static MemoryPlatform& Of(TApplication& application);

    std::unique_ptr<TNativeWindow> CreateWindow(TForm& form) override;
    bool Pending() override { return !script_.empty(); }
    bool WaitEvent(TEvent& event) override;
    int PixelsPerInch() const override { return Ppi; }
    TRect WorkArea() override { return Work; }
    int TextWidth(const TFont& font, std::string_view text) const override;
    int LineHeight(const TFont& font) const override;

    // Scripting.
    void Push(TEvent event) { script_.push_back(std::move(event)); }
    void Mouse(TEvent::Kind kind, TForm& form, int x, int y);
    void Click(TControl& control); // press and release at its centre
    void Key(TForm& form, TKey key, bool shift = false); // down and up
    // A key held down long enough for `repeats` autorepeats, then released.
    void HeldKey(TForm& form, TKey key, int repeats);
    void Call(std::function<void()> call);
    MemoryWindow* WindowOf(const TForm& form) const;

    int Ppi = 96;
    int CharWidth = 6;
    TRect Work{0, 0, 1024, 768};
    std::vector<MemoryWindow*> Windows; // alive, oldest first

private:
    std::deque<TEvent> script_;
};
