// The layer's fonts through fontconfig and FreeType directly, for backends
// that draw text into pixel buffers themselves (Wayland). Faces are chosen,
// measured and hinted as Xft does it on X11, so that a caption takes the same
// width on every Linux backend.
#pragma once

#include "Graphics.h"
#include "PixelPainter.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

class TFreeTypeFonts {
public:
    TFreeTypeFonts();
    ~TFreeTypeFonts();
    TFreeTypeFonts(const TFreeTypeFonts&) = delete;
    TFreeTypeFonts& operator=(const TFreeTypeFonts&) = delete;

    int TextWidth(const TFont& font, std::string_view text);
    int LineHeight(const TFont& font);
    // Draws text (UTF-8) with its line's top-left corner at (x, y), in
    // color, blended by each glyph's coverage; nothing outside clip.
    void Draw(TPixelBuffer& target, const TRect& clip, int x, int y, const TFont& font, std::string_view text,
              TColor color);

private:
    struct Face;
    // The face for font at its pixel size, opened on first use; throws
    // Exception when no installed face has the characters of text.
    Face& Get(const TFont& font);

    struct Library;
    std::unique_ptr<Library> library_;
    std::map<std::pair<std::string, int>, std::unique_ptr<Face>> faces_;
};
