// Measures the relay link end to end against the relay-server simulator on loopback, with a round trip
// of 20 ms added at the simulator: requests per job, wall time and its ratio to requests x round trip,
// and how soon a status record asked for while the command stream is silent arrives. Every figure is
// measured in this one run.
#include "BenchJobs.h"
#include "app/ConnectorFactory.h"
#include "common/QueueDispatcher.h"
#include "connection/BusinessLink.h"
#include "connection/ConnectionManager.h"
#include "connection/DataSlot.h"
#include "connection/InformationSlot.h"
#include "sim/ModuleSimulator.h"
#include "sim/RelayServerSimulator.h"

#include <atomic>
#include <chrono>
#include <cstdio>

namespace {

using TSteady = std::chrono::steady_clock;
constexpr auto RoundTrip = std::chrono::milliseconds(20);

// Notes when the first status record arrives.
class TStatusClock final : public TBusinessLink {
public:
    void RefreshModuleLog(const std::string&) override {}
    void RefreshModuleStatus(const std::string&) override {
        // exchange returns the flag's old value, so only the first record after Reset() stamps the
        // time and later ones leave m_At as it is.
        if (!m_Arrived.exchange(true)) {
            m_At = TSteady::now().time_since_epoch().count();
        }
    }
    void InitUID(const std::string&) override {}
    void SetOperationIndex(int) override {}
    void SetOperationTotal(int) override {}
    void SetMessage(TMessageType, const std::string&) override {}
    // Clears the flag alone: m_At keeps its old value until the next record overwrites it, so At()
    // means something only once Arrived() is true.
    void Reset() { m_Arrived = false; }
    bool Arrived() const { return m_Arrived; }
    TSteady::time_point At() const { return TSteady::time_point(TSteady::duration(m_At.load())); }

private:
    std::atomic<bool> m_Arrived{false};
    // The clock's raw tick count, from which At() builds the time point again.
    std::atomic<TSteady::rep> m_At{0};
};

TModuleSimOptions ModuleOptions() {
    TModuleSimOptions options;
    options.HardwareDescription = "BRM1L*#5";
    options.SeedUsers = 1000;
    return options;
}

TRelaySimOptions RelayOptions() {
    TRelaySimOptions options;
    options.Latency = RoundTrip;
    return options;
}

// The ratio compares the wall time with one round trip per request: 40 requests make 800 ms, so
// 860 ms gives 1.075 and is met, while 900 ms gives 1.125 and is missed. With no requests the
// division gives infinity or NaN, which also prints MISSED.
void Print(const char* _Name, std::size_t _Requests, double _WallMs) {
    const double ratio = _WallMs / (static_cast<double>(_Requests) * RoundTrip.count());
    std::printf("%-34s requests %4zu  wall %9.1f ms  wall / (requests x 20 ms) %.3f  (target <= 1.10: %s)\n",
                _Name, _Requests, _WallMs, ratio, ratio <= 1.10 ? "met" : "MISSED");
}

} // namespace

int main() {
    const TModuleSimOptions moduleOptions = ModuleOptions();
    TModuleSimulator module(moduleOptions);
    TRelayServerSimulator relay(0, RelayOptions());
    // The relay gets the same options as the module, and the connector config below takes its
    // SimIdentifier from them too, so all three agree on the identifier.
    relay.AddModule(moduleOptions, module);
    TQueueDispatcher mainThread;
    TStatusClock status;
    // Set before the manager exists and cleared only after its scope has ended, so the pointer is
    // valid for the manager's whole life.
    g_MainThread = &mainThread;
    {
        TConnectionManager manager(CreateConnector);
        manager.SetBusinessLink(&status);
        manager.Start();
        PollUntil(
            mainThread, [&] { return manager.DataSlot() != nullptr; }, std::chrono::seconds(10));
        manager.SetConnectionMode(cmTCP);
        // Refactoring() is tested first, so the connector's class is asked for only when no
        // refactoring is under way.
        PollUntil(
            mainThread,
            [&] { return !manager.Refactoring() && manager.Connector()->ClassName() == "TTCPConnector"; },
            std::chrono::seconds(10));
        TConnectorConfig config{"127.0.0.1", relay.Port(), "REMOTER", "1234", moduleOptions.SimIdentifier};
        manager.Connect(config);
        // Waits until the module is identified and no request is pending, so that the connection's
        // own traffic stays out of the first job's count and time.
        PollUntil(
            mainThread,
            [&] {
                return manager.IsIdentifiedModuleType() == miYes && !manager.Connecting() &&
                       !manager.DataSlot()->WaitingRequest();
            },
            std::chrono::seconds(60));

        const TJob read = PropertyReadJob();
        // The journal is emptied before each job because CommandLines(module) is read after it as
        // that job's request count.
        module.ClearJournal();
        const double readMs = RunJobMs(mainThread, *manager.DataSlot(), read);
        Print("32-property read over the relay", CommandLines(module), readMs);

        const TJob select = UserSelectJob();
        module.ClearJournal();
        const double selectMs = RunJobMs(mainThread, *manager.DataSlot(), select);
        Print("select of 1000 rows, 3 a page", CommandLines(module), selectMs);

        // Status records that came in earlier must not count as the answer to the request below.
        status.Reset();
        const auto asked = TSteady::now();
        manager.StatusSlot()->GetStatus();
        PollUntil(
            mainThread, [&] { return status.Arrived(); }, std::chrono::seconds(60));
        const double statusMs = std::chrono::duration<double, std::milli>(status.At() - asked).count();
        // Arrived() is tested too: after a timeout m_At would still hold a time from before the
        // request, and the negative result would pass the limit of 25 ms.
        std::printf("%-34s %.1f ms  (target <= 20 ms + 5 ms: %s)\n", "status record on a silent link",
                    statusMs, status.Arrived() && statusMs <= RoundTrip.count() + 5.0 ? "met" : "MISSED");
        manager.DoBeforeDestroy();
    }
    g_MainThread = nullptr;
    return 0;
}
