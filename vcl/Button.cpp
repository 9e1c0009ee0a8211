// The push button's face, in the platform's style, and its caption.
#include "Button.h"

void TButton::Paint(TPainter& painter)
{
    PaintedDown();
    bool down = Down();
    painter.DrawFace(TFacePart::PushButton, ClientRect(), {down, Focused(), !Enabled()});
    const TTextMetrics& metrics = painter.Metrics();
    // Inside the focus mark, whatever the face.
    TFont font = FitFont(metrics, Font(), Caption(), Width() - 8);
    int shift = down ? 1 : 0;
    int x = (Width() - metrics.TextWidth(font, Caption())) / 2 + shift;
    int y = (Height() - metrics.LineHeight(font)) / 2 + shift;
    if (!Enabled())
        font.Color = clGrayText;
    painter.Text(x, y, Caption(), font);
    if (Focused())
        painter.DrawFocusRect(ClientRect().Inflated(-3));
}
