// Label painting and auto-sizing.
#include "Label.h"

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
    TControl::Loaded();
    AdjustSize();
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
    int width = metrics->TextWidth(Font(), Caption());
    int height = metrics->LineHeight(Font());
    SetBounds(Left() + AlignOffset(alignment_, Width() - width), Top(), width, height);
}

void TLabel::Paint(TPainter& painter)
{
    // Transparent: the parent's face shows around the text.
    int width = painter.Metrics().TextWidth(Font(), Caption());
    painter.Text(AlignOffset(alignment_, Width() - width), 0, Caption(), Font());
}
