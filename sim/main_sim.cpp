// remoter-sim: serves one simulated module until SIGINT or SIGTERM.

#include "sim/ModuleSimulator.h"
#include "sim/RelayServerSimulator.h"
#include "sim/ReportSocketServer.h"
#include "sim/SimOptions.h"
#include "sim/SimulatedHidDevice.h"

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <exception>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <pthread.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Arguments that ParseArguments refuses end the program with 2, an exception while serving with 1;
// a stop by signal and --help both end it with 0, so a calling script can tell the cases apart.
constexpr int ExitBadArguments = 2;
constexpr int ExitFailure = 1;

// What the command line asks for, with the defaults of the option structs where it says nothing.
// An empty UsbSocket means no USB end. RelayPort is optional rather than 0 for "not given",
// because 0 is a valid request for any free port.
struct TSimProgramOptions {
    std::string UsbSocket;
    std::optional<std::uint16_t> RelayPort;
    TModuleSimOptions Module;
    TLinkSimOptions Link;
    TRelaySimOptions Relay;
    bool Help = false;
    bool Journal = false;
    bool Trace = false;
};

// Looks the word up exactly as typed, so "A" or "Both" is refused. The error is a plain
// runtime_error here; the --relay-permission entry in ValueOptions turns it into the usage error
// that main handles.
TRelayPermission ParsePermission(std::string_view _Text) {
    static const std::map<std::string_view, TRelayPermission> permissions = {
        {"password", rpFromPassword}, {"a", rpSuperAdmin}, {"m", rpMember}, {"both", rpBoth},
        {"neither", rpNeither},       {"error", rpError}};
    const auto found = permissions.find(_Text);
    if (found == permissions.end()) {
        throw std::runtime_error("--relay-permission takes password, a, m, both, neither or error, not '" +
                                 std::string(_Text) + "'");
    }
    return found->second;
}

// Marks a mistake in the arguments, as opposed to a failure at run time. It is the one type that
// main catches around ParseArguments, so what goes wrong there has to be thrown as this.
class TUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Both limits are inclusive. The text has to be decimal digits from end to end: from_chars takes
// no leading blank or plus sign, and no minus sign for an unsigned type. The option's name is
// passed in just for the message.
std::uint64_t ParseNumber(std::string_view _Option, std::string_view _Text, std::uint64_t _Lowest,
                          std::uint64_t _Highest) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(_Text.data(), _Text.data() + _Text.size(), value);
    // The end check catches trailing text: for "12x" from_chars succeeds with 12 but stops at the
    // "x". A number too large for 64 bits comes back as an error code, so it cannot wrap round
    // into the permitted range.
    if (_Text.empty() || error != std::errc() || end != _Text.data() + _Text.size() || value < _Lowest ||
        value > _Highest) {
        throw TUsageError(std::string(_Option) + " needs a whole number from " + std::to_string(_Lowest) +
                          " to " + std::to_string(_Highest) + ", not '" + std::string(_Text) + "'");
    }
    return value;
}

// The upper limit is the largest int, so the narrowing cast keeps the value. _Lowest must not be
// negative: converted to unsigned it would become a huge lower limit and every number would be
// refused.
int ParseCount(std::string_view _Option, std::string_view _Text, int _Lowest) {
    return static_cast<int>(ParseNumber(_Option, _Text, static_cast<std::uint64_t>(_Lowest),
                                        static_cast<std::uint64_t>(std::numeric_limits<int>::max())));
}

// Zero is accepted, and the int limit of ParseCount caps the time at 2147483647 ms, a little under
// 25 days.
std::chrono::milliseconds ParseMilliseconds(std::string_view _Option, std::string_view _Text) {
    return std::chrono::milliseconds(ParseCount(_Option, _Text, 0));
}

using TValueOption =
    std::function<void(TSimProgramOptions&, std::string_view _Option, std::string_view _Value)>;
using TFlagOption = std::function<void(TSimProgramOptions&)>;

