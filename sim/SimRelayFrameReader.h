#pragma once

#include "sim/SimRelayFrame.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Cuts the bytes from a relay client, arriving in any pieces, into frames. Bytes outside a frame are
// passed over; a start mark inside a frame begins the frame anew; a frame that grows past MAX_FRAME bytes
// without its end mark is given up.
class TSimRelayFrameReader {
public:
    static constexpr std::size_t MAX_FRAME = 256 * 1024;

    std::vector<TSimRelayFrame> Feed(std::string_view _Bytes);

private:
    static TSimRelayFrame MakeFrame(std::string_view _Body);

    std::string m_Pending;
    bool m_InFrame = false;
};
