// Label painting and auto-sizing.
#include "Label.h"

#include <algorithm>
#include <limits>

namespace {

// How far from the left of `space` spare pixels text of this alignment starts.
int AlignOffset(TAlignment alignment, int space)
{
    switch (alignment) {
    case TAlignment::RightJustify: return space;
    case TAlignment::Center: return space / 2;
    case TAlignment::LeftJustify: break;
    }
    return 0;
}

} // namespace

void TLabel::SetAlignment(TAlignment v)
{
    alignment_ = v;
    Invalidate();
}

void TLabel::SetAutoSize(bool v)
{
    autoSize_ = v;
    AdjustSize();
}

void TLabel::Loaded()
{
    designed_ = BoundsRect();
    TControl::Loaded();
    AdjustSize();
}

void TLabel::Scale(int num, int den)
{
    TControl::Scale(num, den);
    // Its room is the layout's, scaled, before it fits itself to its caption.
    if (designed_)
        designed_ = BoundsRect();
}

void TLabel::CaptionChanged()
{
    AdjustSize();
    Invalidate();
}

void TLabel::AdjustSize()
{
    const TTextMetrics* metrics = Metrics();
    if (!autoSize_ || Loading() || !metrics)
        return;
    TFont font = FittedFont(*metrics);
    // A face that cannot be made smaller (a bitmap face of one size) is cut
    // at the neighbour rather than drawn over it.
    int width = std::clamp(metrics->TextWidth(font, Caption()), 0, std::max(0, Room()));
    int height = metrics->LineHeight(font);
    SetBounds(Left() + AlignOffset(alignment_, Width() - width), Top(), width, height);
}

TFont TLabel::FittedFont(const TTextMetrics& metrics) const
{
    return autoSize_ ? FitFont(metrics, Font(), Caption(), Room()) : Font();
}

int TLabel::Room() const
{
    constexpr int Gap = 4;
    if (!designed_)
        return std::numeric_limits<int>::max();
    TRect mine = *designed_;
    const TControl* parent = Parent();
    if (!parent || alignment_ == TAlignment::Center)
        return parent ? parent->Width() : mine.Width();
    int from = 0, to = parent->Width();
    for (const TControl* sibling : parent->Controls()) {
        if (sibling == this || !sibling->Visible())
            continue;
        auto* label = dynamic_cast<const TLabel*>(sibling);
        TRect r = label ? label->Designed() : sibling->BoundsRect();
        if (r.Top >= mine.Bottom || mine.Top >= r.Bottom)
            continue; // not on its line
        // A label that grows towards this one gets half the space between them.
        if (alignment_ == TAlignment::LeftJustify && r.Left > mine.Left) {
            bool facing = label && label->autoSize_ && label->alignment_ != TAlignment::LeftJustify;
            to = std::min(to, (facing ? (mine.Right + r.Left) / 2 : r.Left) - Gap);
        }
        if (alignment_ == TAlignment::RightJustify && r.Right < mine.Right) {
            bool facing = label && label->autoSize_ && label->alignment_ != TAlignment::RightJustify;
            from = std::max(from, (facing ? (r.Right + mine.Left + 1) / 2 : r.Right) + Gap);
        }
    }
    return alignment_ == TAlignment::LeftJustify ? to - mine.Left : mine.Right - from;
}

void TLabel::Paint(TPainter& painter)
{
    // Transparent: the parent's face shows around the text.
    TFont font = FittedFont(painter.Metrics());
    int width = painter.Metrics().TextWidth(font, Caption());
    // Too long for its room, it is cut at its end, whichever way it is justified.
    painter.Text(AlignOffset(alignment_, std::max(0, Width() - width)), 0, Caption(), font);
}

namespace {

constexpr TLayoutProperty properties[] = {
    VCL_LAYOUT_PROPERTY(TLabel, "Alignment",
                        c.SetAlignment(LayoutEnum<TAlignment>(v, {{"taLeftJustify", TAlignment::LeftJustify},
                                                                  {"taRightJustify", TAlignment::RightJustify},
                                                                  {"taCenter", TAlignment::Center}}))),
    VCL_LAYOUT_PROPERTY(TLabel, "AutoSize", c.SetAutoSize(LayoutBool(v))),
};

} // namespace

TLayoutProperties TLabel::LayoutProperties()
{
    return properties;
}
