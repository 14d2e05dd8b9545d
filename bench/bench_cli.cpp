// Runs the built remoter-cli as a user would, "users get" of a full user table, start-up and connect
// included, against simulated modules served in this process, and prints each figure as a ratio of its
// target: the wall time over a report socket with USB pacing (one report per millisecond each way) and
// over the relay simulator with a 20 ms round trip against its physical bound (reports or round trips);
// the cost of a 20-row page at zero latency; the time from the module's last answer to the end of the
// process; the program's peak memory.
#include "BenchFigure.h"
#include "BenchWorkFolder.h"
#include "ChildProcess.h"
#include "LastReportWatch.h"
#include "ServedModule.h"
#include "common/CommonMethods.h"
#include "sim/RelayServerSimulator.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int BoundRuns = 3; // of the paced and the relay runs, long and steady
constexpr int PageRuns = 5;  // of each table size at zero latency
constexpr int FullTable = 1000;
constexpr auto RelayRoundTrip = std::chrono::milliseconds(20);

struct TFigures {
    TBenchFigure PacedUsb{"users get over paced USB, wall / bound", "x", 1.05};
    TBenchFigure Relay{"users get over the relay (20 ms), wall / bound", "x", 1.05};
    TBenchFigure Page{"cost of a 20-row page at zero latency", "ms", 0.5};
    TBenchFigure LastAnswer{"last answer to the end of the process", "ms", 15, TBenchFigure::ftUnder};
    TBenchFigure Peak{"peak memory", "MB", 40, TBenchFigure::ftUnder, TBenchFigure::fsMaximum};
};

std::vector<std::string> UsersGet(const std::vector<std::string>& _Connection, const std::string& _Output) {
    std::vector<std::string> arguments = {GetExecutableFolder() + "remoter-cli", "--quiet"};
    arguments.insert(arguments.end(), _Connection.begin(), _Connection.end());
    arguments.insert(arguments.end(), {"users", "get", "-o", _Output});
    return arguments;
}

// A module of the type with room for 1000 users, _Users of them seeded.
TModuleSimOptions LargeModule(int _Users) {
    TModuleSimOptions options;
    options.HardwareDescription = "BRM1L*#5";
    options.SeedUsers = _Users;
    return options;
}

// Whether the program did its work; a note when it did not.
bool Succeeded(const char* _What, const TChildProcess::TEnd& _End) {
    if (_End.Exit != 0) {
        std::printf("  %s: remoter-cli ended with exit code %d; the run is left out\n", _What, _End.Exit);
    }
    return _End.Exit == 0;
}

void AddPeak(TFigures& _Figures, const TChildProcess::TEnd& _End) {
    _Figures.Peak.Add(static_cast<double>(_End.PeakKb) / 1024.0);
}

void MeasurePacedUsb(const TBenchWorkFolder& _Work, TFigures& _Figures) {
    TLinkSimOptions paced;
    paced.UsbPacing = true;
    TServedModule served(LargeModule(FullTable), paced, _Work / "paced.sock");
    for (int run = 0; run < BoundRuns; ++run) {
        const std::uint64_t reportsBefore = served.Reports();
        const auto end = TChildProcess::Run(
            UsersGet({"--usb-socket", served.Socket().string()}, (_Work / "paced.BRBU").string()));
        const auto reports = static_cast<double>(served.Reports() - reportsBefore);
        std::printf("  paced USB run %d: %.0f reports, wall %.1f ms\n", run + 1, reports, end.WallMs);
        if (Succeeded("paced USB", end)) {
            _Figures.PacedUsb.Add(end.WallMs / reports);
            AddPeak(_Figures, end);
        }
    }
}

std::uint64_t RoundTripsSince(const TRelayServerSimulator& _Relay, std::uint64_t& _LastSeen) {
    std::uint64_t roundTrips = 0;
    for (const auto& entry : _Relay.Journal()) {
        if (entry.Number > _LastSeen) {
            roundTrips += entry.Text.rfind("SRCLOSE", 0) == 0 ? 0 : 1;
            _LastSeen = entry.Number;
        }
    }
    return roundTrips;
}

