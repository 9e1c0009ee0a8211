// Text through Xft; rectangles, lines and points through the GC; bitmaps as
// XImages, or as the pixels written since they were last drawn.
#include "X11Drawing.h"

#include "BlockScale.h"
#include "Exception.h"
#include "FontChoice.h"
#include "Graphics.h"

#include <X11/Xft/Xft.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

X11Fonts::~X11Fonts()
{
    for (auto& [key, font] : cache_)
        XftFontClose(platform_.Dpy(), font);
}

XftFont* X11Fonts::Get(const TFont& font)
{
    std::pair<std::string, int> key{font.Name, font.PixelSize()};
    if (auto it = cache_.find(key); it != cache_.end())
        return it->second;
    // Grey edges need a visual with colour channels to blend in; on a
    // colormapped one the server's RENDER draws each string as a solid box
    // (Xvfb at depth 8), so Xft draws solid glyphs with core requests there.
    Display* dpy = platform_.Dpy();
    Visual* visual = DefaultVisual(dpy, platform_.Screen());
    FcBool smooth = visual->c_class == TrueColor || visual->c_class == DirectColor;
    if (!smooth && cache_.empty()) {
        FcPattern* defaults = FcPatternCreate();
        FcPatternAddBool(defaults, XFT_RENDER, FcFalse);
        XftDefaultSet(dpy, defaults); // Xft owns it now
    }
    FcPattern* pattern = CaptionPattern(font.Name.c_str(), key.second, smooth);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    XftDefaultSubstitute(dpy, platform_.Screen(), pattern);
    FcPattern* chosen = ChooseFace(nullptr, pattern);
    FcPatternDestroy(pattern);
    XftFont* face = chosen ? XftFontOpenPattern(dpy, chosen) : nullptr; // it owns chosen when it opens
    if (!face) {
        if (chosen)
            FcPatternDestroy(chosen);
        throw Exception(NoFaceReason(font.Name));
    }
    cache_.emplace(key, face);
    return face;
}

int X11Fonts::TextWidth(const TFont& font, std::string_view text)
{
    XftFont* face = Get(font);
    for (const Measure& m : measured_)
        if (m.face == face && m.text == text)
            return m.width;
    XGlyphInfo extents;
    XftTextExtentsUtf8(platform_.Dpy(), face, reinterpret_cast<const FcChar8*>(text.data()),
                       static_cast<int>(text.size()), &extents);
    Measure& m = measured_[nextMeasure_++ % measured_.size()];
    m.face = face;
    m.text.assign(text); // into the room the text before it had
    m.width = extents.xOff;
    return extents.xOff;
}

int X11Fonts::LineHeight(const TFont& font)
{
    XftFont* face = Get(font);
    return face->ascent + face->descent;
}

