/*
 * Answers relay frame texts by their two-letter tag: control lines go through a name table to a
 * handler, command and status lines to the module. The log-in has a fixed order: ID sets the
 * session and digest, DEVID finds the module and hands out seeds, CAUTH checks the answer to them,
 * and OPEN or OPENECHO then opens a stream. Each step relies on state left by earlier ones, and
 * ForgetDevice clears the device part of it when the client starts over with ID or DEVID.
 */
#include "sim/SimRelayConversation.h"

#include "BuildSettings.h"
#include "common/MD5.h"

namespace {

constexpr std::string_view CONTROL_TAG = "SR";
constexpr std::string_view COMMAND_TAG = "CM";
constexpr std::string_view STATUS_TAG = "ST";
constexpr std::string_view PERMISSION_QUERY = "BR => PERM?\r\n";
constexpr std::string_view SUPER_ADMIN = "CMBR=A\r\nOK\r\n";
constexpr std::string_view MEMBER_ADMIN = "CMBR=M\r\nOK\r\n";
constexpr std::string_view BOTH_LEVELS = "CMBR=A\r\nBR=M\r\nOK\r\n";
constexpr std::string_view NO_LEVEL = "CMBR=\r\nOK\r\n";
constexpr std::string_view PERMISSION_REFUSED = "CM\r\nERROR(1)\r\n";
constexpr std::string_view EMPTY_OK = "\r\nOK\r\n";
constexpr std::string_view MODULE_ERROR = "\r\nERROR\r\n";
constexpr std::string_view CLIENT_KIND = "CLIENT";
constexpr std::string_view PRODUCT = "BrenloClassic";
constexpr std::size_t IDENTIFICATION_FIELDS = 5;
constexpr std::size_t SESSION_ID_SIZE = 8;

// The position of each name is the number sent to the client, so the order must not change:
// scWrongAnswer gives "SRSTATUS=3".
enum TStatusCode { scDone, scNotUnderstood, scUnknownDevice, scWrongAnswer, scOutOfOrder };

std::string Status(TStatusCode _Code) {
    return "SRSTATUS=" + std::to_string(static_cast<int>(_Code));
}

// The fields are views into _Text and are valid only as long as its characters are. Empty fields
// are kept: "a,,b" gives three, and an empty text gives one empty field.
std::vector<std::string_view> SplitFields(std::string_view _Text) {
    std::vector<std::string_view> fields;
    for (std::size_t comma = _Text.find(','); comma != std::string_view::npos; comma = _Text.find(',')) {
        fields.push_back(_Text.substr(0, comma));
        _Text.remove_prefix(comma + 1);
    }
    fields.push_back(_Text);
    return fields;
}

bool IsIdentification(const std::vector<std::string_view>& _Fields) {
    return _Fields.size() == IDENTIFICATION_FIELDS && _Fields[0] == CLIENT_KIND &&
           _Fields[1].size() == SESSION_ID_SIZE && _Fields[2] == PRODUCT && _Fields[4].starts_with('V');
}

// Both seeds enter the answer, in order: the digest of RelayTag, a colon and the first seed is
// itself hashed with a colon and the second seed.
std::string ChallengeAnswer(const TSimRelaySeeds& _Seeds) {
    const std::string first = HashMD5(std::string(BuildSettings::RelayTag) + ":" + _Seeds.First);
    return HashMD5(first + ":" + _Seeds.Second);
}

} // namespace

TSimRelayReply TSimRelayConversation::Answer(std::string_view _Text) {
    // substr stops at the end of the text, so a text shorter than a tag matches none and gets an
    // empty reply.
    const std::string_view tag = _Text.substr(0, CONTROL_TAG.size());
    const std::string_view rest = _Text.substr(tag.size());
    if (tag == CONTROL_TAG) {
        std::string answer = Control(rest);
        // Without this test, CLOSE would be answered with a frame that holds nothing but check
        // digits.
        return answer.empty() ? TSimRelayReply{} : TSimRelayReply{{std::move(answer)}};
    }
    if (tag == COMMAND_TAG) {
        return CommandLine(rest);
    }
    if (tag == STATUS_TAG) {
        return StatusLine(rest);
    }
    return {};
}

