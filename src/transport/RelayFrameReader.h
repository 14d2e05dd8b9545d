#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Cuts relay frames out of the bytes read from the server. A frame whose end mark has not arrived yet is
// kept from its start mark on and completed by the bytes of later reads; bytes outside frames, and a frame
// cut short by the start mark of the next, are dropped.
class TRelayFrameReader {
public:
    // The most an unfinished frame may hold; a longer one is dropped.
    static constexpr std::size_t PendingCapacity = 65536;

    // The texts of the frames that _Bytes complete, in order, without their check digits (which are
    // not tested).
    std::vector<std::string> Read(std::string_view _Bytes);

private:
    void KeepUnfinishedFrame();

    std::string m_Pending;
};