// Maps each option that takes a value to the code that stores it; _N is the option's own name,
// handed on for error messages. Options that assign keep the last value when repeated, while those
// that insert or emplace collect the values. The table is built on the first call, and its keys
// view string literals, which live as long as the program.
const std::map<std::string_view, TValueOption>& ValueOptions() {
    static const std::map<std::string_view, TValueOption> options = {
        {"--usb-socket", [](auto& _O, auto, auto _V) { _O.UsbSocket = _V; }},
        {"--hw", [](auto& _O, auto, auto _V) { _O.Module.HardwareDescription = _V; }},
        {"--uid", [](auto& _O, auto, auto _V) { _O.Module.Uid = _V; }},
        {"--users", [](auto& _O, auto _N, auto _V) { _O.Module.SeedUsers = ParseCount(_N, _V, 0); }},
        {"--events", [](auto& _O, auto _N, auto _V) { _O.Module.SeedEvents = ParseCount(_N, _V, 0); }},
        {"--days", [](auto& _O, auto _N, auto _V) { _O.Module.SeedEventDays = ParseCount(_N, _V, 1); }},
        {"--log-interval-ms",
         [](auto& _O, auto _N, auto _V) { _O.Module.LogLineInterval = ParseMilliseconds(_N, _V); }},
        {"--no-answer",
         [](auto& _O, auto _N, auto _V) { _O.Module.NoAnswerTo.insert(ParseCount(_N, _V, 1)); }},
        {"--silent-from",
         [](auto& _O, auto _N, auto _V) {
             const auto from = static_cast<std::uint64_t>(ParseCount(_N, _V, 1));
             // Repeating the option keeps the earliest request: 5 and then 3 gives 3, and 3 and
             // then 5 gives 3 as well. On the first use value_or yields the new number itself, so
             // the minimum has something to compare with.
             _O.Module.SilentFrom = std::min(from, _O.Module.SilentFrom.value_or(from));
         }},
        {"--error", [](auto& _O, auto _N, auto _V) { _O.Module.ErrorTo.insert(ParseCount(_N, _V, 1)); }},
        {"--drop-after",
         [](auto& _O, auto _N, auto _V) { _O.Module.DropLinkAfter.insert(ParseCount(_N, _V, 1)); }},
        {"--refuse-password", [](auto& _O, auto, auto _V) { _O.Module.RefusedPasswords.emplace(_V); }},
        {"--latency-ms", [](auto& _O, auto _N, auto _V) { _O.Link.Latency = ParseMilliseconds(_N, _V); }},
        {"--replug-ms", [](auto& _O, auto _N, auto _V) { _O.Link.ReplugDelay = ParseMilliseconds(_N, _V); }},
        {"--relay-port",
         [](auto& _O, auto _N, auto _V) {
             // The limit of 65535 is the largest value of 16 bits, so the cast loses nothing. A
             // given 0 still sets the optional, which is what ParseArguments tests.
             _O.RelayPort = static_cast<std::uint16_t>(ParseNumber(_N, _V, 0, 65535));
         }},
        {"--relay-latency-ms",
         [](auto& _O, auto _N, auto _V) { _O.Relay.Latency = ParseMilliseconds(_N, _V); }},
        {"--relay-drop-after",
         [](auto& _O, auto _N, auto _V) { _O.Relay.DropAfterCommandLine = ParseCount(_N, _V, 1); }},
        {"--relay-failure-after",
         [](auto& _O, auto _N, auto _V) { _O.Relay.FailureAfterCommandLine = ParseCount(_N, _V, 1); }},
        {"--relay-permission",
         [](auto& _O, auto, auto _V) {
             // Without this translation the runtime_error would pass main's handler for usage
             // errors, which covers the parsing alone, and end the program through std::terminate
             // instead of with a message and exit code 2.
             try {
                 _O.Relay.Permission = ParsePermission(_V);
             } catch (const std::runtime_error& _Error) {
                 throw TUsageError(_Error.what());
             }
         }},
        {"--seed",
         [](auto& _O, auto _N, auto _V) {
             _O.Link.RandomSeed = static_cast<std::uint32_t>(
                 ParseNumber(_N, _V, 0, std::numeric_limits<std::uint32_t>::max()));
         }},
    };
    return options;
}