void MeasureRelay(const TBenchWorkFolder& _Work, TFigures& _Figures) {
    const TModuleSimOptions moduleOptions = LargeModule(FullTable);
    TModuleSimulator module(moduleOptions);
    TRelaySimOptions relayOptions;
    relayOptions.Latency = RelayRoundTrip;
    TRelayServerSimulator relay(0, relayOptions);
    relay.AddModule(moduleOptions, module);
    std::uint64_t lastSeen = 0;
    for (int run = 0; run < BoundRuns; ++run) {
        const auto end = TChildProcess::Run(UsersGet(
            {"--tcp", "127.0.0.1:" + std::to_string(relay.Port()), "--sim", moduleOptions.SimIdentifier},
            (_Work / "relay.BRBU").string()));
        const auto roundTrips = static_cast<double>(RoundTripsSince(relay, lastSeen));
        std::printf("  relay run %d: %.0f round trips, wall %.1f ms\n", run + 1, roundTrips, end.WallMs);
        if (Succeeded("relay", end)) {
            _Figures.Relay.Add(end.WallMs / (roundTrips * static_cast<double>(RelayRoundTrip.count())));
            AddPeak(_Figures, end);
        }
    }
    relay.Stop();
}

std::size_t PageRequests(const TModuleSimulator& _Module) {
    std::size_t pages = 0;
    for (const auto& entry : _Module.Journal()) {
        pages += entry.Bytes.starts_with("USER::") && entry.Bytes.find("::[+") != std::string::npos ? 1 : 0;
    }
    return pages;
}

struct TPageRun {
    bool Ok = false;
    double WallMs = 0;
    std::size_t Pages = 0;
};

TPageRun RunUnpaced(const TBenchWorkFolder& _Work, TServedModule& _Served, TFigures& _Figures) {
    _Served.Module().ClearJournal();
    const TLastReportWatch watch(_Served.Device());
    const auto end = TChildProcess::Run(
        UsersGet({"--usb-socket", _Served.Socket().string()}, (_Work / "unpaced.BRBU").string()));
    if (!Succeeded("zero latency", end)) {
        return {};
    }
    _Figures.LastAnswer.Add(std::chrono::duration<double, std::milli>(end.Time - watch.Last()).count());
    AddPeak(_Figures, end);
    return {true, end.WallMs, PageRequests(_Served.Module())};
}

// The fixed cost of the program, start-up, connect and shutdown, is that of a one-page table; what a full
// table takes beyond it is the cost of its other pages.
void MeasurePages(const TBenchWorkFolder& _Work, TFigures& _Figures) {
    TServedModule tiny(LargeModule(0), {}, _Work / "tiny.sock");
    TServedModule full(LargeModule(FullTable), {}, _Work / "full.sock");
    for (int run = 0; run < PageRuns; ++run) {
        const TPageRun fixed = RunUnpaced(_Work, tiny, _Figures);
        const TPageRun paged = RunUnpaced(_Work, full, _Figures);
        std::printf("  zero latency run %d: %zu page(s) %.1f ms, %zu pages %.1f ms\n", run + 1, fixed.Pages,
                    fixed.WallMs, paged.Pages, paged.WallMs);
        if (fixed.Ok && paged.Ok && paged.Pages > fixed.Pages) {
            _Figures.Page.Add((paged.WallMs - fixed.WallMs) / static_cast<double>(paged.Pages - fixed.Pages));
        }
    }
}

} // namespace

int main() {
    const TBenchWorkFolder work("remoter-bench-cli");
    TFigures figures;
    MeasurePacedUsb(work, figures);
    MeasureRelay(work, figures);
    MeasurePages(work, figures);
    figures.PacedUsb.Print();
    figures.Relay.Print();
    figures.Page.Print();
    figures.LastAnswer.Print();
    figures.Peak.Print();
    return 0;
}
