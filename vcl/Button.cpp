// The push button's classic raised or pressed face.
#include "Button.h"

#include <vector>

void TButton::Paint(TPainter& painter)
{
    PaintedDown();
    bool down = Down();
    TRect r = ClientRect();
    painter.FillRect(r, Color());
    if (down) {
        painter.FrameRect(r, clBtnDarkShadow);
        painter.FrameRect(r.Inflated(-1), clBtnShadow);
    } else {
        DrawEdge(painter, r, clBtnHighlight, clBtnDarkShadow);
        DrawEdge(painter, r.Inflated(-1), clBtnLight, clBtnShadow);
    }
    const TTextMetrics& metrics = painter.Metrics();
    // Inside the focus mark, whatever the face.
    TFont font = FitFont(metrics, Font(), Caption(), Width() - 8);
    int shift = down ? 1 : 0;
    int x = (Width() - metrics.TextWidth(font, Caption())) / 2 + shift;
    int y = (Height() - metrics.LineHeight(font)) / 2 + shift;
    if (!Enabled())
        font.Color = clBtnShadow;
    painter.Text(x, y, Caption(), font);
    if (Focused()) {
        // The dotted focus mark, one pixel in every two.
        TRect f = r.Inflated(-3);
        std::vector<TPoint> dots;
        for (int i = f.Left; i < f.Right; i += 2) {
            dots.push_back({i, f.Top});
            dots.push_back({i, f.Bottom - 1});
        }
        for (int j = f.Top; j < f.Bottom; j += 2) {
            dots.push_back({f.Left, j});
            dots.push_back({f.Right - 1, j});
        }
        painter.Points(dots.data(), dots.size(), clBtnText);
    }
}
