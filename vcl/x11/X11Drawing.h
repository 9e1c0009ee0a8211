// Fonts and painting on X pixmaps. X11Drawing.cpp is the one file that uses Xft.
#pragma once

#include "X11Platform.h"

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
};

// Paints into target, the window's off-screen pixmap, through gc, which is
// the painter's alone (it keeps its clip from paint to paint). What it also
// draws straight onto window it adds to onScreen, so that the window need
// not copy it.
std::unique_ptr<TPainter> MakeX11Painter(X11Platform& platform, Drawable target, Window window, GC gc,
                                         std::vector<TRect>& onScreen);
