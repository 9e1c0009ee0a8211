// Label painting and auto-sizing.
#include "Label.h"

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
    switch (alignment_) {
    case TAlignment::LeftJustify: SetBounds(Left(), Top(), width, height); break;
    case TAlignment::RightJustify: SetBounds(Left() + Width() - width, Top(), width, height); break;
    case TAlignment::Center: SetBounds(Left() + (Width() - width) / 2, Top(), width, height); break;
    }
}

void TLabel::Paint(TPainter& painter)
{
    // Transparent: the parent's face shows around the text.
    int width = painter.Metrics().TextWidth(Font(), Caption());
    int x = 0;
    if (alignment_ == TAlignment::RightJustify)
        x = Width() - width;
    else if (alignment_ == TAlignment::Center)
        x = (Width() - width) / 2;
    painter.Text(x, 0, Caption(), Font());
}
