// Layout values read as the properties want them, with the reason when one
// does not fit.
#include "LayoutProperty.h"

#include "Exception.h"
#include "Form.h"

namespace {

using Kind = TLayoutValue::Kind;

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

} // namespace

void LayoutExpect(const TLayoutValue& v, Kind kind)
{
    if (v.Type != kind)
        throw Exception(std::string("expects ") + KindName(kind) + ", not " + KindName(v.Type));
}

int LayoutInteger(const TLayoutValue& v, long long min, long long max)
{
    LayoutExpect(v, Kind::Integer);
    if (v.Integer < min || v.Integer > max)
        throw Exception(std::to_string(v.Integer) + " is outside " + std::to_string(min) + " to " + std::to_string(max));
    return static_cast<int>(v.Integer);
}

int LayoutCoordinate(const TLayoutValue& v) { return LayoutInteger(v, -MaxCoordinate, MaxCoordinate); }
int LayoutSize(const TLayoutValue& v) { return LayoutInteger(v, 0, MaxCoordinate); }

const std::string& LayoutString(const TLayoutValue& v)
{
    LayoutExpect(v, Kind::String);
    return v.Text;
}

bool LayoutBool(const TLayoutValue& v)
{
    return LayoutEnum<bool>(v, {{"True", true}, {"False", false}});
}

TColor LayoutColor(const TLayoutValue& v)
{
    if (v.Type == Kind::Integer)
        return static_cast<TColor>(LayoutInteger(v, 0, 0xFFFFFF));
    return LayoutEnum<TColor>(v, {{"clBtnFace", clBtnFace}, {"clWhite", clWhite}, {"clBlack", clBlack},
                                  {"clWindow", clWindow}, {"clWindowText", clWindowText}, {"clBtnText", clBtnText},
                                  {"clBtnShadow", clBtnShadow}, {"clBtnHighlight", clBtnHighlight},
                                  {"clHighlight", clHighlight}, {"clHighlightText", clHighlightText},
                                  {"clGrayText", clGrayText}, {"clRed", clRed}});
}

TNotifyEvent LayoutHandler(TForm& form, const TLayoutValue& v)
{
    LayoutExpect(v, Kind::Identifier);
    const TNotifyEvent* handler = form.FindHandler(v.Text);
    if (!handler)
        throw Exception(std::string(form.ClassName()) + " has no handler " + v.Text);
    return *handler;
}

void LayoutUnknownValue(const TLayoutValue& v, const std::string& known)
{
    throw Exception("unknown value " + v.Text + " (one of " + known + ")");
}