const std::map<std::string_view, TSimRelayConversation::TControl>& TSimRelayConversation::Controls() {
    // Built on the first call and shared by all conversations. The lookup is exact, so names are
    // case-sensitive.
    static const std::map<std::string_view, TControl> controls = {
        {"ID", &TSimRelayConversation::Identify},
        {"DEVID", &TSimRelayConversation::NameDevice},
        {"CAUTH", &TSimRelayConversation::CheckChallenge},
        {"OPENECHO", &TSimRelayConversation::OpenEcho},
        {"OPEN", &TSimRelayConversation::Open},
        {"CLOSE", &TSimRelayConversation::CloseStream},
        {"PING", &TSimRelayConversation::EchoPing},
    };
    return controls;
}

// A control line is a name, "=" and a value; the answer is empty when none is sent.
std::string TSimRelayConversation::Control(std::string_view _Command) {
    const std::size_t equals = _Command.find('=');
    // Without an "=", equals is npos and the whole text is looked up; the test below then refuses
    // the line even if the name is known.
    const auto control = Controls().find(_Command.substr(0, equals));
    if (equals == std::string_view::npos || control == Controls().end()) {
        return Status(scNotUnderstood);
    }
    return (this->*control->second)(_Command.substr(equals + 1));
}

// "CLIENT,<session>,BrenloClassic,<digest>,V<version>": a new log-in, on a new session or an earlier one.
std::string TSimRelayConversation::Identify(std::string_view _Fields) {
    const std::vector<std::string_view> fields = SplitFields(_Fields);
    if (!IsIdentification(fields)) {
        return Status(scNotUnderstood);
    }
    // Comes after the format check, so a malformed identification leaves the earlier log-in and
    // its open streams as they were.
    ForgetDevice();
    m_SessionId = m_Hub.SessionFor(fields[1]);
    m_Digest = fields[3];
    return "SRSID=" + m_SessionId;
}

std::string TSimRelayConversation::NameDevice(std::string_view _SimId) {
    if (m_SessionId.empty()) {
        return Status(scOutOfOrder);
    }
    // Comes before the lookup, so even an unknown identifier ends the old authentication and
    // closes both streams.
    ForgetDevice();
    m_Module = m_Hub.FindModule(_SimId);
    if (m_Module == nullptr) {
        return Status(scUnknownDevice);
    }
    m_Seeds = m_Hub.NextSeeds();
    return "SRDEVSEED=" + m_Seeds->First + "," + m_Seeds->Second;
}

// Each pair of seeds takes one answer.
std::string TSimRelayConversation::CheckChallenge(std::string_view _Answer) {
    if (!m_Seeds) {
        return Status(scOutOfOrder);
    }
    m_Authenticated = _Answer == ChallengeAnswer(*m_Seeds);
    // The seeds are used up whatever the result: after a wrong answer the client must send DEVID
    // again, and another CAUTH before that gets status 4.
    m_Seeds.reset();
    return Status(m_Authenticated ? scDone : scWrongAnswer);
}

// _Command is the beginning of the answer, so success reads "SROPEN=CM,STATUS=0" and a refusal
// "SROPEN=FAILED".
std::string TSimRelayConversation::OpenStream(std::string_view _Command, std::string_view _Stream) {
    bool* const open = _Stream == COMMAND_TAG  ? &m_CommandStreamOpen
                       : _Stream == STATUS_TAG ? &m_StatusStreamOpen
                                               : nullptr;
    // m_Authenticated becomes true only while seeds are held, and seeds exist only once NameDevice
    // has found a module, so m_Module is not null past this test.
    if (!m_Authenticated || open == nullptr) {
        return std::string(_Command) + "FAILED";
    }
    // Opening the command stream resets the module's link, even when the stream was already open;
    // opening the status stream does not.
    if (open == &m_CommandStreamOpen) {
        m_Module->ResetLink();
    }
    *open = true;
    return std::string(_Command) + std::string(_Stream) + ",STATUS=0";
}

// No name gets an answer, not even an unknown one. The authentication stays, so a closed stream
// can be opened again without a new log-in.
std::string TSimRelayConversation::CloseStream(std::string_view _Stream) {
    if (_Stream == COMMAND_TAG) {
        m_CommandStreamOpen = false;
    } else if (_Stream == STATUS_TAG) {
        m_StatusStreamOpen = false;
    }
    return {};
}

