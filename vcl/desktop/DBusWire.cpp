// D-Bus messages written and read, little-endian out, either order in.
#include "DBusWire.h"

namespace {

// Larger messages are not the portal's answer to one namespace.
constexpr std::size_t MaxMessage = 1 << 20;
// Containers nest no deeper than D-Bus allows (32 arrays and 32 structs).
constexpr int MaxDepth = 64;

enum Field : std::uint8_t { Path = 1, Interface = 2, Member = 3, ErrorName = 4, ReplySerial = 5, Destination = 6,
                            Signature = 8 };

class Writer {
public:
    void Align(std::size_t n)
    {
        while (out.size() % n)
            out.push_back('\0');
    }
    void Byte(std::uint8_t v) { out.push_back(static_cast<char>(v)); }
    void U32(std::uint32_t v)
    {
        Align(4);
        for (int i = 0; i < 4; ++i)
            Byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void PatchU32(std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
    }
    void String(std::string_view s)
    {
        U32(static_cast<std::uint32_t>(s.size()));
        out.append(s);
        Byte(0);
    }
    void Signature(std::string_view s)
    {
        Byte(static_cast<std::uint8_t>(s.size()));
        out.append(s);
        Byte(0);
    }
    void HeaderField(Field code, char type, std::string_view value)
    {
        Align(8);
        Byte(code);
        Signature(std::string_view(&type, 1));
        type == 'g' ? Signature(value) : String(value);
    }
    std::string out;
};

// Where the single complete type at sig[i] ends; npos where it is not one.
std::size_t TypeEnd(std::string_view sig, std::size_t i, int depth = 0)
{
    if (i >= sig.size() || depth > MaxDepth)
        return std::string_view::npos;
    switch (sig[i]) {
    case 'y': case 'b': case 'n': case 'q': case 'i': case 'u': case 'x': case 't': case 'd': case 's': case 'o':
    case 'g': case 'h': case 'v': return i + 1;
    case 'a': return TypeEnd(sig, i + 1, depth + 1);
    case '(':
    case '{': {
        char close = sig[i] == '(' ? ')' : '}';
        std::size_t at = i + 1;
        while (at < sig.size() && sig[at] != close)
            if ((at = TypeEnd(sig, at, depth + 1)) == std::string_view::npos)
                return at;
        return at < sig.size() && at > i + 1 ? at + 1 : std::string_view::npos;
    }
    default: return std::string_view::npos;
    }
}

std::size_t AlignmentOf(char type)
{
    switch (type) {
    case 'y': case 'g': case 'v': return 1;
    case 'n': case 'q': return 2;
    case 'x': case 't': case 'd': case '(': case '{': return 8;
    default: return 4;
    }
}

std::uint32_t Load32(std::string_view b, std::size_t at, bool big)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        auto byte = static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(big ? i : 3 - i)]);
        v = v << 8 | byte;
    }
    return v;
}

} // namespace

std::string WriteCall(const TDBusCall& call, std::uint32_t serial)
{
    Writer body;
    std::string signature;
    if (call.AsArray) {
        signature = "as";
        body.U32(0);
        std::size_t start = body.out.size();
        for (const std::string& s : call.Strings)
            body.String(s);
        body.PatchU32(0, static_cast<std::uint32_t>(body.out.size() - start));
    } else {
        for (const std::string& s : call.Strings) {
            signature += 's';
            body.String(s);
        }
    }
    Writer m;
    m.Byte('l');
    m.Byte(static_cast<std::uint8_t>(TDBusType::MethodCall));
    m.Byte(call.Flags);
    m.Byte(1);
    m.U32(static_cast<std::uint32_t>(body.out.size()));
    m.U32(serial);
    m.U32(0); // the fields' length, below
    std::size_t fields = m.out.size();
    m.HeaderField(Path, 'o', call.Path);
    m.HeaderField(Interface, 's', call.Interface);
    m.HeaderField(Member, 's', call.Member);
    m.HeaderField(Destination, 's', call.Destination);
    if (!signature.empty())
        m.HeaderField(Signature, 'g', signature);
    m.PatchU32(12, static_cast<std::uint32_t>(m.out.size() - fields));
    m.Align(8);
    return m.out + body.out;
}

