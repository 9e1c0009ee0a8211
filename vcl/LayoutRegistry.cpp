// Every class and property name a layout description may use, in one place.
#include "LayoutRegistry.h"

#include "ControlKinds.h"
#include "Exception.h"
#include "Form.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

using Kind = TLayoutValue::Kind;

// Coordinates and sizes stay well inside what X and the bitmaps can hold.
constexpr long long MaxCoordinate = 16384;

const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::Integer: return "a number";
    case Kind::String: return "a string";
    case Kind::Identifier: return "a name";
    case Kind::Set: return "a set";
    }
    return "a value";
}

void Expect(const TLayoutValue& v, Kind kind)
{
    if (v.Type != kind)
        throw Exception(std::string("expects ") + KindName(kind) + ", not " + KindName(v.Type));
}

int Integer(const TLayoutValue& v, long long min, long long max)
{
    Expect(v, Kind::Integer);
    if (v.Integer < min || v.Integer > max)
        throw Exception(std::to_string(v.Integer) + " is outside " + std::to_string(min) + " to " + std::to_string(max));
    return static_cast<int>(v.Integer);
}

int Coordinate(const TLayoutValue& v) { return Integer(v, -MaxCoordinate, MaxCoordinate); }
int Size(const TLayoutValue& v) { return Integer(v, 0, MaxCoordinate); }

const std::string& String(const TLayoutValue& v)
{
    Expect(v, Kind::String);
    return v.Text;
}

template <class E> E Enum(const TLayoutValue& v, std::initializer_list<std::pair<const char*, E>> names)
{
    Expect(v, Kind::Identifier);
    for (const auto& [name, value] : names)
        if (v.Text == name)
            return value;
    std::string known;
    for (const auto& entry : names)
        known += (known.empty() ? "" : ", ") + std::string(entry.first);
    throw Exception("unknown value " + v.Text + " (one of " + known + ")");
}

bool Bool(const TLayoutValue& v)
{
    return Enum<bool>(v, {{"True", true}, {"False", false}});
}

TColor Color(const TLayoutValue& v)
{
    if (v.Type == Kind::Integer)
        return static_cast<TColor>(Integer(v, 0, 0xFFFFFF));
    return Enum<TColor>(v, {{"clBtnFace", clBtnFace}, {"clWhite", clWhite}, {"clBlack", clBlack},
                            {"clWindow", clWindow}, {"clWindowText", clWindowText}, {"clBtnText", clBtnText},
                            {"clBtnShadow", clBtnShadow}, {"clBtnHighlight", clBtnHighlight},
                            {"clHighlight", clHighlight}, {"clHighlightText", clHighlightText},
                            {"clGrayText", clGrayText}, {"clRed", clRed}});
}

TNotifyEvent Handler(TForm& form, const TLayoutValue& v)
{
    Expect(v, Kind::Identifier);
    const TNotifyEvent* handler = form.FindHandler(v.Text);
    if (!handler)
        throw Exception(std::string(form.ClassName()) + " has no handler " + v.Text);
    return *handler;
}

TBevelCut Bevel(const TLayoutValue& v)
{
    return Enum<TBevelCut>(v, {{"bvNone", TBevelCut::Flat}, {"bvLowered", TBevelCut::Lowered}, {"bvRaised", TBevelCut::Raised}});
}

struct Property {
    const char* Name;
    // Sets the property when target is of the class it belongs to; false otherwise.
    bool (*Set)(TForm& form, TControl& target, const TLayoutValue& v);
};

// A property of class C: the setter runs only when the target is a C.
template <class C, void (*Apply)(TForm&, C&, const TLayoutValue&)>
bool On(TForm& form, TControl& target, const TLayoutValue& v)
{
    auto* c = dynamic_cast<C*>(&target);
    if (c)
        Apply(form, *c, v);
    return c != nullptr;
}

// Controls placed on a parent, as opposed to the form itself.
template <void (*Apply)(TForm&, TControl&, const TLayoutValue&)>
bool OnPlaced(TForm& form, TControl& target, const TLayoutValue& v)
{
    if (dynamic_cast<TForm*>(&target))
        return false;
    Apply(form, target, v);
    return true;
}

#define SETTER(C, body) +[](TForm & form, C & c, const TLayoutValue & v) { (void)form; body; }

