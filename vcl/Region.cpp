// Adding rectangles to a damage region.
#include "Region.h"

#include <algorithm>

namespace {

bool Touch(const TRect& a, const TRect& b)
{
    return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
}

TRect Union(const TRect& a, const TRect& b)
{
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

} // namespace

void TRegion::Add(const TRect& r)
{
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    // A merged box may reach others: merge until nothing touches it.
    TRect box = r;
    for (bool merged = true; merged;) {
        merged = false;
        for (auto it = rects_.begin(); it != rects_.end(); ++it)
            if (Touch(*it, box)) {
                box = Union(*it, box);
                rects_.erase(it);
                merged = true;
                break;
            }
    }
    rects_.push_back(box);
}

bool TRegion::Intersects(const TRect& r) const
{
    return std::any_of(rects_.begin(), rects_.end(), [&](const TRect& d) {
        return d.Left < r.Right && r.Left < d.Right && d.Top < r.Bottom && r.Top < d.Bottom;
    });
}
