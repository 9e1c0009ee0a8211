// Fonts and painting on X pixmaps. X11Drawing.cpp is the one file that uses Xft.
#pragma once

#include "X11Platform.h"

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct _XftFont;

class X11Fonts {
public:
    explicit X11Fonts(X11Platform& platform) : platform_(platform) {}
    ~X11Fonts();
    // The face for font at its pixel size: fontconfig's preference for its
    // family, then faces with Arial's metrics, passing over any that lacks
    // text's characters (see FontChoice.h).
    _XftFont* Get(const TFont& font);
    int TextWidth(const TFont& font, std::string_view text);
    int LineHeight(const TFont& font);

private:
    X11Platform& platform_;
    std::map<std::pair<std::string, int>, _XftFont*> cache_;
    // The last few texts measured, by face, and their widths: a press asks
    // eight times, for the button's caption and the count's, and only the
    // count's is new. A face's measures never change.
    struct Measure {
        const _XftFont* face = nullptr;
        std::string text;
        int width = 0;
    };
    std::array<Measure, 16> measured_;
    std::size_t nextMeasure_ = 0;
};

// Points a paint drew straight onto the window (a local server's), bound
// for the back buffer too. They go there a moment later, so that the server
// draws what is seen first and the back buffer's copy after the frame, off
// its way to the screen; at once where anything is drawn over them or copied
// from where they go.
class X11DeferredPoints {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds Lag{1};

    void Add(unsigned long pixel, const XPoint* points, std::size_t count, const TRect& area);
    void Add(unsigned long pixel, const XRectangle* rects, std::size_t count, const TRect& area);
    bool Pending() const { return !runs_.empty(); }
    bool Meets(const TRect& r) const { return Pending() && !area_.Intersect(r).IsEmpty(); }
    Clock::time_point Due() const { return due_; } // Lag after the first of them
    // Through gc, unclipped (each was inside the clip it was drawn in), whose foreground it sets.
    void Send(Display* dpy, Drawable target, GC gc);

private:
    struct Run {
        unsigned long pixel;
        bool rects;
        std::size_t from, to;
    };
    void Note(const Run& run, const TRect& area); // the first starts the lag

    std::vector<Run> runs_;
    std::vector<XPoint> points_;
    std::vector<XRectangle> rects_;
    TRect area_;
    Clock::time_point due_;
};

// Paints into target, the window's off-screen pixmap, through gc, which is
// the painter's alone (it keeps its clip from paint to paint). What it also
// draws straight onto window it adds to onScreen, so that the window need
// not copy it, and leaves in deferred for target, to be sent through the
// unclipped GC.
std::unique_ptr<TPainter> MakeX11Painter(X11Platform& platform, Drawable target, Window window, GC gc,
                                         std::vector<TRect>& onScreen, X11DeferredPoints& deferred,
                                         GC unclipped);