// The options that stand alone. A new flag belongs here and not in ValueOptions, or ParseArguments
// would swallow the argument after it as its value.
const std::map<std::string_view, TFlagOption>& FlagOptions() {
    static const std::map<std::string_view, TFlagOption> options = {
        {"--garbage", [](auto& _O) { _O.Link.Garbage = true; }},
        {"--random-split", [](auto& _O) { _O.Link.RandomSplit = true; }},
        {"--usb-pacing", [](auto& _O) { _O.Link.UsbPacing = true; }},
        {"--relay-refuse", [](auto& _O) { _O.Relay.Refuse = true; }},
        {"--relay-silent", [](auto& _O) { _O.Relay.Silent = true; }},
        {"--relay-cmok", [](auto& _O) { _O.Relay.AcknowledgeWithCmOk = true; }},
        {"--journal", [](auto& _O) { _O.Journal = true; }},
        {"--trace", [](auto& _O) { _O.Trace = true; }},
        {"--help", [](auto& _O) { _O.Help = true; }},
    };
    return options;
}

// The seeded users share the table with the REMOTER row.
void CheckUserCount(const TModuleSimOptions& _Module) {
    // The capacity depends on the hardware description, so the same number of users may fit one
    // module and not another. One place goes to the REMOTER row: with a capacity of 100, 99 seeded
    // users pass and 100 are refused.
    const auto capacity = static_cast<int>(TModuleSimulator::UserCapacity(_Module.HardwareDescription));
    if (_Module.SeedUsers > capacity - 1) {
        throw TUsageError("--users " + std::to_string(_Module.SeedUsers) + " is more than a " +
                          _Module.HardwareDescription + " module holds: its capacity is " +
                          std::to_string(capacity) + " users, the REMOTER row included, so at most " +
                          std::to_string(capacity - 1));
    }
}

// Walks the arguments from left to right, looking each up among the flags first and then among the
// options with a value. Checks that involve several options wait until after the loop, so the
// order in which the user gives them does not matter. Throws TUsageError at the first mistake.
TSimProgramOptions ParseArguments(const std::vector<std::string_view>& _Arguments) {
    TSimProgramOptions options;
    for (std::size_t i = 0; i < _Arguments.size(); ++i) {
        const std::string_view argument = _Arguments[i];
        if (const auto flag = FlagOptions().find(argument); flag != FlagOptions().end()) {
            flag->second(options);
        } else if (const auto valued = ValueOptions().find(argument); valued != ValueOptions().end()) {
            if (i + 1 == _Arguments.size()) {
                throw TUsageError(std::string(argument) + " needs a value");
            }
            // The increment consumes the value, so the loop does not look at it as an option. It
            // is taken whatever it looks like: "--uid --trace" sets the UID to "--trace" and
            // leaves tracing off.
            valued->second(options, argument, _Arguments[++i]);
        } else {
            throw TUsageError("unknown argument '" + std::string(argument) + "'");
        }
    }
    // At least one link end is needed, or the module could not be reached. Asking for help lifts
    // this, so that --help works alone.
    if (!options.Help && options.UsbSocket.empty() && !options.RelayPort) {
        throw TUsageError("--usb-socket PATH or --relay-port N is required");
    }
    // This has to follow the loop: --users may come before the --hw that decides the capacity.
    CheckUserCount(options.Module);
    return options;
}

