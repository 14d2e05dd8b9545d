#pragma once

#include "sim/ModuleSimulator.h"
#include "sim/SimFrameDecoder.h"
#include "sim/SimFrameEncoder.h"
#include "sim/SimHidReport.h"
#include "sim/SimLinkFaults.h"
#include "sim/SimOptions.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

// Outcome of waiting for an input report.
enum TSimReadStatus { rsReport, rsTimeout, rsUnplugged, rsCancelled, rsClosed };

// The module's USB end as an in-process HID device: the tool writes output reports and reads input
// reports, 65 bytes each, report id first. A worker thread decodes the link frames of the output reports,
// hands the channel bytes to the module, and sends the module's answers (after the latency) and log lines
// back as frames in input reports, with the link faults of the options. Every member may be called from
// any thread. The module's state outlives unplugging; each plug-in starts a new link session.
class TSimulatedHIDDevice {
public:
    using TClock = std::chrono::steady_clock;

    // Output reports not yet taken by the worker; a write waits beyond.
    static constexpr std::size_t InboundLimit = 64;
    // Input reports not yet read; the oldest go beyond.
    static constexpr std::size_t OutboundLimit = 4096;
    // With USB pacing, one report per period each way, on a fixed clock as the bus's frames are: a report
    // takes the first free tick at or after the moment it is ready, and a reader that comes late finds the
    // reports whose ticks have passed waiting for it.
    static constexpr std::chrono::milliseconds ReportPeriod{1};
    // How often a module that sends log lines is asked for the due ones while the device is plugged in.
    static constexpr std::chrono::milliseconds LogLinePollPeriod{100};

    explicit TSimulatedHIDDevice(TModuleSimulator& _Module, TLinkSimOptions _Options = {});
    ~TSimulatedHIDDevice();
    TSimulatedHIDDevice(const TSimulatedHIDDevice&) = delete;
    TSimulatedHIDDevice& operator=(const TSimulatedHIDDevice&) = delete;

    // Tool to module. Waits while the device is busy (and, with USB pacing, for the report's tick); false
    // when the device is unplugged or closed.
    bool WriteReport(const TSimHidReport& _Report);
    // Module to tool: waits up to _Timeout (a day at most) for an input report, or until _Stop is
    // requested. Once the answer before an injected link drop has been read, the next read finds the
    // device unplugged.
    TSimReadStatus ReadReport(TSimHidReport& _Report, std::chrono::milliseconds _Timeout,
                              std::stop_token _Stop = {});
    // The next input report when one may be read at once; never waits and never ends the link, so that
    // a reader can gather the reports that follow the one it waited for.
    bool TakeReadyReport(TSimHidReport& _Report);

    // Unplugs the device until Replug; a pending automatic replug is called off.
    void Unplug();
    // Plugs an unplugged device in again; a new link session starts.
    void Replug();
    bool IsPlugged() const { return m_Plugged; }
    // For a host that comes to a plugged device afresh: throws away the reports queued either way and
    // starts a new link session. False when the device is unplugged or closed.
    bool BeginSession();
    // Called, on whichever thread changed it, after the plugged state has changed; at most one listener.
    // The listener must not call back into the device.
    void SetPlugListener(std::function<void()> _Listener);
    // Unplugs the device for good and wakes every waiting reader and writer.
    void Close();

    // How the tool's output reports were framed, over all sessions.
    TSimFramingCounters InboundCounters() const;
    // How many input reports the tool has read, over all sessions.
    std::uint64_t OutboundReports() const { return m_OutboundReports; }

private:
    struct TPendingAnswer {
        TClock::time_point Due;
        std::uint64_t Session;
        TSimResult Result;
    };
    struct TOutboundReport {
        TSimHidReport Report;
        TClock::time_point Due; // its tick, with USB pacing
    };

    void Run();
    void WaitForWork(std::unique_lock<std::mutex>& _Lock);
    TClock::time_point NextEventTime() const;
    void TakeInbound(std::unique_lock<std::mutex>& _Lock);
    std::vector<TSimResult> Feed(const std::deque<TSimHidReport>& _Reports, std::uint64_t _Session);
    void SendDueAnswers();
    void SendDueLogLines(std::unique_lock<std::mutex>& _Lock);
    bool ReplugIfDue();
    void QueueReplies(const std::vector<TSimReply>& _Replies);
    bool WaitForWriteSlot(std::unique_lock<std::mutex>& _Lock);
    // The tick a report ready at _Ready takes after the one _Last took.
    static TClock::time_point NextTick(TClock::time_point _Ready, TClock::time_point _Last);
    std::optional<TSimReadStatus> WaitForReader(std::unique_lock<std::mutex>& _Lock,
                                                TClock::time_point _Deadline, const std::stop_token& _Stop);
    bool ReaderMayProceed() const;
    void GoAway(std::optional<TClock::time_point> _ReplugAt);
    void PlugIn();
    void StartSession();
    void WakeEveryone();
    void NotifyPlugListener();

    TModuleSimulator& m_Module;
    const TLinkSimOptions m_Options;
    const bool m_LogLinesOn;

    mutable std::mutex m_Mutex; // guards everything below up to the listener
    std::condition_variable m_WorkerWake;
    std::condition_variable m_WriterWake;
    std::condition_variable_any m_ReaderWake;
    std::atomic<bool> m_Plugged{true};
    std::atomic<bool> m_Closed{false};
    std::atomic<std::uint64_t> m_OutboundReports{0};
    std::uint64_t m_Session = 1;
    std::deque<TSimHidReport> m_Inbound;
    std::deque<TOutboundReport> m_Outbound;
    std::deque<TPendingAnswer> m_Pending; // in order of due time
    bool m_DropPending = false;           // the answer before an injected drop is queued
    std::optional<TClock::time_point> m_ReplugAt;
    TClock::time_point m_LastWriteTick{}; // the ticks the latest reports took, each way
    TClock::time_point m_LastReadTick{};
    TClock::time_point m_NextLogPoll{};
    TSimFrameEncoder m_Encoder;
    TSimLinkFaults m_Faults;
    TSimFramingCounters m_InboundCounters;

    std::mutex m_ListenerMutex; // guards the listener and serialises its calls
    std::function<void()> m_PlugListener;

    // The worker's own: the decoder and the session it decodes for.
    TSimFrameDecoder m_Decoder;
    std::uint64_t m_DecoderSession = 0;

    std::thread m_Worker;
};
