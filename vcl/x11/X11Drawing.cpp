// Text through Xft; rectangles, lines and points through the GC; bitmaps as XImages.
#include "X11Drawing.h"

#include "Exception.h"
#include "Graphics.h"

#include <X11/Xft/Xft.h>
#include <X11/Xutil.h>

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
    // Arial comes second: fontconfig maps it to a metric-compatible face
    // (Liberation Sans) when the first family is missing, so captions keep
    // the widths the layout was made for.
    XftFont* face = XftFontOpen(platform_.Dpy(), platform_.Screen(), XFT_FAMILY, XftTypeString, font.Name.c_str(),
                                XFT_FAMILY, XftTypeString, "Arial", XFT_FAMILY, XftTypeString, "Liberation Sans",
                                XFT_FAMILY, XftTypeString, "sans-serif", XFT_PIXEL_SIZE, XftTypeDouble,
                                static_cast<double>(key.second > 0 ? key.second : 1), nullptr);
    if (!face)
        throw Exception("no font matches " + font.Name);
    cache_.emplace(key, face);
    return face;
}

int X11Fonts::TextWidth(const TFont& font, std::string_view text)
{
    XGlyphInfo extents;
    XftTextExtentsUtf8(platform_.Dpy(), Get(font), reinterpret_cast<const FcChar8*>(text.data()),
                       static_cast<int>(text.size()), &extents);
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
    X11Painter(X11Platform& platform, Drawable target, GC gc)
        : TPainter(platform), platform_(platform), target_(target), gc_(gc)
    {
        Display* dpy = platform.Dpy();
        int screen = platform.Screen();
        draw_ = XftDrawCreate(dpy, target, DefaultVisual(dpy, screen), DefaultColormap(dpy, screen));
        Visual* visual = DefaultVisual(dpy, screen);
        native_ = DefaultDepth(dpy, screen) >= 24 && visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00
            && visual->blue_mask == 0xFF;
    }
    ~X11Painter() override
    {
        Display* dpy = platform_.Dpy();
        int screen = platform_.Screen();
        for (auto& [value, color] : colors_)
            XftColorFree(dpy, DefaultVisual(dpy, screen), DefaultColormap(dpy, screen), &color);
        XftDrawDestroy(draw_);
        if (copy_) {
            XFreePixmap(dpy, copy_);
            XFreeGC(dpy, copyGc_);
        }
        if (image_) {
            image_->data = nullptr; // the pixels belong to scratch_
            XDestroyImage(image_);
        }
    }

protected:
    void DoSetClip(const TRegion& region) override
    {
        clip_.clear();
        for (const TRect& r : region.Rects())
            clip_.push_back({static_cast<short>(r.Left), static_cast<short>(r.Top), static_cast<unsigned short>(r.Width()),
                             static_cast<unsigned short>(r.Height())});
        XSetClipRectangles(platform_.Dpy(), gc_, 0, 0, clip_.data(), static_cast<int>(clip_.size()), Unsorted);
        XftDrawSetClipRectangles(draw_, 0, 0, clip_.data(), static_cast<int>(clip_.size()));
    }
    void DoFillRect(const TRect& r, TColor color) override
    {
        if (r.Width() <= 0 || r.Height() <= 0)
            return;
        SetColor(color);
        XFillRectangle(platform_.Dpy(), target_, gc_, r.Left, r.Top, static_cast<unsigned>(r.Width()),
                       static_cast<unsigned>(r.Height()));
    }
    void DoLine(TPoint a, TPoint b, TColor color) override
    {
        SetColor(color);
        XDrawLine(platform_.Dpy(), target_, gc_, a.X, a.Y, b.X, b.Y);
        XDrawPoint(platform_.Dpy(), target_, gc_, b.X, b.Y); // include the last point, like FillRect's edges
    }
    void DoPoint(int x, int y, TColor color) override
    {
        SetColor(color);
        XDrawPoint(platform_.Dpy(), target_, gc_, x, y);
    }
    void DoText(int x, int y, std::string_view text, const TFont& font) override
    {
        XftFont* face = platform_.Fonts().Get(font);
        XftDrawStringUtf8(draw_, &TextColor(font.Color), face, x, y + face->ascent,
                          reinterpret_cast<const FcChar8*>(text.data()), static_cast<int>(text.size()));
    }
    void DoBlit(const TBitmap& bitmap, const TRect& dest) override
    {
        int w = dest.Width(), h = dest.Height();
        if (w <= 0 || h <= 0 || bitmap.Width() == 0 || bitmap.Height() == 0)
            return;
        Display* dpy = platform_.Dpy();
        if (native_ && w == bitmap.Width() && h == bitmap.Height()) {
            // Kept on the server: only the pixels written since the last paint travel.
            SyncCopy(bitmap);
            XCopyArea(dpy, copy_, target_, gc_, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), dest.Left, dest.Top);
            return;
        }
        // Scaled to fill, nearest pixel; converted when the visual differs.
        scratch_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        const std::uint32_t* pixels = bitmap.Data();
        for (int y = 0; y < h; ++y) {
            const std::uint32_t* row = pixels + static_cast<std::size_t>(y * bitmap.Height() / h) * bitmap.Width();
            for (int x = 0; x < w; ++x) {
                TColor c = row[x * bitmap.Width() / w];
                scratch_[static_cast<std::size_t>(y) * w + x] = native_ ? c : static_cast<std::uint32_t>(platform_.PixelOf(c));
            }
        }
        Put(scratch_.data(), target_, gc_, dest.Left, dest.Top, w, h);
    }

