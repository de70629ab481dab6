// The emulator's socket stream, split at every point a read may end; each
// message that decodes must encode and decode again to the same message.
#include "FuzzSupport.h"

#include "platform/hid/SimulatorWire.h"

#include <cstdlib>

using namespace j460;
using platform::WireDecoder;
using platform::WireMessage;

namespace {

bool SameMessage(const WireMessage& a, const WireMessage& b)
{
    return a.type == b.type && a.sequence == b.sequence && a.deviceNumber == b.deviceNumber
        && a.interfaceIndex == b.interfaceIndex && a.bytes == b.bytes && a.ok == b.ok && a.count == b.count
        && a.reason == b.reason;
}

void CheckRoundTrip(const WireMessage& message)
{
    WireDecoder again;
    again.Append(EncodeWireMessage(message));
    const std::optional<WireMessage> decoded = again.Next();
    if (!decoded || !SameMessage(*decoded, message))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte sets the size of the pieces the stream arrives in.
    const std::size_t piece = 1 + data[0] % 64;
    WireDecoder decoder;
    for (std::size_t at = 1; at < size && !decoder.Damaged(); at += piece) {
        decoder.Append(fuzz::AsByteArray(data + at, std::min(piece, size - at)));
        while (const std::optional<WireMessage> message = decoder.Next())
            CheckRoundTrip(*message);
    }
    return 0;
}