namespace {

class X11Painter : public TPainter {
public:
    X11Painter(X11Platform& platform, Drawable target, Window window, GC gc, std::vector<TRect>& onScreen,
               X11DeferredPoints& deferred, GC unclipped)
        : TPainter(platform), platform_(platform), target_(target), window_(window), gc_(gc), onScreen_(onScreen),
          deferred_(deferred), unclipped_(unclipped)
    {
        Display* dpy = platform.Dpy();
        int screen = platform.Screen();
        draw_ = XftDrawCreate(dpy, target, DefaultVisual(dpy, screen), DefaultColormap(dpy, screen));
    }
    ~X11Painter() override
    {
        Display* dpy = platform_.Dpy();
        int screen = platform_.Screen();
        for (auto& [value, color] : colors_)
            XftColorFree(dpy, DefaultVisual(dpy, screen), DefaultColormap(dpy, screen), &color);
        XftDrawDestroy(draw_);
    }

protected:
    void DoSetClip(const TRect& r) override
    {
        // The GC is the painter's alone: a clip it has already is not sent again.
        if (clipSent_ && r == clip_)
            return;
        clipSent_ = true;
        clip_ = r;
        xclip_ = {static_cast<short>(r.Left), static_cast<short>(r.Top), static_cast<unsigned short>(r.Width()),
                  static_cast<unsigned short>(r.Height())};
        XSetClipRectangles(platform_.Dpy(), gc_, 0, 0, &xclip_, 1, Unsorted);
        textClipStale_ = true; // set when text is drawn: many rectangles have none
    }
    void DoFillRect(const TRect& r, TColor color) override
    {
        if (r.Width() <= 0 || r.Height() <= 0)
            return;
        Drawn(r);
        SetColor(color);
        XFillRectangle(platform_.Dpy(), target_, gc_, r.Left, r.Top, static_cast<unsigned>(r.Width()),
                       static_cast<unsigned>(r.Height()));
    }
    void DoLine(TPoint a, TPoint b, TColor color) override
    {
        Drawn({std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X) + 1, std::max(a.Y, b.Y) + 1});
        SetColor(color);
        LineStyle(LineSolid);
        XDrawLine(platform_.Dpy(), target_, gc_, a.X, a.Y, b.X, b.Y);
        XDrawPoint(platform_.Dpy(), target_, gc_, b.X, b.Y); // include the last point, like FillRect's edges
    }
    void DoPoints(const TPoint* points, std::size_t count, TColor color) override
    {
        dots_.clear();
        TRect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (std::size_t i = 0; i < count; ++i) {
            box = {std::min(box.Left, points[i].X), std::min(box.Top, points[i].Y), std::max(box.Right, points[i].X + 1),
                   std::max(box.Bottom, points[i].Y + 1)};
            dots_.push_back({static_cast<short>(points[i].X), static_cast<short>(points[i].Y)});
        }
        Drawn(box);
        SetColor(color);
        XDrawPoints(platform_.Dpy(), target_, gc_, dots_.data(), static_cast<int>(dots_.size()), CoordModeOrigin);
    }
    // Dotted, one pixel in every two, as the layer draws it: four dashed
    // segments in one request, each beginning its dashes anew, where a
    // point a dot took four bytes each (two thirds of a press's, beside the
    // plot's points).
    void DoDrawFocusRect(const TRect& f) override
    {
        if (f.IsEmpty())
            return;
        Drawn(f);
        SetColor(Resolved(clBtnText));
        Display* dpy = platform_.Dpy();
        if (!dotsSet_) {
            static const char dots[] = {1, 1};
            XSetDashes(dpy, gc_, 0, dots, 2);
            dotsSet_ = true;
        }
        auto s = [](int v) { return static_cast<short>(v); };
        XSegment edges[] = {{s(f.Left), s(f.Top), s(f.Right - 1), s(f.Top)},
                            {s(f.Left), s(f.Bottom - 1), s(f.Right - 1), s(f.Bottom - 1)},
                            {s(f.Left), s(f.Top), s(f.Left), s(f.Bottom - 1)},
                            {s(f.Right - 1), s(f.Top), s(f.Right - 1), s(f.Bottom - 1)}};
        LineStyle(LineOnOffDash);
        XDrawSegments(dpy, target_, gc_, edges, 4);
    }
    void DoText(int x, int y, std::string_view text, const TFont& font) override
    {
        XftFont* face = platform_.Fonts().Get(font);
        if (textClipStale_) {
            if (!textClipSent_ || !(textClip_ == clip_))
                XftDrawSetClipRectangles(draw_, 0, 0, &xclip_, 1);
            textClipSent_ = true;
            textClip_ = clip_;
            textClipStale_ = false;
        }
        // No glyph reaches further than the widest advance, and a line's height either side is ample.
        int h = face->ascent + face->descent;
        Drawn({x - h, y, x + face->max_advance_width * static_cast<int>(text.size()) + h, y + h});
        XftDrawStringUtf8(draw_, &TextColor(font.Color), face, x, y + face->ascent,
                          reinterpret_cast<const FcChar8*>(text.data()), static_cast<int>(text.size()));
    }
    void DoBlit(const TBitmap& bitmap, const TRect& dest) override
    {
        if (dest.IsEmpty() || bitmap.Width() == 0 || bitmap.Height() == 0)
            return;
        // Only what was written since it was last drawn here travels, when that
        // is still on the target and all of it can be drawn now.
        bool whole = clip_.Intersect(dest) == dest;
        std::size_t first = 0;
        const std::vector<TPoint>* changes = nullptr;
        // Points only add to what is there. Where the server is on this
        // machine, bytes are cheap and a copy is not: they go straight onto
        // the window. Across a network (ssh -X, a thin client) they go once,
        // into the back buffer, whose copy to the window is one small request.
        bool local = platform_.LocalServer();
        if (whole && shown_.Valid && shown_.Id == bitmap.Id() && shown_.Dest == dest
            && (changes = bitmap.ChangesSince(shown_.Version, first)) && Addable(bitmap, dest, *changes, first)) {
            if (local)
                DrawStraight(bitmap, dest, *changes, first, false);
            else
                DrawChanges(bitmap, dest, *changes, first, {target_});
        } else if (whole && (changes = bitmap.ChangesSince(0, first)) && Addable(bitmap, dest, *changes, first)) {
            // The fill it was made with, and the writes since: a new bitmap's first press.
            if (local) {
                DrawStraight(bitmap, dest, *changes, first, true);
            } else {
                DoFillRect(dest, bitmap.Fill());
                DrawChanges(bitmap, dest, *changes, first, {target_});
            }
        } else {
            Before(dest);
            DrawWhole(bitmap, dest);
        }
        shown_ = {bitmap.Id(), bitmap.Version(), dest, whole};
    }

private:
    // Onto the window, which then needs no copy of dest (onScreen), and into
    // the back buffer a moment later (X11DeferredPoints), after the rest of
    // the frame: the fill first where fill says so.
    void DrawStraight(const TBitmap& bitmap, const TRect& dest, const std::vector<TPoint>& changes, std::size_t first,
                      bool fill)
    {
        deferring_ = true;
        deferArea_ = dest;
        if (fill) {
            SetColor(bitmap.Fill());
            XRectangle r{static_cast<short>(dest.Left), static_cast<short>(dest.Top),
                         static_cast<unsigned short>(dest.Width()), static_cast<unsigned short>(dest.Height())};
            XFillRectangles(platform_.Dpy(), window_, gc_, &r, 1);
            deferred_.Add(platform_.PixelOf(bitmap.Fill()), &r, 1, dest);
        }
        DrawChanges(bitmap, dest, changes, first, {window_});
        deferring_ = false;
        onScreen_.push_back(dest);
    }

