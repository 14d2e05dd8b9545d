// Feeds arbitrary bytes, in arbitrary pieces, to the relay client's receive path and checks what it
// would queue.
#include "transport/RelayFrame.h"
#include "transport/RelayReceiver.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// A text still holding a start or end mark would mean that the receiver let part of the framing
// through.
bool HoldsAMark(std::string_view _Text) {
    return _Text.find(RelayFrameStart) != std::string_view::npos ||
           _Text.find(RelayFrameEnd) != std::string_view::npos;
}

// The bare "#ERROR#" passes too, because its last character already serves as the closing "#".
bool IsNormalisedAnswer(std::string_view _Text) {
    return _Text.empty() || _Text.starts_with("SR") || _Text.find("\r\nOK\r\n") != std::string_view::npos ||
           (_Text.starts_with("#ERROR#") && _Text.ends_with("#"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _Data, std::size_t _Size) {
    if (_Size < 1) {
        return 0;
    }
    // The first byte only sets the piece size, 1 to 64: 0x0D gives 14 and 0x40 gives 1. It is
    // never 0, so the loop advances.
    const std::size_t piece = 1 + _Data[0] % 64;
    const std::string_view bytes(reinterpret_cast<const char*>(_Data + 1), _Size - 1);
    TRelayReceiver receiver;
    for (std::size_t offset = 0; offset < bytes.size(); offset += piece) {
        for (const TRelayText& text :
             receiver.Receive(bytes.substr(offset, std::min(piece, bytes.size() - offset)))) {
            // A text may grow to three times the input plus 16 bytes. Texts for queues other than
            // rqCommand and rqStatus are held to the mark and size rules alone.
            const bool wellFormed = !HoldsAMark(text.Text) && text.Text.size() <= bytes.size() * 3 + 16 &&
                                    (text.Queue != rqCommand || IsNormalisedAnswer(text.Text)) &&
                                    (text.Queue != rqStatus || text.Text.starts_with("ST"));
            if (!wellFormed) {
                std::abort();
            }
        }
    }
    return 0;
}
