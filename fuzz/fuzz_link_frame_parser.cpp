// Feeds arbitrary bytes to the link frame parser and checks what it reports as frames.
#include "common/CRC.h"
#include "connection/LinkFrame.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _Data, std::size_t _Size) {
    TLinkFrameParser parser;
    std::vector<std::uint8_t> window;
    for (std::size_t i = 0; i < _Size; ++i) {
        window.push_back(_Data[i]);
        std::uint16_t channel = 0;
        std::vector<std::uint8_t> data;
        if (!parser.CheckIncomingData(_Data[i], channel, data)) {
            continue;
        }
        // A frame is reported only for the last 24 bytes when they form a frame with a good CRC.
        if (window.size() < LinkFrameSize) {
            std::abort();
        }
        const std::uint8_t* frame = window.data() + window.size() - LinkFrameSize;
        if (frame[0] != 0x55 || frame[1] != 0xAA || frame[3] > 16 || data.size() != frame[3] ||
            GetCRC16(frame, 22, 0) != (frame[22] | (frame[23] << 8)) ||
            channel != (frame[4] | (frame[5] << 8))) {
            std::abort();
        }
    }
    return 0;
}
