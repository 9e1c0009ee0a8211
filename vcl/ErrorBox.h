// The application's error box: a stop icon, the message and an OK button.
#pragma once

#include "Form.h"

class TButton;
class TImage;
class TLabel;

class TErrorBox : public TForm {
public:
    TErrorBox(TComponent* application, const std::string& caption, const std::string& text);
    const char* ClassName() const override { return "TErrorBox"; }
    TAccessibleRole AccessibleRole() const override { return TAccessibleRole::Alert; }

    TLabel* Text = nullptr;
    TButton* OkButton = nullptr;
    TImage* Icon = nullptr;

protected:
    void FormKeyDown(TKey key) override;
};

// The stop icon: a red disc with a white cross, edged in dark red.
TBitmap StopIcon(int size, TColor background);
