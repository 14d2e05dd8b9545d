// A connected remoter-cli waiting on a module that has fallen silent: remoter-sim answers the connect
// sequence and nothing after it, and over a window of IdleWindow the CLI's whole process is measured: its
// CPU time (target under 0.2 % of one core) and the wake-ups of all its threads (target under 20 a second),
// over the report socket and over the relay. Then a module that never answers, not even its
// identification: how long "remoter-cli --connect-timeout 2 info" takes to give up (target: at most 2.5 s
// in every run), with exit code 3 and a message that the module does not answer.
#include "BenchFigure.h"
#include "BenchWorkFolder.h"
#include "ChildProcess.h"
#include "ProcessSample.h"
#include "ServedModule.h"
#include "common/CommonMethods.h"
#include "sim/RelayServerSimulator.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr auto IdleWindow = 10s;
constexpr auto Settle = 1s;        // for the CLI to connect and send the request that is never answered
constexpr auto SimStartLimit = 5s; // for remoter-sim to serve
constexpr int ConnectRuns = 10;

std::string Program(const std::string& _Name) {
    return GetExecutableFolder() + _Name;
}

std::string ReadText(const std::filesystem::path& _File) {
    std::ifstream file(_File);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Waits until the file holds a match of _Pattern; its first group, or nothing after _Limit.
std::optional<std::string> WaitForMatch(const std::filesystem::path& _File, const std::regex& _Pattern,
                                        std::chrono::milliseconds _Limit) {
    const auto deadline = std::chrono::steady_clock::now() + _Limit;
    while (std::chrono::steady_clock::now() < deadline) {
        std::smatch match;
        const std::string text = ReadText(_File);
        if (std::regex_search(text, match, _Pattern)) {
            return match[1].str();
        }
        std::this_thread::sleep_for(10ms);
    }
    return std::nullopt;
}

// The number of the first USER request of "users get" against a module like the one given: the request a
// module silent from it leaves the connected CLI waiting on.
std::uint64_t FirstTableRequest(const TModuleSimulator& _Module) {
    for (const auto& entry : _Module.Journal()) {
        if (entry.Bytes.starts_with("USER")) {
            return entry.Number;
        }
    }
    return 0;
}

std::vector<std::string> Cli(const std::vector<std::string>& _Connection,
                             const std::vector<std::string>& _Command) {
    std::vector<std::string> arguments = {Program("remoter-cli"), "--quiet"};
    arguments.insert(arguments.end(), _Connection.begin(), _Connection.end());
    arguments.insert(arguments.end(), _Command.begin(), _Command.end());
    return arguments;
}

std::vector<std::string> UsersGet(const TBenchWorkFolder& _Work,
                                  const std::vector<std::string>& _Connection) {
    return Cli(_Connection, {"users", "get", "-o", (_Work / "users.BRBU").string()});
}

std::uint64_t ProbeUsb(const TBenchWorkFolder& _Work) {
    TServedModule served({}, {}, _Work / "probe.sock");
    TChildProcess::Run(UsersGet(_Work, {"--usb-socket", served.Socket().string()}));
    return FirstTableRequest(served.Module());
}

std::uint64_t ProbeRelay(const TBenchWorkFolder& _Work) {
    const TModuleSimOptions options;
    TModuleSimulator module(options);
    TRelayServerSimulator relay;
    relay.AddModule(options, module);
    TChildProcess::Run(UsersGet(
        _Work, {"--tcp", "127.0.0.1:" + std::to_string(relay.Port()), "--sim", options.SimIdentifier}));
    relay.Stop();
    return FirstTableRequest(module);
}

// remoter-sim, its output in a file, until it is ended.
class TSimProcess {
public:
    TSimProcess(const TBenchWorkFolder& _Work, const std::string& _Name, std::vector<std::string> _Options)
        : m_Log(_Work / (_Name + ".log")), m_Process(Arguments(std::move(_Options)), m_Log, m_Log) {}
    ~TSimProcess() {
        m_Process.Signal(SIGTERM);
        m_Process.Wait();
    }
    TSimProcess(const TSimProcess&) = delete;
    TSimProcess& operator=(const TSimProcess&) = delete;

    // What the first line matching _Pattern says in its first group, once remoter-sim has written it.
    std::optional<std::string> Announced(const std::string& _Pattern) const {
        return WaitForMatch(m_Log, std::regex(_Pattern), SimStartLimit);
    }

private:
    static std::vector<std::string> Arguments(std::vector<std::string> _Options) {
        _Options.insert(_Options.begin(), Program("remoter-sim"));
        return _Options;
    }

    std::filesystem::path m_Log;
    TChildProcess m_Process;
};

struct TIdleFigures {
    TBenchFigure Cpu;
    TBenchFigure WakeUps;
};

TIdleFigures IdleFigures(const std::string& _Link) {
    return {{"CPU of a CLI waiting " + _Link, "%", 0.2, TBenchFigure::ftUnder},
            {"wake-ups of a CLI waiting " + _Link, "/s", 20, TBenchFigure::ftUnder}};
}

// Measures the waiting CLI over the idle window and kills it.
void MeasureWaiting(const std::vector<std::string>& _Arguments, const std::string& _Link) {
    TChildProcess cli(_Arguments);
    std::this_thread::sleep_for(Settle);
    const TProcessSample first = TProcessSample::Take(cli.Pid());
    std::this_thread::sleep_for(IdleWindow);
    const TProcessSample last = TProcessSample::Take(cli.Pid());
    TIdleFigures figures = IdleFigures(_Link);
    if (!cli.Running() || !first.Valid || !last.Valid) {
        std::printf("  %s: remoter-cli ended (exit code %d) before the window was over\n", _Link.c_str(),
                    cli.Wait().Exit);
    } else {
        const double seconds = std::chrono::duration<double>(last.Time - first.Time).count();
        figures.Cpu.Add(100.0 * (last.CpuSeconds - first.CpuSeconds) / seconds);
        figures.WakeUps.Add((static_cast<double>(last.Switches) - static_cast<double>(first.Switches)) /
                            seconds);
        std::printf("  %s: %d threads, then %d; over %.1f s\n", _Link.c_str(), first.Threads, last.Threads,
                    seconds);
    }
    cli.Signal(SIGKILL);
    cli.Wait();
    figures.Cpu.Print();
    figures.WakeUps.Print();
}

void MeasureWaitingOnUsb(const TBenchWorkFolder& _Work) {
    const std::uint64_t silentFrom = ProbeUsb(_Work);
    if (silentFrom == 0) {
        std::printf("  the probe's users get sent no table request\n");
        return;
    }
    const std::string socket = (_Work / "silent.sock").string();
    TSimProcess sim(_Work, "usb-sim", {"--usb-socket", socket, "--silent-from", std::to_string(silentFrom)});
    if (!sim.Announced("(on USB report socket)")) {
        std::printf("  remoter-sim did not serve the report socket\n");
        return;
    }
    std::printf("  the module answers requests 1 to %llu and no more\n",
                static_cast<unsigned long long>(silentFrom - 1));
    MeasureWaiting(UsersGet(_Work, {"--usb-socket", socket}), "on USB");
}

void MeasureWaitingOnRelay(const TBenchWorkFolder& _Work) {
    const std::uint64_t silentFrom = ProbeRelay(_Work);
    if (silentFrom == 0) {
        std::printf("  the probe's users get sent no table request\n");
        return;
    }
    TSimProcess sim(_Work, "relay-sim", {"--relay-port", "0", "--silent-from", std::to_string(silentFrom)});
    const auto port = sim.Announced("relay server on 127.0.0.1:([0-9]+)");
    if (!port) {
        std::printf("  remoter-sim did not serve the relay\n");
        return;
    }
    std::printf("  the module behind the relay answers requests 1 to %llu and no more\n",
                static_cast<unsigned long long>(silentFrom - 1));
    MeasureWaiting(
        UsersGet(_Work, {"--tcp", "127.0.0.1:" + *port, "--sim", TModuleSimOptions().SimIdentifier}),
        "on the relay");
}

void MeasureConnectTimeout(const TBenchWorkFolder& _Work) {
    const std::string socket = (_Work / "mute.sock").string();
    TSimProcess sim(_Work, "mute-sim", {"--usb-socket", socket, "--silent-from", "1"});
    if (!sim.Announced("(on USB report socket)")) {
        std::printf("  remoter-sim did not serve the report socket\n");
        return;
    }
    TBenchFigure wall("connect-timeout 2 s against a mute module", "s", 2.5, TBenchFigure::ftAtMost,
                      TBenchFigure::fsMaximum);
    std::set<int> exits;
    std::set<std::string> messages;
    const auto errors = _Work / "connect.err";
    for (int run = 0; run < ConnectRuns; ++run) {
        const auto end =
            TChildProcess::Run(Cli({"--usb-socket", socket, "--connect-timeout", "2"}, {"info"}), errors);
        wall.Add(end.WallMs / 1000.0);
        exits.insert(end.Exit);
        messages.insert(ReadText(errors));
    }
    for (const std::string& message : messages) {
        const bool saysSo = message.find("answer") != std::string::npos;
        std::printf("  remoter-cli said: %s  (that the module does not answer: %s)\n",
                    message.substr(0, message.find_last_not_of('\n') + 1).c_str(), saysSo ? "yes" : "NO");
    }
    for (const int exit : exits) {
        std::printf("  exit code %d (expected 3: %s)\n", exit, exit == 3 ? "yes" : "NO");
    }
    wall.Print();
}

} // namespace

int main() {
    const TBenchWorkFolder work("remoter-bench-idle");
    MeasureWaitingOnUsb(work);
    MeasureWaitingOnRelay(work);
    MeasureConnectTimeout(work);
    return 0;
}
