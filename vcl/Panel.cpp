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
