// The layout description's tokenizer and parser.
#include "LayoutReader.h"

#include "Exception.h"
#include "Form.h"
#include "LayoutRegistry.h"

#include <cctype>
#include <limits>

namespace {

constexpr int MaxDepth = 32;

struct Token {
    enum class Kind { End, Identifier, Integer, String, Symbol };
    Kind Type = Kind::End;
    std::string Text;
    long long Integer = 0;
    int Line = 1;
};

class Tokenizer {
public:
    explicit Tokenizer(std::string_view text) : text_(text) {}

    Token Next()
    {
        SkipSpaceAndComments();
        Token t;
        t.Line = line_;
        if (pos_ >= text_.size())
            return t;
        char c = text_[pos_];
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            t.Type = Token::Kind::Identifier;
            // Taken whole, not a character at a time: a form's start reads
            // hundreds of names.
            std::size_t start = pos_;
            while (pos_ < text_.size() && IsNameChar(text_[pos_]))
                ++pos_;
            t.Text.assign(text_.substr(start, pos_ - start));
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') {
            ReadInteger(t);
        } else if (c == '\'') {
            ReadString(t);
        } else if (c == ':' || c == '=' || c == '[' || c == ']' || c == ',') {
            t.Type = Token::Kind::Symbol;
            t.Text = std::string(1, c);
            ++pos_;
        } else {
            throw ELayoutError(line_, "unexpected character '" + Printable(c) + "'");
        }
        return t;
    }

private:
    static bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }
    static std::string Printable(char c)
    {
        auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F)
            return std::string(1, c);
        const char* hex = "0123456789ABCDEF";
        return std::string("\\x") + hex[u >> 4] + hex[u & 15];
    }

    void SkipSpaceAndComments()
    {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++pos_;
            } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
                while (pos_ < text_.size() && text_[pos_] != '\n')
                    ++pos_;
            } else {
                break;
            }
        }
    }

    void ReadInteger(Token& t)
    {
        t.Type = Token::Kind::Integer;
        bool negative = text_[pos_] == '-';
        if (negative)
            ++pos_;
        if (pos_ >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[pos_])))
            throw ELayoutError(line_, "a '-' must be followed by digits");
        long long value = 0;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            if (value > (std::numeric_limits<int>::max() - 9) / 10)
                throw ELayoutError(line_, "number too large");
            value = value * 10 + (text_[pos_++] - '0');
        }
        if (pos_ < text_.size() && IsNameChar(text_[pos_]))
            throw ELayoutError(line_, "a number runs into a name");
        t.Integer = negative ? -value : value;
    }

    void ReadString(Token& t)
    {
        t.Type = Token::Kind::String;
        ++pos_;
        // Each run up to a quote is taken whole; a doubled quote is one.
        for (;;) {
            std::size_t start = pos_;
            while (pos_ < text_.size() && text_[pos_] != '\'' && text_[pos_] != '\n')
                ++pos_;
            if (pos_ >= text_.size() || text_[pos_] == '\n')
                throw ELayoutError(line_, "unterminated string");
            t.Text.append(text_.substr(start, pos_ - start));
            ++pos_;
            if (pos_ < text_.size() && text_[pos_] == '\'') {
                t.Text += '\'';
                ++pos_;
            } else {
                return;
            }
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

class Parser {
public:
    Parser(TForm& form, std::string_view text, int screen) : form_(form), screen_(screen), tokens_(text) { Advance(); }

    void ReadRoot()
    {
        auto [name, className, line] = ReadObjectHeader();
        if (className != form_.ClassName())
            throw ELayoutError(line, "the root object " + name + " is a " + className + ", but the form is a "
                                         + form_.ClassName());
        form_.SetName(name);
        rootLine_ = line;
        form_.SetLoading(true);
        created_.push_back(&form_);
        ReadBody(form_, 1);
        if (current_.Type != Token::Kind::End)
            throw ELayoutError(current_.Line, "text after the root object's end");
    }

    void Finish()
    {
        // A published member left null would fail far from here, on first use.
        if (std::string member = form_.UnboundMember(); !member.empty())
            throw ELayoutError(rootLine_, std::string(form_.ClassName()) + "." + member
                                              + " is published, but the layout creates no control of that name");
        // What every scaling starts from; a layout made at another
        // resolution is scaled to the screen's, and the window keeps its
        // designed position.
        form_.KeepDesign();
        if (screen_ != form_.PixelsPerInch()) {
            int left = form_.Left(), top = form_.Top();
            form_.ScaleBy(screen_, form_.PixelsPerInch());
            form_.SetBounds(left, top, form_.Width(), form_.Height());
            form_.SetPixelsPerInch(screen_);
        }
        for (TControl* c : created_)
            c->Loaded();
        for (TControl* c : created_)
            c->SetAlign(c->Align());
    }

private:
    struct Header {
        std::string Name;
        std::string ClassName;
        int Line;
    };

    void Advance() { current_ = tokens_.Next(); }

    Token Take(Token::Kind kind, const char* what)
    {
        if (current_.Type != kind)
            throw ELayoutError(current_.Line, std::string("expected ") + what + Found());
        Token t = current_;
        Advance();
        return t;
    }

    void TakeSymbol(char symbol)
    {
        if (current_.Type != Token::Kind::Symbol || current_.Text[0] != symbol)
            throw ELayoutError(current_.Line, std::string("expected '") + symbol + "'" + Found());
        Advance();
    }

    std::string Found() const
    {
        switch (current_.Type) {
        case Token::Kind::End: return ", found the end of the text";
        case Token::Kind::Integer: return ", found " + std::to_string(current_.Integer);
        case Token::Kind::String: return ", found a string";
        default: return ", found '" + current_.Text + "'";
        }
    }

    Header ReadObjectHeader()
    {
        Token keyword = Take(Token::Kind::Identifier, "'object'");
        if (keyword.Text != "object")
            throw ELayoutError(keyword.Line, "expected 'object', found '" + keyword.Text + "'");
        Token name = Take(Token::Kind::Identifier, "a name");
        TakeSymbol(':');
        Token className = Take(Token::Kind::Identifier, "a class name");
        return {name.Text, className.Text, keyword.Line};
    }

    void ReadBody(TControl& target, int depth)
    {
        for (;;) {
            if (current_.Type == Token::Kind::Identifier && current_.Text == "end") {
                Advance();
                return;
            }
            if (current_.Type == Token::Kind::Identifier && current_.Text == "object")
                ReadChild(target, depth);
            else
                ReadProperty(target);
        }
    }

    void ReadChild(TControl& parent, int depth)
    {
        auto [name, className, line] = ReadObjectHeader();
        if (depth >= MaxDepth)
            throw ELayoutError(line, name + ": controls nested more than " + std::to_string(MaxDepth) + " deep");
        if (form_.FindComponent(name) || name == form_.Name())
            throw ELayoutError(line, name + ": a second control of that name");
        TControl* control = CreateControl(className, form_);
        if (!control)
            throw ELayoutError(line, name + ": unknown class " + className);
        control->SetName(name);
        control->SetLoading(true);
        control->SetParent(&parent);
        created_.push_back(control);
        try {
            form_.BindMember(name, control);
        } catch (const Exception& e) {
            throw ELayoutError(line, name + ": " + e.Message());
        }
        ReadBody(*control, depth + 1);
    }

    void ReadProperty(TControl& target)
    {
        Token name = Take(Token::Kind::Identifier, "a property name, 'object' or 'end'");
        TakeSymbol('=');
        int line = current_.Line;
        TLayoutValue value = ReadValue();
        std::string item = target.Name() + "." + name.Text;
        try {
            if (!SetProperty(form_, target, name.Text, value))
                throw ELayoutError(line, item + ": unknown property");
        } catch (const ELayoutError&) {
            throw;
        } catch (const Exception& e) {
            throw ELayoutError(line, item + ": " + e.Message());
        }
    }

    TLayoutValue ReadValue()
    {
        TLayoutValue v;
        switch (current_.Type) {
        case Token::Kind::Integer:
            v.Type = TLayoutValue::Kind::Integer;
            v.Integer = current_.Integer;
            Advance();
            return v;
        case Token::Kind::String:
            v.Type = TLayoutValue::Kind::String;
            v.Text = current_.Text;
            Advance();
            return v;
        case Token::Kind::Identifier:
            v.Type = TLayoutValue::Kind::Identifier;
            v.Text = current_.Text;
            Advance();
            return v;
        default:
            break;
        }
        TakeSymbol('[');
        v.Type = TLayoutValue::Kind::Set;
        while (!(current_.Type == Token::Kind::Symbol && current_.Text == "]")) {
            if (!v.Items.empty())
                TakeSymbol(',');
            v.Items.push_back(Take(Token::Kind::Identifier, "a set member").Text);
        }
        Advance();
        return v;
    }

    TForm& form_;
    int screen_;
    Tokenizer tokens_;
    Token current_;
    std::vector<TControl*> created_;
    int rootLine_ = 1;
};

} // namespace

void ReadLayout(TForm& form, std::string_view text, int screenPixelsPerInch)
{
    Parser parser(form, text, screenPixelsPerInch);
    parser.ReadRoot();
    parser.Finish();
}
