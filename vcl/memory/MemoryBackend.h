// The in-memory backend: windows without a window system. They paint into
// bitmaps that tests read pixel by pixel; events come from a script that
// tests fill; text is measured at CharWidth pixels a character at 11 pixels'
// size (6 unless a test makes the face wider), and 13 a line.
//
// - [x] windows where they are told, at once (no frame, no compositor), and
//   the work area, screen and frame a test sets (shown by FormWindow.CaptionBoundsAndVisibilityReachTheWindowAndMovesComeBack,
//   FormWindow.OpensAsDesignedWhereItFitsAndMovesJustEnoughWhereNot,
//   FormWindow.AFrameOrWorkAreaThatCannotBeIsTakenForUnknown)
// - [x] painting into a bitmap, pixel for pixel, and what of it is put on
//   screen (shown by Painting.PixelWritesWaitForTheLoopAndShowExactly, Painting.OnlyWhatChangedIsPaintedAndCopied)
// - [x] events scripted by the tests, one a turn (shown by Buttons.ClickOnlyWhenReleasedOverTheButton,
//   Keys.ClickOncePerPressAndNeverAfterADisarm)
// - [x] the screen's resolution a test sets (shown by Layout.ScalesToTheScreenResolution,
//   Layout.ScalesAgainWhenTheWindowMovesToAScreenOfAnotherResolution)
// - [ ] drawing text: it notes each run, its place, width and what the clip let through
// - [ ] sending anything it was not scripted to
#pragma once

#include "BackendKit.h"
#include "Graphics.h"
#include "PixelPainter.h"

#include <deque>
#include <optional>
#include <vector>

struct TTextRun {
    int X;
    int Y;
    std::string Text;
    int Width; // as measured in the font it was drawn in
    TRect Shown; // the part of its line box the clip let through
};

class MemoryBackend;

class MemoryWindow : public TNativeWindow {
public:
    MemoryWindow(MemoryBackend& backend, const TWindowDescription& description);
    ~MemoryWindow() override;
    void Show() override { Shown = true; }
    void Hide() override { Shown = false; }
    TPainter& BeginPaint() override;
    void Present(const TRect& r) override { Copied.push_back(r); }
    void EndPaint() override { ++Paints; }

    // Description() is the window as the form last set it: this backend moves nothing by itself.
    std::vector<TRect> Moves; // every bounds the form set, oldest first
    bool Shown = false;
    int Paints = 0;
    TBitmap Screen{0, 0, 0};
    std::vector<TTextRun> Texts; // drawn by the last paint
    std::vector<TRect> Copied; // put on screen by the last paint

private:
    void CaptionChanged() override {}
    void BoundsChanged() override { Moves.push_back(Description().Bounds); }

    MemoryBackend& backend_;
    std::unique_ptr<TPixelPainter> painter_;
};

class MemoryBackend : public TPlatform {
public:
    std::unique_ptr<TNativeWindow> CreateWindow(const TWindowDescription& description) override;
    // One scripted event a turn, as if each arrived by itself; false once the script is done.
    bool Wait(int timeoutMs) override;
    int PixelsPerInch() const override { return Ppi; }
    TRect WorkArea() override { return Work; }
    TRect ScreenArea() override { return WholeScreen.value_or(Work); }
    TFrameExtents FrameExtents(const TWindowDescription&) override { return Frame; }
    int TextWidth(const TFont& font, std::string_view text) const override;
    int LineHeight(const TFont& font) const override;

    // What will arrive, in order; window, when given, names the event's
    // window as it is when the event arrives (it may not be made yet).
    void Push(TEvent event, std::function<TNativeWindow*()> window = {})
    {
        script_.push_back({std::move(event), std::move(window)});
    }

    int Ppi = 96;
    int CharWidth = 6;
    // A face of one size (a bitmap face): its text is as wide whatever size is asked for.
    bool OneSizeFace = false;
    TRect Work{0, 0, 1024, 768};
    std::optional<TRect> WholeScreen; // none: the work area is the whole screen
    TFrameExtents Frame; // what a window manager would put around each window
    std::vector<MemoryWindow*> Windows; // alive, oldest first

private:
    struct Scripted {
        TEvent Event;
        std::function<TNativeWindow*()> Window;
    };
    std::deque<Scripted> script_;
};