void PrintHelp() {
    // Default-constructed options supply the defaults shown in the text, so a default changed in
    // the option structs shows up here without an edit.
    const TModuleSimOptions module;
    const TLinkSimOptions link;
    std::cout
        << "Usage: remoter-sim [--usb-socket PATH] [--relay-port N] [options]\n"
           "Serves one simulated Brenlo module until interrupted (SIGINT or SIGTERM).\n"
           "\n"
           "Link ends (one or both):\n"
           "  --usb-socket PATH      the module's USB link as a report socket at PATH\n"
           "                         (65 bytes per report each way, report id first)\n"
           "  --relay-port N         a relay server on 127.0.0.1:N (0: any free port) that serves\n"
           "                         the module under its SIM identifier\n"
           "Module:\n"
           "  --hw TEXT              hardware description (default "
        << module.HardwareDescription
        << ")\n"
           "  --uid TEXT             module UID (default "
        << module.Uid
        << ")\n"
           "  --users N              users in USER besides the REMOTER row (default "
        << module.SeedUsers
        << ")\n"
           "  --events M             rows in the event log (default "
        << module.SeedEvents
        << ")\n"
           "  --days D               days up to today over which the events spread (default "
        << module.SeedEventDays
        << ")\n"
           "  --log-interval-ms T    a module log line every T ms, 0 for none (default "
        << module.LogLineInterval.count()
        << ")\n"
           "Request faults (K numbers the requests from 1 over all channels; each may be repeated):\n"
           "  --no-answer K          request K gets no answer\n"
           "  --error K              request K is answered with ERROR\n"
           "  --drop-after K         the link drops after the answer to request K\n"
           "  --silent-from K        no request from K on gets an answer (1: the module never\n"
           "                         answers, not even its identification)\n"
           "  --refuse-password P    the module refuses the program's APPIDS row for password P\n"
           "Link faults:\n"
           "  --latency-ms L         every answer comes L ms late (default "
        << link.Latency.count()
        << ")\n"
           "  --garbage              garbage bytes and bad-CRC frames between good frames\n"
           "  --random-split         frames split across input reports at random points\n"
           "  --usb-pacing           one report per millisecond each way\n"
           "  --replug-ms R          a dropped link is back after R ms (default "
        << link.ReplugDelay.count()
        << ")\n"
           "  --seed S               seed of the link faults (default "
        << link.RandomSeed
        << ")\n"
           "Relay server:\n"
           "  --relay-latency-ms L   every relay answer comes L ms late: the whole round trip\n"
           "  --relay-drop-after K   the connection ends instead of answering command line K\n"
           "  --relay-failure-after K  \"SRSTATUS=5\" follows the answer to command line K\n"
           "  --relay-refuse         every connection is closed as soon as it is accepted\n"
           "  --relay-silent         connections are accepted and never answered\n"
           "  --relay-permission P   the answer to the permission query: password (by the\n"
           "                         module's REMOTER identifier; default), a, m, both, neither, error\n"
           "  --relay-cmok           empty acknowledgements travel as \"CMOK\"\n"
           "  --journal              on exit, list the requests received, numbered as K above\n"
           "  --trace                list each request as it comes, as --journal does on exit\n"
           "  --help                 this text\n";
}

// The signals are blocked before any thread starts, so that every thread leaves them to sigwait here.
sigset_t BlockStopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // A new thread inherits the mask of the thread that creates it, which is why Serve calls this
    // before it constructs anything. Were the signals left unblocked, their default action would
    // end the process at once, without the orderly stop, the summary and the journal.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signals;
}

void PrintFramingSummary(const TSimFramingCounters& _Counters) {
    std::cout << "remoter-sim: " << _Counters.Reports << " reports in, " << _Counters.Frames << " frames";
    // The sum stands for five separate tests: a run without framing faults prints just the report
    // and frame counts.
    if (_Counters.MalformedReports + _Counters.MalformedFrames + _Counters.CounterBreaks +
            _Counters.CrcErrors + _Counters.StrayBytes !=
        0) {
        std::cout << "; framing faults from the tool: " << _Counters.MalformedReports
                  << " malformed reports, " << _Counters.MalformedFrames << " malformed frames, "
                  << _Counters.CounterBreaks << " counter breaks, " << _Counters.CrcErrors << " CRC errors, "
                  << _Counters.StrayBytes << " stray bytes";
    }
    std::cout << '\n';
}

// One line a request numbered above _After, its line end left out and other control characters shown
// as "^"; returns the last number printed (_After when none).
std::uint64_t PrintJournal(const TModuleSimulator& _Module, std::uint64_t _After = 0) {
    for (const TSimJournalEntry& entry : _Module.Journal()) {
        // Skips what an earlier call has printed. Since _After also moves up with each line
        // printed below, this relies on the journal being in rising order of number; a lower
        // number after a higher one would be left out.
        if (entry.Number <= _After) {
            continue;
        }
        // Keeps everything up to the last character that is not a line end: "ABC\r\n" has it at
        // position 2, so 3 characters stay. When there is none, find_last_not_of gives npos, and
        // adding 1 wraps to 0, which leaves an empty text. Line ends inside the request stay and
        // become "^" below.
        std::string bytes = entry.Bytes.substr(0, entry.Bytes.find_last_not_of("\r\n") + 1);
        // Testing for _C >= 0 leaves the bytes from 0x80 up alone where char is signed; they would
        // otherwise count as less than a space, and UTF-8 text would turn into rows of "^".
        std::replace_if(
            bytes.begin(), bytes.end(), [](char _C) { return _C >= 0 && _C < ' '; }, '^');
        std::cout << "remoter-sim: request " << entry.Number << " on channel " << entry.Channel << ": "
                  << bytes << '\n';
        _After = entry.Number;
    }
    return _After;
}

