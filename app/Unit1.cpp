// The main window's handlers.
#include "Unit1.h"

#include <memory>
#include <string>

TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* Owner) : TForm(Owner)
{
    Publish("Button1", Button1);
    Publish("Panel1", Panel1);
    Publish("Image1", Image1);
    Publish("Button2", Button2);
    Publish("Label1", Label1);
    Publish("Label2", Label2);
    Publish("StatusBar1", StatusBar1);
    Publish("Label3", Label3);
    Publish("Label4", Label4);
    Publish("Label5", Label5);
    Publish("Button1Click", &TForm1::Button1Click);
    Publish("Button2Click", &TForm1::Button2Click);
    Publish("FormCreate", &TForm1::FormCreate);
    LoadLayout(Unit1Layout);
}

void TForm1::FormCreate(TObject*)
{
    RandCount = 0;
}

// Clear: an empty picture, a zero count, a generator reseeded from the clock.
void TForm1::Button1Click(TObject*)
{
    auto empty = std::make_unique<TPicture>();
    Image1->Picture()->Assign(empty.get());
    RandCount = 0;
    Generator.Reseed();
    Label1->SetCaption("Rand Count : 0");
}

// 1001 draws, 1000 pairs (r(n), r(n+1)) as black pixels, the first value across.
void TForm1::Button2Click(TObject*)
{
    TCanvas* canvas = Image1->Canvas();
    int x = Generator.Next(300);
    for (int i = 0; i < 1000; ++i) {
        int y = Generator.Next(300);
        canvas->SetPixel(x, y, clBlack);
        x = y;
    }
    RandCount += 1000;
    Label1->SetCaption("Rand Count : " + std::to_string(RandCount));
}