std::string TSimRelayConversation::EchoPing(std::string_view _Value) {
    return "SRPING=" + std::string(_Value);
}

TSimRelayReply TSimRelayConversation::CommandLine(std::string_view _Line) {
    // Counted even when the stream is closed, because the numbers for dropping and failing count
    // every command line the hub sees, over all connections.
    const std::uint64_t number = m_Hub.NextCommandLine();
    TSimRelayReply reply = m_CommandStreamOpen ? ModuleAnswer(_Line) : TSimRelayReply{{Status(scOutOfOrder)}};
    const TRelaySimOptions& options = m_Hub.Options();
    // Must stay after ModuleAnswer: the module has carried out the line by now, and only its
    // answer is lost.
    if (m_Hub.DropsAfter(number)) {
        return {{}, true};
    }
    // The failure line goes out as a frame of its own, behind the regular answer.
    if (number == options.FailureAfterCommandLine) {
        reply.Texts.push_back(options.FailureLine);
    }
    return reply;
}

// Status lines take no number, so the drop and failure options for command lines do not count
// them.
TSimRelayReply TSimRelayConversation::StatusLine(std::string_view _Line) {
    return m_StatusStreamOpen ? Forward(TModuleSimulator::STATUS_CHANNEL, _Line)
                              : TSimRelayReply{{Status(scOutOfOrder)}};
}

// The permission query is the one command line that the relay answers for the module.
TSimRelayReply TSimRelayConversation::ModuleAnswer(std::string_view _Line) {
    if (_Line == PERMISSION_QUERY) {
        return {{PermissionAnswer()}};
    }
    return Forward(TModuleSimulator::COMMAND_CHANNEL, _Line);
}

// A module whose link drops takes the client's connection with it.
TSimRelayReply TSimRelayConversation::Forward(std::uint16_t _Channel, std::string_view _Bytes) {
    const TSimResult result = m_Module->Receive(_Channel, _Bytes);
    TSimRelayReply reply{{}, result.DropLink};
    for (const TSimReply& answer : result.Replies) {
        // The tag follows the channel of the answer, not the one the bytes were sent to; answers
        // on other channels are left out.
        if (answer.Channel == TModuleSimulator::COMMAND_CHANNEL) {
            reply.Texts.push_back(WrapCommandAnswer(answer.Bytes));
        } else if (answer.Channel == TModuleSimulator::STATUS_CHANNEL) {
            reply.Texts.push_back(std::string(STATUS_TAG) + answer.Bytes);
        }
    }
    return reply;
}

// Only an answer that matches as a whole is rewritten. With an ErrorNumber of 5 a bare module
// error becomes "CM\r\nERROR(5)\r\n"; with 0 it passes unchanged behind the tag.
std::string TSimRelayConversation::WrapCommandAnswer(const std::string& _Answer) const {
    const TRelaySimOptions& options = m_Hub.Options();
    if (_Answer == EMPTY_OK && options.AcknowledgeWithCmOk) {
        return "CMOK";
    }
    if (_Answer == MODULE_ERROR && options.ErrorNumber > 0) {
        return "CM\r\nERROR(" + std::to_string(options.ErrorNumber) + ")\r\n";
    }
    return std::string(COMMAND_TAG) + _Answer;
}

std::string TSimRelayConversation::PermissionAnswer() const {
    switch (m_Hub.Options().Permission) {
    case rpFromPassword:
        // The log-in stores the digest without judging it, so a wrong password first shows here,
        // as a refused permission query.
        return std::string(m_Module->RemoterAppId() == m_Digest ? SUPER_ADMIN : PERMISSION_REFUSED);
    case rpSuperAdmin:
        return std::string(SUPER_ADMIN);
    case rpMember:
        return std::string(MEMBER_ADMIN);
    case rpBoth:
        return std::string(BOTH_LEVELS);
    case rpNeither:
        return std::string(NO_LEVEL);
    // Leaves the switch for the refusal below, which also answers a value outside the enumeration.
    case rpError:
        break;
    }
    return std::string(PERMISSION_REFUSED);
}

// Forgets the module named so far and what depends on it: a new log-in or a new device begins.
void TSimRelayConversation::ForgetDevice() {
    m_Module = nullptr;
    m_Seeds.reset();
    m_Authenticated = false;
    m_CommandStreamOpen = false;
    m_StatusStreamOpen = false;
}