const Property properties[] = {
    // Every control, the form included.
    {"Left", On<TControl, SETTER(TControl, c.SetLeft(Coordinate(v)))>},
    {"Top", On<TControl, SETTER(TControl, c.SetTop(Coordinate(v)))>},
    {"Caption", On<TControl, SETTER(TControl, c.SetCaption(String(v)))>},
    {"Hint", On<TControl, SETTER(TControl, c.SetHint(String(v)))>},
    {"Color", On<TControl, SETTER(TControl, c.SetColor(Color(v)))>},
    {"Visible", On<TControl, SETTER(TControl, c.SetVisible(Bool(v)))>},
    {"Enabled", On<TControl, SETTER(TControl, c.SetEnabled(Bool(v)))>},
    {"ParentFont", On<TControl, SETTER(TControl, c.SetParentFont(Bool(v)))>},
    {"Font.Name", On<TControl, SETTER(TControl, TFont f = c.Font(); f.Name = String(v); c.SetFont(f))>},
    {"Font.Height", On<TControl, SETTER(TControl, TFont f = c.Font(); f.Height = Integer(v, -1000, 1000); c.SetFont(f))>},
    {"Font.Color", On<TControl, SETTER(TControl, TFont f = c.Font(); f.Color = Color(v); c.SetFont(f))>},
    // Controls on a parent.
    {"Width", OnPlaced<SETTER(TControl, c.SetWidth(Size(v)))>},
    {"Height", OnPlaced<SETTER(TControl, c.SetHeight(Size(v)))>},
    {"TabOrder", OnPlaced<SETTER(TControl, c.SetTabOrder(Integer(v, 0, 1000)))>},
    {"TabStop", OnPlaced<SETTER(TControl, c.SetTabStop(Bool(v)))>},
    {"OnClick", OnPlaced<SETTER(TControl, c.OnClick = Handler(form, v))>},
    {"Align", OnPlaced<SETTER(TControl, c.SetAlign(Enum<TAlign>(v, {{"alNone", TAlign::Unaligned}, {"alTop", TAlign::Top},
                                                                  {"alBottom", TAlign::Bottom}, {"alClient", TAlign::Client}})))>},
    // The form.
    {"ClientWidth", On<TForm, SETTER(TForm, c.SetClientWidth(Size(v)))>},
    {"ClientHeight", On<TForm, SETTER(TForm, c.SetClientHeight(Size(v)))>},
    {"BorderStyle", On<TForm, SETTER(TForm, c.SetBorderStyle(Enum<TBorderStyle>(v, {{"bsDialog", TBorderStyle::Dialog},
                                                                                 {"bsSingle", TBorderStyle::Single},
                                                                                 {"bsSizeable", TBorderStyle::Sizeable}})))>},
    {"BorderIcons", On<TForm, SETTER(TForm, Expect(v, Kind::Set);
                                     for (const auto& item : v.Items) if (item != "biSystemMenu")
                                         throw Exception("unknown or unsupported border icon " + item);
                                     c.SetSystemMenu(!v.Items.empty()))>},
    {"Position", On<TForm, SETTER(TForm, c.SetPosition(Enum<TFormPosition>(v, {{"poDesigned", TFormPosition::Designed},
                                                                              {"poScreenCenter", TFormPosition::ScreenCenter},
                                                                              {"poMainFormCenter", TFormPosition::MainFormCenter}})))>},
    {"PixelsPerInch", On<TForm, SETTER(TForm, c.SetPixelsPerInch(Integer(v, 24, 960)))>},
    {"TextHeight", On<TForm, SETTER(TForm, c.SetTextHeight(Integer(v, 1, 1000)))>},
    {"OldCreateOrder", On<TForm, SETTER(TForm, c.SetOldCreateOrder(Bool(v)))>},
    {"OnCreate", On<TForm, SETTER(TForm, c.OnCreate = Handler(form, v))>},
    // Labels.
    {"Alignment", On<TLabel, SETTER(TLabel, c.SetAlignment(Enum<TAlignment>(v, {{"taLeftJustify", TAlignment::LeftJustify},
                                                                               {"taRightJustify", TAlignment::RightJustify},
                                                                               {"taCenter", TAlignment::Center}})))>},
    {"AutoSize", On<TLabel, SETTER(TLabel, c.SetAutoSize(Bool(v)))>},
    // Panels.
    {"BevelOuter", On<TPanel, SETTER(TPanel, c.SetBevelOuter(Bevel(v)))>},
    {"BevelInner", On<TPanel, SETTER(TPanel, c.SetBevelInner(Bevel(v)))>},
    {"BevelWidth", On<TPanel, SETTER(TPanel, c.SetBevelWidth(Integer(v, 1, 64)))>},
    // Status bars.
    {"SimplePanel", On<TStatusBar, SETTER(TStatusBar, c.SetSimplePanel(Bool(v)))>},
    {"SimpleText", On<TStatusBar, SETTER(TStatusBar, c.SetSimpleText(String(v)))>},
    {"SizeGrip", On<TStatusBar, SETTER(TStatusBar, c.SetSizeGrip(Bool(v)))>},
};

#undef SETTER

template <class C> TControl* Make(TForm& form) { return new C(&form); }

#define CLASS_ENTRY(C) {#C, Make<C>},
const std::pair<const char*, TControl* (*)(TForm&)> classes[] = {VCL_CONTROL_KINDS(CLASS_ENTRY)};
#undef CLASS_ENTRY

} // namespace

TControl* CreateControl(std::string_view className, TForm& form)
{
    for (const auto& [name, make] : classes)
        if (className == name)
            return make(form);
    return nullptr;
}

bool SetProperty(TForm& form, TControl& target, std::string_view name, const TLayoutValue& value)
{
    for (const Property& p : properties)
        if (name == p.Name && p.Set(form, target, value))
            return true;
    return false;
}
