#pragma once

#include "transport/RelayFrameReader.h"

#include <string>
#include <string_view>
#include <vector>

// Where a received relay text goes.
enum TRelayQueue { rqNone, rqCommand, rqStatus };

// One received relay text, as the client is to queue it.
struct TRelayText {
    TRelayQueue Queue = rqNone;
    std::string Text;
    // The relay reports a failed stream or session ("SROPENECHO=FAILED", a "SRSTATUS=" other than 0).
    bool FailureLine = false;
};

// Turns the bytes read from the relay server into texts for the client's queues. A command-stream answer
// loses its tag and is normalised: an answer with its OK mark stays as it is, an acknowledgement "CMOK"
// becomes empty, anything else becomes an error marker "#ERROR#" + number + "#" (the number of an
// "ERROR(n)" in the same read, else 0 after an ERROR line, else 255). Relay-control and status texts keep
// their tags; keep-alives from the server and unknown streams go nowhere.
class TRelayReceiver {
public:
    // The texts of the frames that _Bytes complete, in order.
    std::vector<TRelayText> Receive(std::string_view _Bytes);

private:
    TRelayFrameReader m_FrameReader;
};
