// A bitmap drawn at another size: its fill everywhere, then each pixel of
// another colour as a block of one size at its scaled place. Nearest-pixel
// scaling would make some points one pixel wide and their neighbours two at
// a scale of 1.5, a pattern in a picture meant to show how evenly points
// spread; blocks of one size may overlap there instead.
#pragma once

#include "Graphics.h"

#include <algorithm>
#include <cmath>

// Where pixel i of `from` lands in `to`, and how wide it is there.
class TBlockScale {
public:
    TBlockScale(int from, int to)
        : from_(from), to_(to), size_(std::max(1, static_cast<int>(std::lround(static_cast<double>(to) / from))))
    {
    }
    int Start(int i) const { return std::min(static_cast<int>(static_cast<long long>(i) * to_ / from_), to_ - size_); }
    int Size() const { return size_; }
    // Blocks meet edge to edge, neither overlapping nor leaving gaps: any
    // pixel may be drawn alone, of whatever colour.
    bool Tiles() const { return to_ % from_ == 0; }

private:
    int from_, to_, size_;
};

// Each pixel of bitmap that is not its fill, as block(colour, left, top,
// width, height) in a width x height destination, row after row.
template <typename Block>
void ForEachBlock(const TBitmap& bitmap, int width, int height, Block&& block)
{
    TBlockScale across(bitmap.Width(), width), down(bitmap.Height(), height);
    const std::uint32_t* pixels = bitmap.Data();
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            TColor c = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.Width()) +
                              static_cast<std::size_t>(x)];
            if (c != bitmap.Fill())
                block(c, across.Start(x), down.Start(y), across.Size(), down.Size());
        }
}