    // Points still bound for the target go before what is drawn over them
    // (the clip's part of r: nothing is drawn outside it).
    void Before(const TRect& r)
    {
        if (deferred_.Meets(clip_.Intersect(r)))
            deferred_.Send(platform_.Dpy(), target_, unclipped_);
    }

    // Something else drawn inside the clip over the bitmap last drawn: it is no longer there whole.
    void Drawn(const TRect& r)
    {
        Before(r);
        if (shown_.Valid && !clip_.Intersect(r).Intersect(shown_.Dest).IsEmpty())
            shown_.Valid = false;
    }

    // Whether the writes can be drawn one by one over what is there: where
    // blocks overlap, one of the fill's colour would cut into its neighbours'.
    static bool Addable(const TBitmap& bitmap, const TRect& dest, const std::vector<TPoint>& changes, std::size_t first)
    {
        if (TBlockScale(bitmap.Width(), dest.Width()).Tiles() && TBlockScale(bitmap.Height(), dest.Height()).Tiles())
            return true;
        return std::none_of(changes.begin() + static_cast<std::ptrdiff_t>(first), changes.end(),
                            [&](TPoint p) { return bitmap.Pixel(p.X, p.Y) == bitmap.Fill(); });
    }

    // Each written pixel takes the colour it has now; scaled, it is a block.
    // Runs of one colour go as one request.
    void DrawChanges(const TBitmap& bitmap, const TRect& dest, const std::vector<TPoint>& changes, std::size_t first,
                     std::initializer_list<Drawable> targets)
    {
        targets_ = targets;
        int bw = bitmap.Width(), bh = bitmap.Height(), w = dest.Width(), h = dest.Height();
        if (bw == w && bh == h) {
            // Unscaled, each pixel is a point: a press's thousand go in one request.
            points_.resize(changes.size() - first);
            const std::uint32_t* pixels = bitmap.Data();
            std::size_t n = 0, from = 0;
            TColor run = 0;
            for (std::size_t i = first; i < changes.size(); ++i) {
                TPoint p = changes[i];
                TColor c = pixels[static_cast<std::size_t>(p.Y) * static_cast<std::size_t>(bw) + static_cast<std::size_t>(p.X)];
                if (n > from && c != run) {
                    FlushPoints(run, from, n);
                    from = n;
                }
                run = c;
                points_[n++] = {static_cast<short>(dest.Left + p.X), static_cast<short>(dest.Top + p.Y)};
            }
            FlushPoints(run, from, n);
            return;
        }
        // Scaled, each pixel is a block of one size (BlockScale.h).
        TBlockScale across(bw, w), down(bh, h);
        rects_.clear();
        TColor run = 0;
        for (std::size_t i = first; i < changes.size(); ++i) {
            TPoint p = changes[i];
            TColor c = bitmap.Pixel(p.X, p.Y);
            if (!rects_.empty() && c != run)
                FlushRects(run);
            run = c;
            rects_.push_back({static_cast<short>(dest.Left + across.Start(p.X)), static_cast<short>(dest.Top + down.Start(p.Y)),
                              static_cast<unsigned short>(across.Size()), static_cast<unsigned short>(down.Size())});
        }
        FlushRects(run);
    }