TDBusRead ReadMessage(std::string_view bytes, TDBusMessage& message, std::size_t& used)
{
    if (bytes.size() < 16)
        return TDBusRead::NeedMore;
    if ((bytes[0] != 'l' && bytes[0] != 'B') || bytes[3] != 1)
        return TDBusRead::Malformed;
    bool big = bytes[0] == 'B';
    std::uint32_t bodyLength = Load32(bytes, 4, big), fieldsLength = Load32(bytes, 12, big);
    if (bodyLength > MaxMessage || fieldsLength > MaxMessage)
        return TDBusRead::Malformed;
    std::size_t bodyStart = (16 + static_cast<std::size_t>(fieldsLength) + 7) & ~static_cast<std::size_t>(7);
    std::size_t total = bodyStart + bodyLength;
    if (total > MaxMessage)
        return TDBusRead::Malformed;
    if (bytes.size() < total)
        return TDBusRead::NeedMore;
    message = {};
    auto type = static_cast<std::uint8_t>(bytes[1]);
    if (type < 1 || type > 4)
        return TDBusRead::Malformed;
    message.Type = static_cast<TDBusType>(type);
    message.BigEndian = big;
    // The fields, read as an array of (yv) from the message's start, so that
    // the alignment is the message's.
    TDBusReader fields(bytes.substr(0, 16 + fieldsLength), big);
    if (!fields.Skip("yyyyuu"))
        return TDBusRead::Malformed;
    std::size_t end = 0;
    if (!fields.ArrayEnd(8, end))
        return TDBusRead::Malformed;
    while (fields.Pos() < end) {
        std::string_view sig;
        std::uint8_t code = 0;
        if (!fields.Align(8) || !fields.U8(code) || !fields.Signature(sig))
            return TDBusRead::Malformed;
        std::string_view text;
        if ((sig == "s" || sig == "o") && fields.String(text)) {
            if (code == Path)
                message.Path = text;
            else if (code == Interface)
                message.Interface = text;
            else if (code == Member)
                message.Member = text;
        } else if (sig == "g" && fields.Signature(text)) {
            if (code == Signature)
                message.Signature = text;
        } else if (sig == "u" && code == ReplySerial) {
            if (!fields.U32(message.ReplySerial))
                return TDBusRead::Malformed;
        } else if (TypeEnd(sig, 0) != sig.size() || !fields.Skip(sig)) {
            return TDBusRead::Malformed;
        }
    }
    if (fields.Pos() != end)
        return TDBusRead::Malformed;
    message.Body.assign(bytes.substr(bodyStart, bodyLength));
    used = total;
    return TDBusRead::Message;
}

bool TDBusReader::Align(std::size_t n)
{
    std::size_t at = (pos_ + n - 1) & ~(n - 1);
    if (at > data_.size())
        return false;
    pos_ = at;
    return true;
}

bool TDBusReader::U8(std::uint8_t& v)
{
    if (pos_ >= data_.size())
        return false;
    v = static_cast<std::uint8_t>(data_[pos_++]);
    return true;
}

bool TDBusReader::U32(std::uint32_t& v)
{
    if (!Align(4) || data_.size() - pos_ < 4)
        return false;
    v = Load32(data_, pos_, big_);
    pos_ += 4;
    return true;
}

bool TDBusReader::String(std::string_view& s)
{
    std::uint32_t n = 0;
    if (!U32(n) || data_.size() - pos_ < static_cast<std::size_t>(n) + 1 || data_[pos_ + n] != '\0')
        return false;
    s = data_.substr(pos_, n);
    pos_ += static_cast<std::size_t>(n) + 1;
    return true;
}

bool TDBusReader::Signature(std::string_view& s)
{
    if (pos_ >= data_.size())
        return false;
    auto n = static_cast<std::uint8_t>(data_[pos_]);
    if (data_.size() - pos_ < static_cast<std::size_t>(n) + 2 || data_[pos_ + 1 + n] != '\0')
        return false;
    s = data_.substr(pos_ + 1, n);
    pos_ += static_cast<std::size_t>(n) + 2;
    return true;
}

bool TDBusReader::ArrayEnd(std::size_t elementAlign, std::size_t& end)
{
    std::uint32_t n = 0;
    if (!U32(n) || !Align(elementAlign) || data_.size() - pos_ < n)
        return false;
    end = pos_ + n;
    return true;
}

bool TDBusReader::Skip(std::string_view sig, int depth)
{
    if (depth > MaxDepth)
        return false;
    for (std::size_t i = 0; i < sig.size();) {
        std::size_t next = TypeEnd(sig, i);
        if (next == std::string_view::npos)
            return false;
        char t = sig[i];
        std::size_t fixed = t == 'y' ? 1 : t == 'n' || t == 'q' ? 2 : t == 'x' || t == 't' || t == 'd' ? 8
                          : t == 'b' || t == 'i' || t == 'u' || t == 'h' ? 4 : 0;
        std::string_view text;
        if (fixed) {
            if (!Align(fixed) || data_.size() - pos_ < fixed)
                return false;
            pos_ += fixed;
        } else if (t == 's' || t == 'o') {
            if (!String(text))
                return false;
        } else if (t == 'g') {
            if (!Signature(text))
                return false;
        } else if (t == 'v') {
            if (!Signature(text) || TypeEnd(text, 0) != text.size() || !Skip(text, depth + 1))
                return false;
        } else if (t == 'a') {
            std::size_t end = 0;
            if (!ArrayEnd(AlignmentOf(sig[i + 1]), end))
                return false;
            pos_ = end; // the elements need not be read to be passed over
        } else { // a struct or dict entry: its members in turn
            if (!Align(8) || !Skip(sig.substr(i + 1, next - i - 2), depth + 1))
                return false;
        }
        i = next;
    }
    return true;
}

bool TDBusReader::Number(bool& found, std::uint32_t& value, int depth)
{
    std::string_view sig;
    if (depth > MaxDepth || !Signature(sig) || TypeEnd(sig, 0) != sig.size())
        return false;
    if (sig == "u" || sig == "i") {
        found = true;
        return U32(value);
    }
    if (sig == "v")
        return Number(found, value, depth + 1);
    found = false;
    return Skip(sig, depth + 1);
}
