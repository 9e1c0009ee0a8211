// libFuzzer target: any text given to the layout reader loads or raises
// ELayoutError, and never crashes, hangs or leaks.
#include "Application.h"
#include "Button.h"
#include "Image.h"
#include "Label.h"
#include "Panel.h"
#include "StatusBar.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::string_view input;

class TFuzzForm : public TForm {
public:
    TButton* Button1 = nullptr;
    TLabel* Label1 = nullptr;
    TPanel* Panel1 = nullptr;
    TImage* Image1 = nullptr;
    TStatusBar* StatusBar1 = nullptr;

    explicit TFuzzForm(TComponent* owner) : TForm(owner)
    {
        Publish("Button1", Button1);
        Publish("Label1", Label1);
        Publish("Panel1", Panel1);
        Publish("Image1", Image1);
        Publish("StatusBar1", StatusBar1);
        Publish("Click", &TFuzzForm::ClickHandler);
        LoadLayout(input);
    }
    const char* ClassName() const override { return "TFuzzForm"; }
    void ClickHandler(TObject*) {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    input = std::string_view(reinterpret_cast<const char*>(data), size);
    TApplication app(CreatePlatform());
    TFuzzForm* form = nullptr;
    try {
        app.CreateForm(form);
    } catch (const ELayoutError&) {
        return 0;
    }
    // Loaded: the labels sized themselves; a caption change must hold too.
    if (form->Label1)
        form->Label1->SetCaption("changed");
    return 0;
}
