// Panel bevels.
#include "Panel.h"

namespace {

// Draws one bevel of width pixels inward from r; returns what lies inside it.
TRect DrawBevel(TPainter& painter, TRect r, TBevelCut cut, int width)
{
    if (cut == TBevelCut::Flat)
        return r;
    TColor topLeft = cut == TBevelCut::Raised ? clBtnHighlight : clBtnShadow;
    TColor bottomRight = cut == TBevelCut::Raised ? clBtnShadow : clBtnHighlight;
    for (int i = 0; i < width; ++i) {
        painter.Edge(r, topLeft, bottomRight);
        r = r.Inflated(-1);
    }
    return r;
}

} // namespace

void TPanel::SetBevelOuter(TBevelCut v)
{
    outer_ = v;
    Invalidate();
}

void TPanel::SetBevelInner(TBevelCut v)
{
    inner_ = v;
    Invalidate();
}

void TPanel::SetBevelWidth(int v)
{
    bevelWidth_ = v;
    Invalidate();
}

TRect TPanel::InteriorRect() const
{
    int inset = ((outer_ != TBevelCut::Flat) + (inner_ != TBevelCut::Flat)) * bevelWidth_;
    return ClientRect().Inflated(-inset);
}

void TPanel::Paint(TPainter& painter)
{
    painter.FillRect(ClientRect(), Color());
    TRect r = DrawBevel(painter, ClientRect(), outer_, bevelWidth_);
    DrawBevel(painter, r, inner_, bevelWidth_);
    if (!Caption().empty()) {
        const TTextMetrics& m = painter.Metrics();
        painter.Text((Width() - m.TextWidth(Font(), Caption())) / 2, (Height() - m.LineHeight(Font())) / 2,
                     Caption(), Font());
    }
}

namespace {

TBevelCut Bevel(const TLayoutValue& v)
{
    return LayoutEnum<TBevelCut>(v, {{"bvNone", TBevelCut::Flat}, {"bvLowered", TBevelCut::Lowered},
                                     {"bvRaised", TBevelCut::Raised}});
}

constexpr TLayoutProperty properties[] = {
    VCL_LAYOUT_PROPERTY(TPanel, "BevelOuter", c.SetBevelOuter(Bevel(v))),
    VCL_LAYOUT_PROPERTY(TPanel, "BevelInner", c.SetBevelInner(Bevel(v))),
    VCL_LAYOUT_PROPERTY(TPanel, "BevelWidth", c.SetBevelWidth(LayoutInteger(v, 1, 64))),
};

} // namespace

TLayoutProperties TPanel::LayoutProperties()
{
    return properties;
}