    // Points [from, to) of points_, in one request to each target.
    void FlushPoints(TColor color, std::size_t from, std::size_t to)
    {
        if (to == from)
            return;
        SetColor(color);
        for (Drawable d : targets_)
            XDrawPoints(platform_.Dpy(), d, gc_, points_.data() + from, static_cast<int>(to - from), CoordModeOrigin);
        if (deferring_)
            deferred_.Add(platform_.PixelOf(color), points_.data() + from, to - from, deferArea_);
    }

    void FlushRects(TColor color)
    {
        if (rects_.empty())
            return;
        SetColor(color);
        for (Drawable d : targets_)
            XFillRectangles(platform_.Dpy(), d, gc_, rects_.data(), static_cast<int>(rects_.size()));
        if (deferring_)
            deferred_.Add(platform_.PixelOf(color), rects_.data(), rects_.size(), deferArea_);
        rects_.clear();
    }

    // Every pixel, scaled to fill dest, in an image of the
    // visual's own layout (8, 16 or 32 bits a pixel). Rare: a bitmap drawn
    // before, or made from the fill it was made with, goes by its writes.
    void DrawWhole(const TBitmap& bitmap, const TRect& dest)
    {
        int w = dest.Width(), h = dest.Height();
        Display* dpy = platform_.Dpy();
        int screen = platform_.Screen();
        XImage* image = XCreateImage(dpy, DefaultVisual(dpy, screen), static_cast<unsigned>(DefaultDepth(dpy, screen)),
                                     ZPixmap, 0, nullptr, static_cast<unsigned>(w), static_cast<unsigned>(h),
                                     BitmapPad(dpy), 0);
        if (!image)
            throw Exception("cannot make an X image of " + std::to_string(w) + " x " + std::to_string(h));
        std::vector<char> data(static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(h));
        image->data = data.data();
        if (w == bitmap.Width() && h == bitmap.Height()) {
            const std::uint32_t* pixels = bitmap.Data();
            TColor last = ~clBlack;
            unsigned long pixel = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    TColor c = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
                    if (c != last) {
                        pixel = platform_.PixelOf(c);
                        last = c;
                    }
                    XPutPixel(image, x, y, pixel);
                }
        } else {
            // The fill, then each other pixel as its block (BlockScale.h).
            unsigned long fill = platform_.PixelOf(bitmap.Fill());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    XPutPixel(image, x, y, fill);
            ForEachBlock(bitmap, w, h, [&](TColor c, int left, int top, int width, int height) {
                unsigned long pixel = platform_.PixelOf(c);
                for (int y = top; y < top + height; ++y)
                    for (int x = left; x < left + width; ++x)
                        XPutPixel(image, x, y, pixel);
            });
        }
        XPutImage(dpy, target_, gc_, image, 0, 0, dest.Left, dest.Top, static_cast<unsigned>(w), static_cast<unsigned>(h));
        image->data = nullptr; // data owns the pixels
        XDestroyImage(image);
    }

    // Allocated once per colour: text is drawn on every paint.
    XftColor& TextColor(TColor value)
    {
        auto it = colors_.find(value);
        if (it == colors_.end()) {
            XRenderColor rc{static_cast<unsigned short>(((value >> 16) & 0xFF) * 0x101),
                            static_cast<unsigned short>(((value >> 8) & 0xFF) * 0x101),
                            static_cast<unsigned short>((value & 0xFF) * 0x101), 0xFFFF};
            Display* dpy = platform_.Dpy();
            int screen = platform_.Screen();
            XftColor color;
            if (!XftColorAllocValue(dpy, DefaultVisual(dpy, screen), DefaultColormap(dpy, screen), &rc, &color))
                throw Exception("cannot allocate a text colour");
            it = colors_.emplace(value, color).first;
        }
        return it->second;
    }

    void SetColor(TColor color)
    {
        if (color != current_) {
            XSetForeground(platform_.Dpy(), gc_, platform_.PixelOf(color));
            current_ = color;
        }
    }

    // The bitmap last drawn, and whether it is still on the target as drawn.
    struct Shown {
        std::uint64_t Id = 0;
        std::uint64_t Version = 0;
        TRect Dest;
        bool Valid = false;
    };

    X11Platform& platform_;
    Drawable target_;
    Window window_;
    GC gc_;
    std::vector<TRect>& onScreen_;
    X11DeferredPoints& deferred_;
    GC unclipped_;
    bool deferring_ = false; // the changes drawn go to the target later
    TRect deferArea_; // where they go
    bool dotsSet_ = false; // the GC's dashes are the focus mark's dots
    int lineStyle_ = LineSolid;
    // Lines solid, or dotted for the focus mark; changed only when it changes.
    void LineStyle(int style)
    {
        if (style != lineStyle_) {
            XSetLineAttributes(platform_.Dpy(), gc_, 0, style, CapButt, JoinMiter);
            lineStyle_ = style;
        }
    }
    std::vector<Drawable> targets_; // where changed pixels go
    XftDraw* draw_ = nullptr;
    TRect clip_;
    XRectangle xclip_{};
    bool textClipStale_ = false;
    bool clipSent_ = false, textClipSent_ = false; // the GC's and the text's clip, as last sent
    TRect textClip_;
    std::map<TColor, XftColor> colors_;
    Shown shown_;
    std::vector<XRectangle> rects_;
    std::vector<XPoint> points_; // a bitmap's changed pixels
    std::vector<XPoint> dots_; // what DoPoints draws
    TColor current_ = 0xFFFFFFFFu;
};

} // namespace

