// Damage as a region: a few disjoint rectangles. Rectangles that touch or
// overlap are merged into their bounding box, so the list stays short and
// nothing is painted twice.
#pragma once

#include "Types.h"

#include <vector>

class TRegion {
public:
    void Add(const TRect& r);
    void Clear() { rects_.clear(); }
    bool Empty() const { return rects_.empty(); }
    bool Intersects(const TRect& r) const;
    const std::vector<TRect>& Rects() const { return rects_; }

private:
    std::vector<TRect> rects_;
};
