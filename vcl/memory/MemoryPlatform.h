// The in-memory backend: forms without an X server. Windows paint into
// bitmaps that tests read pixel by pixel; events come from a script that
// tests fill; text is measured at 6 pixels a character and 13 a line.
#pragma once

#include "Application.h"
#include "Graphics.h"
#include "Platform.h"

#include <deque>
#include <vector>

struct TTextRun {
    int X;
    int Y;
    std::string Text;
};

class MemoryWindow : public TNativeWindow {
public:
    explicit MemoryWindow(TForm& form);
    ~MemoryWindow() override;
    void SetCaption(const std::string& caption) override { Caption = caption; }
    void Show() override { Shown = true; }
    void Hide() override { Shown = false; }
    TPainter& BeginPaint() override;
    void EndPaint() override { ++Paints; }

    TForm& Form;
    std::string Caption;
    bool Shown = false;
    int Paints = 0;
    TBitmap Screen{0, 0, 0};
    std::vector<TTextRun> Texts; // drawn by the last paint

private:
    std::unique_ptr<TPainter> painter_;
};

class MemoryPlatform : public TPlatform {
public:
    static MemoryPlatform& Of(TApplication& application);

    std::unique_ptr<TNativeWindow> CreateWindow(TForm& form) override;
    bool Pending() override { return !script_.empty(); }
    bool WaitEvent(TEvent& event) override;
    int PixelsPerInch() const override { return Ppi; }
    int TextWidth(const TFont& font, std::string_view text) const override;
    int LineHeight(const TFont& font) const override;

    // Scripting.
    void Push(TEvent event) { script_.push_back(std::move(event)); }
    void Click(TControl& control); // press and release at its centre
    void Key(TForm& form, TKey key, bool shift = false); // down and up
    void Call(std::function<void()> call);
    MemoryWindow* WindowOf(const TForm& form) const;

    int Ppi = 96;
    std::vector<MemoryWindow*> Windows; // alive, oldest first

private:
    std::deque<TEvent> script_;
};
