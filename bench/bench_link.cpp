// Measures the USB link end to end against the in-process simulated module: requests per job, wall time,
// the median time per request, the overhead over the report pacing of a full-speed HID endpoint, and the
// CPU an idle connected link uses. Every figure is a ratio or a time measured in this one run.
#include "BenchJobs.h"
#include "app/ConnectorFactory.h"
#include "common/QueueDispatcher.h"
#include "connection/ConnectionManager.h"
#include "connection/DataSlot.h"
#include "sim/ModuleSimulator.h"
#include "sim/SimulatedHIDEndpoint.h"
#include "sim/SimulatedHidDevice.h"
#include "transport/HIDBackend.h"
#include "transport/SimulatedHIDBackend.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

using TSteady = std::chrono::steady_clock;

// Counts the reports that cross the link each way.
class TCountingDevice final : public THIDReportDevice {
public:
    explicit TCountingDevice(THIDReportDevice& _Device) : m_Device(_Device) {}
    bool IsPlugged() const override { return m_Device.IsPlugged(); }
    bool WriteReport(const THIDBuffer& _Report) override {
        // Counted before the call, so a report the device refuses counts too. ReadReport counts
        // only after an rsReport, which leaves out reads that time out.
        ++Written;
        return m_Device.WriteReport(_Report);
    }
    TReadStatus ReadReport(THIDBuffer& _Report, std::chrono::milliseconds _Timeout,
                           std::stop_token _Stop) override {
        const TReadStatus status = m_Device.ReadReport(_Report, _Timeout, std::move(_Stop));
        Read += status == rsReport ? 1 : 0;
        return status;
    }
    // Atomic because Run may read the counts while another thread moves reports.
    std::atomic<std::uint64_t> Written{0};
    std::atomic<std::uint64_t> Read{0};

private:
    // Not owned; the wrapped device has to outlive this object.
    THIDReportDevice& m_Device;
};

// A complete connected link in one process, from the simulated module up to the connection
// manager. The constructor brings the link up, Run times one job on it, and IdleCpuPercent
// measures it at rest.
class TBench {
public:
    explicit TBench(bool _UsbPacing)
        : m_Module(Options()), m_Device(m_Module, LinkOptions(_UsbPacing)), m_Endpoint(m_Device),
          m_Counting(m_Endpoint) {
        // The queue and the backend are installed before the manager is created, so that whatever
        // it starts finds them in place.
        g_MainThread = &m_MainThread;
        SetHIDBackend(std::make_shared<TSimulatedHIDBackend>(m_Counting));
        m_Manager = std::make_unique<TConnectionManager>(CreateConnector);
        m_Manager->Start();
        // The slot pointer can be null until the manager has started, and the next wait
        // dereferences it.
        PollUntil(
            m_MainThread, [this] { return m_Manager->DataSlot() != nullptr; }, std::chrono::seconds(10));
        m_Manager->Connect();
        PollUntil(
            m_MainThread,
            [this] {
                // Identification alone is not enough: a request still pending from the connect
                // sequence would otherwise fall into the first job's journal and time.
                return m_Manager->IsIdentifiedModuleType() == miYes && !m_Manager->Connecting() &&
                       !m_Manager->DataSlot()->WaitingRequest();
            },
            std::chrono::seconds(30));
    }
    ~TBench() {
        // The manager winds down first, while the backend, device and queue still exist. The
        // globals are then cleared because they lead to members about to be destroyed.
        m_Manager->DoBeforeDestroy();
        SetHIDBackend(nullptr);
        m_Device.Close();
        g_MainThread = nullptr;
    }

    struct TFigures {
        std::size_t Requests;
        double WallMs;
        double MedianMs;
        std::uint64_t Reports;
    };

    // The journal is emptied but the report counters run on from connecting, so reports are taken
    // as a difference: 500 before and 740 after give 240.
    TFigures Run(TJob _Job) {
        m_Module.ClearJournal();
        const std::uint64_t reportsBefore = m_Counting.Written + m_Counting.Read;
        const double wall = RunJobMs(m_MainThread, *m_Manager->DataSlot(), std::move(_Job));
        return {CommandLines(m_Module), wall, MedianGapMs(),
                m_Counting.Written + m_Counting.Read - reportsBefore};
    }

