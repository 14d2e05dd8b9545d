// Runs the built remoter-cli as a user would, "users get" of a full user table, against a simulated module
// served in this process: over a report socket with USB pacing (one report per millisecond each way) and
// over the relay simulator with a 20 ms round trip. Prints each run's wall time, start-up and connect
// included, as a ratio of its physical bound (reports or round trips), and the program's peak memory.
#include "common/CommonMethods.h"
#include "sim/ModuleSimulator.h"
#include "sim/RelayServerSimulator.h"
#include "sim/ReportSocketServer.h"
#include "sim/SimulatedHidDevice.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

struct TRun {
    double WallMs = 0;
    long PeakKb = 0;
    int Exit = -1;
};

TRun RunCli(const std::vector<std::string>& _Arguments) {
    std::vector<char*> argv;
    for (const auto& argument : _Arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    TRun run;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return run;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.WallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.PeakKb = usage.ru_maxrss;
    run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

void Print(const char* _Name, const TRun& _Run, double _BoundMs, const char* _Unit, std::uint64_t _Count) {
    const double ratio = _Run.WallMs / _BoundMs;
    std::printf("%-38s exit %d  %s %6llu  wall %8.1f ms  bound %8.1f ms  ratio %.3f (target <= 1.15: %s)  "
                "peak %.1f MB (target < 40 MB: %s)\n",
                _Name, _Run.Exit, _Unit, static_cast<unsigned long long>(_Count), _Run.WallMs, _BoundMs,
                ratio, ratio <= 1.15 ? "met" : "MISSED", _Run.PeakKb / 1024.0,
                _Run.PeakKb < 40 * 1024 ? "met" : "MISSED");
}

} // namespace

int main() {
    const std::string cli = GetExecutableFolder() + "remoter-cli";
    const auto work =
        std::filesystem::temp_directory_path() / ("remoter-bench-cli-" + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    setenv("XDG_DATA_HOME", (work / "home").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (work / "common").c_str(), 1);
    setenv("REMOTER_PASSWORD", "1234", 1);

    TModuleSimOptions moduleOptions;
    moduleOptions.HardwareDescription = "BRM1L*#5";
    moduleOptions.SeedUsers = 1000;
    TModuleSimulator module(moduleOptions);
    {
        TLinkSimOptions paced;
        paced.UsbPacing = true;
        TSimulatedHIDDevice device(module, paced);
        TReportSocketServer server(device, work / "module.sock");
        const TRun run = RunCli({cli, "--quiet", "--usb-socket", (work / "module.sock").string(), "users",
                                 "get", "-o", (work / "usb.BRBU").string()});
        const std::uint64_t reports = device.InboundCounters().Reports + device.OutboundReports();
        Print("users get over paced USB", run, static_cast<double>(reports), "reports", reports);
        server.Stop();
        device.Close();
    }
    {
        TRelaySimOptions relayOptions;
        relayOptions.Latency = std::chrono::milliseconds(20);
        TRelayServerSimulator relay(0, relayOptions);
        relay.AddModule(moduleOptions, module);
        const TRun run =
            RunCli({cli, "--quiet", "--tcp", "127.0.0.1:" + std::to_string(relay.Port()), "--sim",
                    moduleOptions.SimIdentifier, "users", "get", "-o", (work / "relay.BRBU").string()});
        std::uint64_t roundTrips = 0;
        for (const auto& entry : relay.Journal()) {
            roundTrips += entry.Text.rfind("SRCLOSE", 0) == 0 ? 0 : 1;
        }
        Print("users get over the relay (20 ms)", run, 20.0 * static_cast<double>(roundTrips), "round trips",
              roundTrips);
        relay.Stop();
    }
    std::filesystem::remove_all(work);
    return 0;
}
