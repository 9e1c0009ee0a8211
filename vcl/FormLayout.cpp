// Reading a form's layout description, the only part of the form that knows
// the kinds of control, and what a layout may set on a form.
#include "Form.h"

#include "Application.h"
#include "Exception.h"
#include "LayoutReader.h"

void TForm::LoadLayout(std::string_view text)
{
    ReadLayout(*this, text, application_.RequirePlatform().PixelsPerInch());
    if (oldCreateOrder_ && OnCreate)
        OnCreate(this);
}

namespace {

constexpr TLayoutProperty properties[] = {
    VCL_LAYOUT_PROPERTY(TForm, "ClientWidth", c.SetClientWidth(LayoutSize(v))),
    VCL_LAYOUT_PROPERTY(TForm, "ClientHeight", c.SetClientHeight(LayoutSize(v))),
    VCL_LAYOUT_PROPERTY(TForm, "BorderStyle",
                        c.SetBorderStyle(LayoutEnum<TBorderStyle>(v, {{"bsDialog", TBorderStyle::Dialog},
                                                                      {"bsSingle", TBorderStyle::Single},
                                                                      {"bsSizeable", TBorderStyle::Sizeable}}))),
    VCL_LAYOUT_PROPERTY(TForm, "BorderIcons", LayoutExpect(v, TLayoutValue::Kind::Set);
                        for (const auto& item : v.Items) if (item != "biSystemMenu")
                            throw Exception("unknown or unsupported border icon " + item);
                        c.SetSystemMenu(!v.Items.empty())),
    VCL_LAYOUT_PROPERTY(TForm, "Position",
                        c.SetPosition(LayoutEnum<TFormPosition>(v, {{"poDesigned", TFormPosition::Designed},
                                                                    {"poScreenCenter", TFormPosition::ScreenCenter},
                                                                    {"poMainFormCenter",
                                                                     TFormPosition::MainFormCenter}}))),
    VCL_LAYOUT_PROPERTY(TForm, "PixelsPerInch", c.SetPixelsPerInch(LayoutInteger(v, MinPixelsPerInch, MaxPixelsPerInch))),
    VCL_LAYOUT_PROPERTY(TForm, "TextHeight", c.SetTextHeight(LayoutInteger(v, 1, 1000))),
    VCL_LAYOUT_PROPERTY(TForm, "OldCreateOrder", c.SetOldCreateOrder(LayoutBool(v))),
    VCL_LAYOUT_PROPERTY(TForm, "OnCreate", c.OnCreate = LayoutHandler(form, v)),
};

} // namespace

TLayoutProperties TForm::LayoutProperties()
{
    return properties;
}