    // The figure covers the whole process, simulated module included: 0.03 s of CPU over 3 s gives
    // 1 %.
    double IdleCpuPercent(std::chrono::seconds _Period) {
        const double cpuBefore = CpuSeconds();
        const auto start = TSteady::now();
        while (TSteady::now() - start < _Period) {
            m_MainThread.Pump(std::chrono::milliseconds(100)); // as a front end's 100 ms timer would
        }
        const double wall = std::chrono::duration<double>(TSteady::now() - start).count();
        return 100.0 * (CpuSeconds() - cpuBefore) / wall;
    }

private:
    static TModuleSimOptions Options() {
        TModuleSimOptions options;
        options.HardwareDescription = "BRM1L*#5";
        options.SeedUsers = 1000;
        return options;
    }
    static TLinkSimOptions LinkOptions(bool _UsbPacing) {
        TLinkSimOptions options;
        options.UsbPacing = _UsbPacing;
        return options;
    }
    static double CpuSeconds() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    // The time from one request reaching the module to the next: one whole round trip each.
    double MedianGapMs() const {
        // The first command entry only sets the starting time, so n requests yield n - 1 gaps. An
        // epoch value in last means no request has been seen yet.
        std::vector<double> gaps;
        std::chrono::system_clock::time_point last{};
        for (const auto& entry : m_Module.Journal()) {
            if (entry.Channel != TModuleSimulator::COMMAND_CHANNEL) {
                continue;
            }
            if (last.time_since_epoch().count() != 0) {
                gaps.push_back(std::chrono::duration<double, std::milli>(entry.Time - last).count());
            }
            last = entry.Time;
        }
        // With fewer than two requests there is no gap, and indexing the empty vector below would
        // be invalid.
        if (gaps.empty()) {
            return 0;
        }
        // Only the middle element needs its sorted place. For an even count it is the upper of the
        // two middle ones: gaps 1, 2, 3, 4 give index 2, so 3.
        std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
        return gaps[gaps.size() / 2];
    }

    // The declaration order matters: the device is built on the module, the endpoint on the device
    // and the counter on the endpoint. Destruction runs in reverse, so the manager goes before all
    // that it uses.
    TQueueDispatcher m_MainThread;
    TModuleSimulator m_Module;
    TSimulatedHIDDevice m_Device;
    TSimulatedHIDEndpoint m_Endpoint;
    TCountingDevice m_Counting;
    std::unique_ptr<TConnectionManager> m_Manager;
};

// The comparison is strict, so a median of exactly 1 ms counts as missed.
void Print(const char* _Name, const TBench::TFigures& _Figures) {
    std::printf("%-34s requests %4zu  wall %9.2f ms  median per request %7.3f ms  (target < 1 ms: %s)\n",
                _Name, _Figures.Requests, _Figures.WallMs, _Figures.MedianMs,
                _Figures.MedianMs < 1.0 ? "met" : "MISSED");
}

} // namespace

int main() {
    {
        TBench bench(false);
        Print("32-property read", bench.Run(PropertyReadJob()));
        Print("select of 1000 USER rows", bench.Run(UserSelectJob()));
        const double idle = bench.IdleCpuPercent(std::chrono::seconds(3));
        std::printf("%-34s %.2f %% of one core  (target < 1 %%: %s)\n", "idle connected link", idle,
                    idle < 1.0 ? "met" : "MISSED");
    }
    {
        // Each bench has its own scope because both set the same global queue and backend; the
        // first must have cleared them before this one installs its own.
        TBench paced(true);
        const auto figures = paced.Run(UserSelectJob());
        // The bound allows one millisecond per report, both directions added together, so the
        // quotient is already the ratio: 1050 ms for 1000 reports gives 1.05, within the 1.10
        // target.
        const double ratio = figures.WallMs / static_cast<double>(figures.Reports);
        std::printf(
            "%-34s requests %4zu  reports %6llu  wall %9.2f ms  wall / report bound %.3f  (target <= 1.10: "
            "%s)\n",
            "select of 1000 rows, USB pacing", figures.Requests,
            static_cast<unsigned long long>(figures.Reports), figures.WallMs, ratio,
            ratio <= 1.10 ? "met" : "MISSED");
    }
    return 0;
}
