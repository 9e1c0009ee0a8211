// The error box, built in code so that it needs no layout description.
#include "ErrorBox.h"

#include "Application.h"
#include "Button.h"
#include "Image.h"
#include "Label.h"

#include <algorithm>
#include <cmath>

TBitmap StopIcon(int size, TColor background)
{
    TBitmap icon(size, size, background);
    double c = (size - 1) / 2.0;
    double radius = size / 2.0 - 0.5;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double dx = x - c, dy = y - c;
            double d = std::sqrt(dx * dx + dy * dy);
            if (d > radius)
                continue;
            bool onCross = std::abs(std::abs(dx) - std::abs(dy)) < 2.2 && std::abs(dx) < radius * 0.45;
            icon.SetPixel(x, y, d > radius - 1.5 ? 0x800000 : onCross ? clWhite : clRed);
        }
    return icon;
}

TErrorBox::TErrorBox(TComponent* application, const std::string& caption, const std::string& text)
    : TForm(application)
{
    SetCaption(caption);
    // A screen reader says the box's name and then its label: the message is
    // the label's alone, or it would be said twice.
    SetBorderStyle(TBorderStyle::Dialog);
    const TTextMetrics& metrics = *TextMetrics();
    const int margin = 16, iconSize = 32, buttonWidth = 75, buttonHeight = 23;

    Icon = new TImage(this);
    Icon->SetParent(this);
    Icon->SetBounds(margin, margin, iconSize, iconSize);
    Icon->Picture()->SetBitmap(
        std::make_unique<TBitmap>(StopIcon(iconSize, Application().RequirePlatform().Palette()(Color()))));
    Icon->SetHint("Error");

    Text = new TLabel(this);
    Text->SetParent(this);
    int lineHeight = metrics.LineHeight(Font());
    Text->SetBounds(margin * 2 + iconSize, margin + (iconSize - lineHeight) / 2, 0, lineHeight);
    Text->SetCaption(text);

    int width = std::max(Text->Left() + Text->Width() + margin, buttonWidth + 2 * margin);
    int buttonTop = margin * 2 + iconSize;
    SetClientWidth(width);
    SetClientHeight(buttonTop + buttonHeight + margin - 4);

    OkButton = new TButton(this);
    OkButton->SetParent(this);
    OkButton->SetCaption("OK");
    OkButton->SetBounds((width - buttonWidth) / 2, buttonTop, buttonWidth, buttonHeight);
    OkButton->OnClick = [this](TObject*) { ModalResult = TModalResult::Ok; };

    // Over the main form, where the user is looking; mid-screen without one.
    SetPosition(TFormPosition::MainFormCenter);
}

void TErrorBox::FormKeyDown(TKey key)
{
    if (key == TKey::Escape)
        ModalResult = TModalResult::Cancel;
}
