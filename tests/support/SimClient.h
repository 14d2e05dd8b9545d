#pragma once

#include "sim/SimFrameDecoder.h"
#include "sim/SimFrameEncoder.h"
#include "sim/SimHidReport.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// A host at a report socket, doing what the tool's USB side does as far as the tests need it: messages
// out as frames in reports, answers on the command channel cut at their OK or ERROR line.
class TSimClient {
public:
    using TMilliseconds = std::chrono::milliseconds;

    TSimClient() = default;
    ~TSimClient();
    TSimClient(const TSimClient&) = delete;
    TSimClient& operator=(const TSimClient&) = delete;

    // Tries to connect until it succeeds or _Patience has passed.
    bool Connect(const std::filesystem::path& _Path, TMilliseconds _Patience);
    void Disconnect();
    bool IsConnected() const { return m_Socket >= 0; }

    bool Send(std::uint16_t _Channel, std::string_view _Message);
    bool SendReport(const TSimHidReport& _Report);
    // The next report, or nothing when the connection ends or _Patience passes.
    std::optional<TSimHidReport> ReadReport(TMilliseconds _Patience);
    // The next answer on channel 6 with its ending, read from as many reports as it takes.
    std::optional<std::string> ReadAnswer(TMilliseconds _Patience);
    // Sends a line on channel 6 and reads its answer.
    std::optional<std::string> Request(std::string_view _Line, TMilliseconds _Patience);
    // Reads until the server closes the connection; false if it stays open for _Patience.
    bool WaitForClose(TMilliseconds _Patience);

private:
    std::optional<std::string> TakeAnswer();

    int m_Socket = -1;
    TSimFrameEncoder m_Encoder;
    TSimFrameDecoder m_Decoder;
    std::map<std::uint16_t, std::string> m_Received;
};
