// The main window: the plot, its two commands and the running count.
#pragma once

#include "Button.h"
#include "Form.h"
#include "Image.h"
#include "Label.h"
#include "Panel.h"
#include "Skelmira.h"
#include "StatusBar.h"

#include <cstdint>

class TForm1 : public TForm {
public: // published: created and bound by name from the layout description
    TButton* Button1 = nullptr;
    TPanel* Panel1 = nullptr;
    TImage* Image1 = nullptr;
    TButton* Button2 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* Label5 = nullptr;
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void FormCreate(TObject* Sender);

private:
    friend struct TForm1Probe; // the tests: a count near 2^31 without two million presses
    // 64 bits, so the count never wraps to a negative number on screen.
    std::int64_t RandCount = 0;
    TSkelmira Generator{0};

public:
    explicit TForm1(TComponent* Owner);
    const char* ClassName() const override { return "TForm1"; }
};

extern TForm1* Form1;

// The layout description, compiled in from Unit1.layout.
extern const char* const Unit1Layout;
