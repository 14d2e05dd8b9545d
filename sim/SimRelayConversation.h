#pragma once

#include "sim/ModuleSimulator.h"
#include "sim/SimRelayHub.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the relay sends back for one frame text.
struct TSimRelayReply {
    std::vector<std::string> Texts; // frame texts, tag included, in the order they are to be sent
    bool Close = false;             // the connection ends after them
};

// The relay's side of one client connection, frame texts in and out: the log-in, the opening and closing
// of the streams, the command stream to the module's channel 6 and the status stream to its channel 4,
// the keep-alive. Status codes of its "SRSTATUS=" answers: 0 done, 1 a line it does not understand,
// 2 an unknown SIM identifier, 3 a wrong challenge answer, 4 a step out of order or a stream not open.
class TSimRelayConversation {
public:
    explicit TSimRelayConversation(TSimRelayHub& _Hub) : m_Hub(_Hub) {}

    TSimRelayReply Answer(std::string_view _Text);
    // The session the connection has logged in to; empty before the identification.
    const std::string& SessionId() const { return m_SessionId; }

private:
    using TControl = std::string (TSimRelayConversation::*)(std::string_view _Value);

    static const std::map<std::string_view, TControl>& Controls();
    std::string Control(std::string_view _Command);
    std::string Identify(std::string_view _Fields);
    std::string NameDevice(std::string_view _SimId);
    std::string CheckChallenge(std::string_view _Answer);
    std::string OpenEcho(std::string_view _Stream) { return OpenStream("SROPENECHO=", _Stream); }
    std::string Open(std::string_view _Stream) { return OpenStream("SROPEN=", _Stream); }
    std::string OpenStream(std::string_view _Command, std::string_view _Stream);
    std::string CloseStream(std::string_view _Stream);
    std::string EchoPing(std::string_view _Value);
    TSimRelayReply CommandLine(std::string_view _Line);
    TSimRelayReply StatusLine(std::string_view _Line);
    TSimRelayReply ModuleAnswer(std::string_view _Line);
    TSimRelayReply Forward(std::uint16_t _Channel, std::string_view _Bytes);
    std::string WrapCommandAnswer(const std::string& _Answer) const;
    std::string PermissionAnswer() const;
    void ForgetDevice();

    TSimRelayHub& m_Hub;
    std::string m_SessionId;
    std::string m_Digest; // of the identification line: the tool's password digest
    TModuleSimulator* m_Module = nullptr;
    std::optional<TSimRelaySeeds> m_Seeds; // handed out and not yet answered
    bool m_Authenticated = false;
    bool m_CommandStreamOpen = false;
    bool m_StatusStreamOpen = false;
};
