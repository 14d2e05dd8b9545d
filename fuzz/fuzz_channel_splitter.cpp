// Feeds arbitrary bytes, in arbitrary pieces, to a channel of each split mode.
#include "connection/Channel.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _Data, std::size_t _Size) {
    // The first two bytes choose the mode and the piece size.
    if (_Size < 2) {
        return 0;
    }
    const auto mode = static_cast<TSplitMode>(_Data[0] % 3);
    // Gives 1 to 32, never 0, so the loop always advances: a byte of 31 gives 32, and 32 gives 1.
    const std::size_t piece = 1 + _Data[1] % 32;
    TChannel channel(6, mode, nullptr);
    std::string message;
    for (std::size_t offset = 2; offset < _Size; offset += piece) {
        const std::size_t length = std::min(piece, _Size - offset);
        channel.GetDataFromConnector(6, std::span(_Data + offset, length));
        // Drains every complete message before the next piece goes in.
        while (channel.Read(message)) {
            if (message.size() > TChannel::BufferCapacity) {
                std::abort();
            }
        }
    }
    return 0;
}
