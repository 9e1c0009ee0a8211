// A small form for the backends' tests: one button that fails, one that says
// so on stdout when clicked. DEMO_SIZEABLE=1 makes the form sizeable.
#include "Application.h"
#include "Button.h"

#include <cstdio>
#include <cstdlib>

namespace {

class TDemoForm : public TForm {
public:
    TButton* Fail = nullptr;
    TButton* Say = nullptr;

    explicit TDemoForm(TComponent* owner) : TForm(owner)
    {
        Publish("Fail", Fail);
        Publish("Say", Say);
        Publish("FailClick", &TDemoForm::FailClick);
        Publish("SayClick", &TDemoForm::SayClick);
        LoadLayout(R"(object Demo: TDemoForm
  Left = 40
  Top = 40
  ClientWidth = 200
  ClientHeight = 60
  Caption = 'Demo'
  BorderStyle = bsDialog
  BorderIcons = [biSystemMenu]
  object Fail: TButton
    Left = 10
    Top = 20
    Width = 75
    Height = 23
    Caption = 'Fail'
    OnClick = FailClick
  end
  object Say: TButton
    Left = 110
    Top = 20
    Width = 75
    Height = 23
    Caption = 'Say'
    OnClick = SayClick
  end
end
)");
    }
    const char* ClassName() const override { return "TDemoForm"; }

    void FailClick(TObject*) { throw Exception("Deliberate failure"); }
    void SayClick(TObject*)
    {
        std::puts("clicked");
        std::fflush(stdout);
    }
};

TDemoForm* Demo = nullptr;

} // namespace

int main()
{
    try {
        Application->Initialize();
        Application->SetTitle("Demo");
        Application->CreateForm(Demo);
        if (const char* sizeable = std::getenv("DEMO_SIZEABLE"); sizeable && *sizeable == '1')
            Demo->SetBorderStyle(TBorderStyle::Sizeable);
        Application->Run();
    } catch (const Exception& e) {
        Application->ShowException(e);
        return 1;
    }
    return 0;
}
