// Reading a form's layout description: the only part of the form that knows
// the kinds of control.
#include "Form.h"

#include "Application.h"
#include "LayoutReader.h"

void TForm::LoadLayout(std::string_view text)
{
    ReadLayout(*this, text, application_.RequirePlatform().PixelsPerInch());
    if (oldCreateOrder_ && OnCreate)
        OnCreate(this);
}