private:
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

    // Brings the server-side copy of bitmap up to date.
    void SyncCopy(const TBitmap& bitmap)
    {
        Display* dpy = platform_.Dpy();
        int w = bitmap.Width(), h = bitmap.Height();
        if (copy_ && (copyWidth_ != w || copyHeight_ != h)) {
            XFreePixmap(dpy, copy_);
            XFreeGC(dpy, copyGc_);
            copy_ = 0;
        }
        if (!copy_) {
            copy_ = XCreatePixmap(dpy, target_, static_cast<unsigned>(w), static_cast<unsigned>(h),
                                  static_cast<unsigned>(DefaultDepth(dpy, platform_.Screen())));
            // A GC of its own: the window's is clipped to the damage, in the window's coordinates.
            XGCValues values{};
            values.graphics_exposures = False;
            copyGc_ = XCreateGC(dpy, copy_, GCGraphicsExposures, &values);
            copyColor_ = 0xFFFFFFFFu;
            copyWidth_ = w;
            copyHeight_ = h;
            copyId_ = 0;
        }
        std::size_t first = 0;
        const std::vector<TPoint>* changes =
            copyId_ == bitmap.Id() ? bitmap.ChangesSince(copyVersion_, first) : nullptr;
        if (!changes) {
            Put(bitmap.Data(), copy_, copyGc_, 0, 0, w, h);
        } else {
            // Runs of one colour go as one request; a pixel takes the colour it has now.
            points_.clear();
            TColor run = 0;
            for (std::size_t i = first; i < changes->size(); ++i) {
                TPoint p = (*changes)[i];
                TColor c = bitmap.Pixel(p.X, p.Y);
                if (!points_.empty() && c != run)
                    FlushPoints(run);
                run = c;
                points_.push_back({static_cast<short>(p.X), static_cast<short>(p.Y)});
            }
            FlushPoints(run);
        }
        copyId_ = bitmap.Id();
        copyVersion_ = bitmap.Version();
    }

    void FlushPoints(TColor color)
    {
        if (points_.empty())
            return;
        if (color != copyColor_) {
            XSetForeground(platform_.Dpy(), copyGc_, platform_.PixelOf(color));
            copyColor_ = color;
        }
        XDrawPoints(platform_.Dpy(), copy_, copyGc_, points_.data(), static_cast<int>(points_.size()), CoordModeOrigin);
        points_.clear();
    }

    void Put(const std::uint32_t* pixels, Drawable target, GC gc, int x, int y, int w, int h)
    {
        Display* dpy = platform_.Dpy();
        if (!image_ || image_->width != w || image_->height != h) {
            if (image_) {
                image_->data = nullptr;
                XDestroyImage(image_);
            }
            image_ = XCreateImage(dpy, DefaultVisual(dpy, platform_.Screen()),
                                  static_cast<unsigned>(DefaultDepth(dpy, platform_.Screen())), ZPixmap, 0, nullptr,
                                  static_cast<unsigned>(w), static_cast<unsigned>(h), 32, w * 4);
            if (!image_)
                throw Exception("cannot make an X image of " + std::to_string(w) + " x " + std::to_string(h));
        }
        // XPutImage only reads the pixels; the image never owns them.
        image_->data = const_cast<char*>(reinterpret_cast<const char*>(pixels));
        XPutImage(dpy, target, gc, image_, 0, 0, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
        image_->data = nullptr;
    }

    void SetColor(TColor color)
    {
        if (color != current_) {
            XSetForeground(platform_.Dpy(), gc_, platform_.PixelOf(color));
            current_ = color;
        }
    }

    X11Platform& platform_;
    Drawable target_;
    GC gc_;
    XftDraw* draw_ = nullptr;
    bool native_ = false; // the visual takes 0x00RRGGBB words as they are
    XImage* image_ = nullptr;
    std::vector<std::uint32_t> scratch_;
    std::vector<XRectangle> clip_;
    std::map<TColor, XftColor> colors_;
    Pixmap copy_ = 0; // the server's copy of the last bitmap shown unscaled
    GC copyGc_ = nullptr;
    TColor copyColor_ = 0xFFFFFFFFu;
    int copyWidth_ = 0, copyHeight_ = 0;
    std::uint64_t copyId_ = 0, copyVersion_ = 0;
    std::vector<XPoint> points_;
    TColor current_ = 0xFFFFFFFFu;
};

} // namespace

std::unique_ptr<TPainter> MakeX11Painter(X11Platform& platform, Drawable target, GC gc)
{
    return std::make_unique<X11Painter>(platform, target, gc);
}
