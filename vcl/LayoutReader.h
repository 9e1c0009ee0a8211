// Reads a layout description into a form: creates its controls by class
// name, stores each in the form's member of that name, sets properties and
// binds events to the form's handlers by name.
//
//     object Form1: TForm1
//       Caption = 'Skelmira'
//       ClientWidth = 327
//       object Button1: TButton
//         Left = 12
//         OnClick = Button1Click
//       end
//     end
//
// Values are integers, 'quoted strings' ('' is a quote), identifiers and
// [sets, of, identifiers]; // starts a comment. Any fault raises ELayoutError
// naming the line and the item.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class TForm;

struct TLayoutValue {
    enum class Kind { Integer, String, Identifier, Set };
    Kind Type = Kind::Integer;
    long long Integer = 0;
    std::string Text; // the string or the identifier
    std::vector<std::string> Items; // the set's members
};

// A layout made at another resolution than screenPixelsPerInch is scaled to it.
void ReadLayout(TForm& form, std::string_view text, int screenPixelsPerInch);
