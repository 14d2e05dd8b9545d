// Feeds arbitrary bytes, in arbitrary pieces, to the simulated module's command and status channels and
// checks its answers: one per request, each ended by the OK line or the error line itself, status records
// on the status channel, and tables that never grow past their capacity.
#include "sim/ModuleSimulator.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

namespace {

constexpr std::string_view OkEnd = "\r\nOK\r\n";
constexpr std::string_view ErrorLine = "\r\nERROR\r\n";
// Of the module the simulator is by default, a small one.
constexpr std::array<std::pair<const char*, std::size_t>, 4> Capacities{
    {{"USER", 20}, {"LOG", 10000}, {"SCHEMAS", 16}, {"APPIDS", 16}}};

void Check(bool _Condition) {
    if (!_Condition) {
        std::abort();
    }
}

std::size_t CheckAnswers(const TSimResult& _Result, std::uint16_t _Channel) {
    Check(!_Result.DropLink);
    for (const TSimReply& reply : _Result.Replies) {
        Check(reply.Channel == _Channel);
        if (_Channel == TModuleSimulator::STATUS_CHANNEL) {
            Check(reply.Bytes.starts_with("{IN1S=") && reply.Bytes.ends_with('}'));
        } else {
            Check(reply.Bytes == ErrorLine || reply.Bytes.ends_with(OkEnd));
        }
    }
    return _Result.Replies.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _Data, std::size_t _Size) {
    if (_Size < 1) {
        return 0;
    }
    const std::size_t piece = 1 + _Data[0] % 64;
    const std::string_view bytes(reinterpret_cast<const char*>(_Data + 1), _Size - 1);
    TModuleSimulator module;
    std::size_t commandAnswers = 0;
    std::size_t statusAnswers = 0;
    for (std::size_t offset = 0; offset < bytes.size(); offset += piece) {
        const std::string_view part = bytes.substr(offset, std::min(piece, bytes.size() - offset));
        commandAnswers += CheckAnswers(module.Receive(TModuleSimulator::COMMAND_CHANNEL, part),
                                       TModuleSimulator::COMMAND_CHANNEL);
        statusAnswers += CheckAnswers(module.Receive(TModuleSimulator::STATUS_CHANNEL, part),
                                      TModuleSimulator::STATUS_CHANNEL);
    }
    // A line given up as overlong is answered at once and its LF, when it comes, with nothing.
    const auto lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    Check(commandAnswers >= lines && commandAnswers <= lines + 1);
    Check(commandAnswers + statusAnswers == module.Journal().size());
    for (const auto& [table, capacity] : Capacities) {
        Check(module.Rows(table).size() <= capacity);
    }
    return 0;
}
