// The D-Bus wire format, as far as asking the desktop's portal needs it:
// method calls written, messages read and checked. Nothing read is believed
// blindly: every length, offset and nesting is bounded by what was received.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class TDBusType : std::uint8_t { Invalid = 0, MethodCall = 1, MethodReturn = 2, Error = 3, Signal = 4 };

// Message flags.
inline constexpr std::uint8_t DBusNoReplyExpected = 0x1;
inline constexpr std::uint8_t DBusNoAutoStart = 0x2;

// A method call: the header's fields, and a body of strings (s) or one
// array of strings (as), which is all this program sends.
struct TDBusCall {
    std::string Destination, Path, Interface, Member;
    std::vector<std::string> Strings; // the body's arguments
    bool AsArray = false; // one "as" of Strings, not several "s"
    std::uint8_t Flags = 0;
};
std::string WriteCall(const TDBusCall& call, std::uint32_t serial);

struct TDBusMessage {
    TDBusType Type = TDBusType::Invalid;
    std::uint32_t ReplySerial = 0;
    std::string Path, Interface, Member, Signature;
    bool BigEndian = false;
    std::string Body;
};

enum class TDBusRead { Message, NeedMore, Malformed };
// The first message of bytes, and how many bytes it took.
TDBusRead ReadMessage(std::string_view bytes, TDBusMessage& message, std::size_t& used);

// Reads a body, value by value, in the message's byte order; each read
// fails (false) rather than reach beyond the body.
class TDBusReader {
public:
    TDBusReader(std::string_view body, bool bigEndian) : data_(body), big_(bigEndian) {}
    bool Align(std::size_t n);
    bool U8(std::uint8_t& v);
    bool U32(std::uint32_t& v);
    bool String(std::string_view& s); // s, o
    bool Signature(std::string_view& s); // g
    // One value of the single complete type sig, passed over.
    bool Skip(std::string_view sig, int depth = 0);
    // A variant holding a number (u, i), or a variant holding one; any other
    // value is passed over and found false.
    bool Number(bool& found, std::uint32_t& value, int depth = 0);
    // An array's end: where its elements stop, after its length and the
    // alignment of its first element (elementAlign).
    bool ArrayEnd(std::size_t elementAlign, std::size_t& end);
    std::size_t Pos() const { return pos_; }

private:
    std::string_view data_;
    bool big_;
    std::size_t pos_ = 0;
};