std::unique_ptr<TPainter> MakeX11Painter(X11Platform& platform, Drawable target, Window window, GC gc,
                                         std::vector<TRect>& onScreen, X11DeferredPoints& deferred,
                                         GC unclipped)
{
    return std::make_unique<X11Painter>(platform, target, window, gc, onScreen, deferred, unclipped);
}

namespace {

TRect Joined(const TRect& a, const TRect& b)
{
    if (a.IsEmpty())
        return b;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

} // namespace

void X11DeferredPoints::Add(unsigned long pixel, const XPoint* points, std::size_t count, const TRect& area)
{
    Note({pixel, false, points_.size(), points_.size() + count}, area);
    points_.insert(points_.end(), points, points + count);
}

void X11DeferredPoints::Add(unsigned long pixel, const XRectangle* rects, std::size_t count, const TRect& area)
{
    Note({pixel, true, rects_.size(), rects_.size() + count}, area);
    rects_.insert(rects_.end(), rects, rects + count);
}

void X11DeferredPoints::Note(const Run& run, const TRect& area)
{
    if (!Pending())
        due_ = Clock::now() + Lag;
    runs_.push_back(run);
    area_ = Joined(area_, area);
}

void X11DeferredPoints::Send(Display* dpy, Drawable target, GC gc)
{
    for (const Run& r : runs_) {
        XSetForeground(dpy, gc, r.pixel);
        int n = static_cast<int>(r.to - r.from);
        if (r.rects)
            XFillRectangles(dpy, target, gc, rects_.data() + r.from, n);
        else
            XDrawPoints(dpy, target, gc, points_.data() + r.from, n, CoordModeOrigin);
    }
    runs_.clear();
    points_.clear();
    rects_.clear();
    area_ = {};
}
