// What a session bus sends, fuzzed: messages are read, their bodies passed
// over by their signatures and read as the desktop's look reads the
// portal's, never beyond what came.
#include "DBusWire.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (;;) {
        TDBusMessage message;
        std::size_t used = 0;
        if (ReadMessage(bytes, message, used) != TDBusRead::Message)
            return 0;
        bytes.remove_prefix(used);
        TDBusReader all(message.Body, message.BigEndian);
        all.Skip(message.Signature);
        // As the portal's a{sa{sv}}, whatever it says it is.
        TDBusReader body(message.Body, message.BigEndian);
        std::size_t end = 0;
        if (body.ArrayEnd(8, end))
            while (body.Pos() < end) {
                std::string_view name;
                std::size_t inner = 0;
                if (!body.Align(8) || !body.String(name) || !body.ArrayEnd(8, inner))
                    break;
                bool ok = true;
                while (ok && body.Pos() < inner) {
                    std::string_view key;
                    bool number = false;
                    std::uint32_t value = 0;
                    ok = body.Align(8) && body.String(key) && body.Number(number, value);
                }
                if (!ok)
                    break;
            }
    }
}
