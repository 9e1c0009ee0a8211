// Drawing the program's icon.
#include "Project1Icon.h"

#include <algorithm>

TBitmap SkelmiraIcon(int size)
{
    TBitmap icon(size, size, clWhite);
    auto fill = [&](int left, int top, int right, int bottom, TColor color) {
        for (int y = std::max(top, 0); y < std::min(bottom, size); ++y)
            for (int x = std::max(left, 0); x < std::min(right, size); ++x)
                icon.SetPixel(x, y, color);
    };
    // A raised outer and a lowered inner bevel, as the window's panel has;
    // wider at large sizes so that they still read as a frame.
    int bevel = std::max(1, size / 32);
    auto edge = [&](int inset, TColor topLeft, TColor bottomRight) {
        int a = inset, b = size - inset;
        fill(a, a, b, a + bevel, topLeft);
        fill(a, a, a + bevel, b, topLeft);
        fill(a, b - bevel, b, b, bottomRight);
        fill(b - bevel, a, b, b, bottomRight);
    };
    edge(0, ClassicPalette(clBtnHighlight), ClassicPalette(clBtnDarkShadow));
    edge(bevel, ClassicPalette(clBtnShadow), ClassicPalette(clBtnLight));
    // Six by six cells; a point where (row - 2 column) mod 3 is 0 gives the
    // slanted rows of a multiplicative generator's lattice, few enough points
    // to stay apart at 16 pixels.
    constexpr int cells = 6;
    int inside = size - 4 * bevel;
    int cell = std::max(1, inside / cells);
    int dot = std::max(1, cell / 3);
    int origin = 2 * bevel + (inside - cell * cells) / 2;
    for (int row = 0; row < cells; ++row)
        for (int column = 0; column < cells; ++column)
            if (((row - 2 * column) % 3 + 3) % 3 == 0) {
                int x = origin + column * cell + (cell - dot) / 2, y = origin + row * cell + (cell - dot) / 2;
                fill(x, y, x + dot, y + dot, clBlack);
            }
    return icon;
}
