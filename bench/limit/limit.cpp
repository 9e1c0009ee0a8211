// The floor for Skelmira's window: the same 327 x 413 window, the same
// captions drawn with Xft, a white 300 x 300 plot in the same bevels, and per
// click on the plot button's rectangle the same visible work: the button
// drawn pressed, then (released over it, as a click is) raised again with its
// focus mark, 1000 points and the count's new caption. One bare Xlib
// connection, no component layer, no off-screen buffer.
#include "Skelmira.h"

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Caption {
    int x, y;
    const char* text;
    int align; // x is the left edge (0), the centre (1) or the right edge (2)
};

const Caption captions[] = {
    {12, 8, "Random Number Generator Distribution", 0},
    {315, 8, "[Plot of r(n), r(n+1)]", 2},
    {12, 24, "Public domain: free of copyright", 0},
    {49, 50, "Clear", 1},
    {277, 50, "1000 x Rand", 1},
    {12, 376, "[300 x 300 Grid]", 0},
    {312, 376, "Rand Count: 0", 2},
    {3, 397, "Skelmira - a 64-bit generator, plotted in pairs", 0},
};

void Edge(Display* d, Window w, GC gc, int x, int y, int width, int height, unsigned long tl, unsigned long br)
{
    XSetForeground(d, gc, tl);
    XFillRectangle(d, w, gc, x, y, static_cast<unsigned>(width), 1);
    XFillRectangle(d, w, gc, x, y, 1, static_cast<unsigned>(height));
    XSetForeground(d, gc, br);
    XFillRectangle(d, w, gc, x, y + height - 1, static_cast<unsigned>(width), 1);
    XFillRectangle(d, w, gc, x + width - 1, y, 1, static_cast<unsigned>(height));
}

// The plot button, raised or pressed, with its caption and focus mark.
void PlotButton(Display* d, Window w, GC gc, XftDraw* draw, XftFont* font, XftColor* black, bool down)
{
    const int x = 240, y = 48, width = 75, height = 17;
    XSetForeground(d, gc, 0xC0C0C0);
    XFillRectangle(d, w, gc, x, y, width, height);
    if (down) {
        Edge(d, w, gc, x, y, width, height, 0, 0);
        Edge(d, w, gc, x + 1, y + 1, width - 2, height - 2, 0x808080, 0x808080);
    } else {
        Edge(d, w, gc, x, y, width, height, 0xFFFFFF, 0);
        Edge(d, w, gc, x + 1, y + 1, width - 2, height - 2, 0xDFDFDF, 0x808080);
    }
    const char* caption = "1000 x Rand";
    int length = static_cast<int>(std::strlen(caption)), shift = down ? 1 : 0;
    XGlyphInfo g;
    XftTextExtentsUtf8(d, font, reinterpret_cast<const FcChar8*>(caption), length, &g);
    XftDrawStringUtf8(draw, black, font, x + (width - g.xOff) / 2 + shift,
                      y + (height - font->ascent - font->descent) / 2 + shift + font->ascent,
                      reinterpret_cast<const FcChar8*>(caption), length);
    XPoint dots[128];
    int n = 0;
    for (int i = x + 3; i < x + width - 3; i += 2) {
        dots[n++] = {static_cast<short>(i), static_cast<short>(y + 3)};
        dots[n++] = {static_cast<short>(i), static_cast<short>(y + height - 4)};
    }
    for (int j = y + 3; j < y + height - 3; j += 2) {
        dots[n++] = {static_cast<short>(x + 3), static_cast<short>(j)};
        dots[n++] = {static_cast<short>(x + width - 4), static_cast<short>(j)};
    }
    XSetForeground(d, gc, 0);
    XDrawPoints(d, w, gc, dots, n, CoordModeOrigin);
}

} // namespace

int main()
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "limit: no display\n");
        return 1;
    }
    int s = DefaultScreen(d);
    Window w = XCreateSimpleWindow(d, RootWindow(d, s), 205, 221, 327, 413, 0, 0, 0xC0C0C0);
    XStoreName(d, w, "Limit");
    Atom del = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, w, &del, 1);
    XSelectInput(d, w, ExposureMask | ButtonPressMask | ButtonReleaseMask);
    GC gc = XCreateGC(d, w, 0, nullptr);
    XftFont* font = XftFontOpen(d, s, XFT_FAMILY, XftTypeString, "Arial", XFT_PIXEL_SIZE, XftTypeDouble, 11.0, nullptr);
    XftDraw* draw = XftDrawCreate(d, w, DefaultVisual(d, s), DefaultColormap(d, s));
    XftColor black;
    XftColorAllocName(d, DefaultVisual(d, s), DefaultColormap(d, s), "black", &black);
    TSkelmira generator(0);
    long count = 0;
    auto onButton = [](const XButtonEvent& b) { return b.x >= 240 && b.x < 315 && b.y >= 48 && b.y < 65; };
    bool pressed = false;
    XMapWindow(d, w);
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == Expose && e.xexpose.count == 0) {
            Edge(d, w, gc, 12, 68, 304, 304, 0xFFFFFF, 0x808080);
            Edge(d, w, gc, 13, 69, 302, 302, 0x808080, 0xFFFFFF);
            XSetForeground(d, gc, 0xFFFFFF);
            XFillRectangle(d, w, gc, 14, 70, 300, 300);
            Edge(d, w, gc, 12, 48, 75, 17, 0xFFFFFF, 0);
            Edge(d, w, gc, 240, 48, 75, 17, 0xFFFFFF, 0);
            for (const Caption& c : captions) {
                XGlyphInfo g;
                XftTextExtentsUtf8(d, font, reinterpret_cast<const FcChar8*>(c.text), static_cast<int>(std::strlen(c.text)), &g);
                int x = c.x - g.xOff * c.align / 2;
                XftDrawStringUtf8(draw, &black, font, x, c.y + font->ascent, reinterpret_cast<const FcChar8*>(c.text),
                                  static_cast<int>(std::strlen(c.text)));
            }
        } else if (e.type == ButtonPress) {
            pressed = onButton(e.xbutton);
            if (pressed) {
                PlotButton(d, w, gc, draw, font, &black, true);
                XFlush(d);
            }
        } else if (e.type == ButtonRelease && pressed && onButton(e.xbutton)) {
            pressed = false;
            PlotButton(d, w, gc, draw, font, &black, false);
            XPoint points[1000];
            int x = generator.Next(300);
            for (XPoint& p : points) {
                int y = generator.Next(300);
                p.x = static_cast<short>(14 + x);
                p.y = static_cast<short>(70 + y);
                x = y;
            }
            XSetForeground(d, gc, 0);
            XDrawPoints(d, w, gc, points, 1000, CoordModeOrigin);
            count += 1000;
            std::string caption = "Rand Count : " + std::to_string(count);
            XGlyphInfo g;
            XftTextExtentsUtf8(d, font, reinterpret_cast<const FcChar8*>(caption.data()), static_cast<int>(caption.size()), &g);
            XSetForeground(d, gc, 0xC0C0C0);
            XFillRectangle(d, w, gc, 200, 376, 112, 13);
            XftDrawStringUtf8(draw, &black, font, 312 - g.xOff, 376 + font->ascent,
                              reinterpret_cast<const FcChar8*>(caption.data()), static_cast<int>(caption.size()));
            XFlush(d);
        } else if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == del) {
            break;
        }
    }
    XCloseDisplay(d);
    return 0;
}