// Waits for SIGINT or SIGTERM; with _Trace, prints the requests as they come meanwhile.
void AwaitStop(const sigset_t& _Signals, const TModuleSimulator& _Module, bool _Trace) {
    if (!_Trace) {
        int received = 0;
        sigwait(&_Signals, &received);
        return;
    }
    std::uint64_t printed = 0;
    const timespec step{0, 20'000'000}; // 20 ms between looks at the journal
    // A negative result means that the 20 ms ran out or the wait was interrupted; either way it is
    // time for another look at the journal. A signal number ends the loop. The signals must
    // already be blocked, or they would act before being collected here.
    while (sigtimedwait(&_Signals, nullptr, &step) < 0) {
        const std::uint64_t last = PrintJournal(_Module, printed);
        if (last != printed) {
            printed = last;
            // The flush makes new requests visible at once even when the output goes to a pipe or
            // a file; it is left out when nothing new was printed.
            std::cout << std::flush;
        }
    }
    // Catches the requests that came between the last look and the signal.
    PrintJournal(_Module, printed);
}

// Builds the module first, then the link ends that refer to it, waits for a stop signal and takes
// the ends down again. The declaration order matters: locals are destroyed in reverse, so the
// module outlives the device, and the device outlives the socket server, also when an exception
// leaves halfway.
int Serve(const TSimProgramOptions& _Options) {
    const sigset_t signals = BlockStopSignals();
    TModuleSimulator module(_Options.Module);
    // Created even when just the relay is asked for, since the summary at the end reads its
    // counters.
    TSimulatedHIDDevice device(module, _Options.Link);
    std::optional<TReportSocketServer> server;
    if (!_Options.UsbSocket.empty()) {
        server.emplace(device, _Options.UsbSocket);
        std::cout << "remoter-sim: module " << _Options.Module.HardwareDescription << " (UID "
                  << _Options.Module.Uid << ") on USB report socket " << server->Path().string() << std::endl;
    }
    std::optional<TRelayServerSimulator> relay;
    if (_Options.RelayPort) {
        relay.emplace(*_Options.RelayPort, _Options.Relay);
        relay->AddModule(_Options.Module, module);
        // Prints the port the relay reports rather than the option, because with --relay-port 0
        // the number is known only now. The endl flushes, so a script waiting for this line can go
        // on to connect.
        std::cout << "remoter-sim: relay server on 127.0.0.1:" << relay->Port() << " for SIM "
                  << _Options.Module.SimIdentifier << std::endl;
    }
    AwaitStop(signals, module, _Options.Trace);
    // The ends that serve clients stop before the device is closed, and the counters are read
    // after that, so the summary covers the whole run.
    if (relay) {
        relay->Stop();
    }
    if (server) {
        server->Stop();
    }
    device.Close();
    PrintFramingSummary(device.InboundCounters());
    if (_Options.Journal) {
        PrintJournal(module);
    }
    return 0;
}

} // namespace

int main(int _Argc, char** _Argv) {
    TSimProgramOptions options;
    try {
        // Skips the program's name. The views point into the argument strings, which stay valid
        // for the whole run.
        options = ParseArguments(std::vector<std::string_view>(_Argv + 1, _Argv + _Argc));
    } catch (const TUsageError& _Error) {
        std::cerr << "remoter-sim: " << _Error.what() << "\nTry 'remoter-sim --help'.\n";
        return ExitBadArguments;
    }
    // Help is answered before Serve, so no signal is blocked and no socket or port is opened for
    // it.
    if (options.Help) {
        PrintHelp();
        return 0;
    }
    try {
        return Serve(options);
    } catch (const std::exception& _Error) {
        std::cerr << "remoter-sim: " << _Error.what() << '\n';
        return ExitFailure;
    }
}
