/*
 * Plays a HID device with one worker thread between the writers and the readers. WriteReport fills
 * m_Inbound; the worker lets the module work on it, keeps the results in m_Pending for the latency
 * and puts their frames as reports into m_Outbound, where ReadReport takes them. m_Mutex guards
 * these queues and the plug state, but is released while the module or the plug listener runs.
 * Hence m_Session, a number that goes up at each plug, unplug and new session and shows the worker
 * what has become outdated.
 */
#include "sim/SimulatedHidDevice.h"

#include <algorithm>
#include <utility>

namespace {

// How long an idle worker sleeps when nothing at all is scheduled.
constexpr std::chrono::hours IdleWait{1};
// The longest a single read waits, so that no deadline overflows the clock.
constexpr std::chrono::hours LongestRead{24};

} // namespace

// The worker runs as soon as m_Worker is constructed, so the members that Run uses must be
// declared, and thus initialized, before it.
TSimulatedHIDDevice::TSimulatedHIDDevice(TModuleSimulator& _Module, TLinkSimOptions _Options)
    : m_Module(_Module), m_Options(std::move(_Options)), m_LogLinesOn(m_Module.SendsLogLines()),
      m_NextLogPoll(TClock::now() + LogLinePollPeriod), m_Faults(m_Options), m_Worker([this] { Run(); }) {}

TSimulatedHIDDevice::~TSimulatedHIDDevice() {
    // Close makes Run end, and the join keeps the members alive until it has. The plug listener
    // must not destroy the device: the worker may be calling it and cannot join itself.
    Close();
    m_Worker.join();
}

bool TSimulatedHIDDevice::WriteReport(const TSimHidReport& _Report) {
    std::unique_lock lock(m_Mutex);
    if (m_Options.UsbPacing && !WaitForWriteSlot(lock)) {
        return false;
    }
    // Waits without a time limit while the queue is full. Success means queued, not yet seen by
    // the module.
    m_WriterWake.wait(lock, [this] { return m_Closed || !m_Plugged || m_Inbound.size() < InboundLimit; });
    if (m_Closed || !m_Plugged) {
        return false;
    }
    m_Inbound.push_back(_Report);
    m_WorkerWake.notify_one();
    return true;
}

TSimReadStatus TSimulatedHIDDevice::ReadReport(TSimHidReport& _Report, std::chrono::milliseconds _Timeout,
                                               std::stop_token _Stop) {
    std::unique_lock lock(m_Mutex);
    const auto deadline = TClock::now() + std::min<std::chrono::milliseconds>(_Timeout, LongestRead);
    if (const auto gaveUp = WaitForReader(lock, deadline, _Stop)) {
        return *gaveUp;
    }
    if (m_Closed) {
        return rsClosed;
    }
    if (!m_Plugged) {
        return rsUnplugged;
    }
    if (m_Outbound.empty()) {
        // The answer before an injected drop has been read: the link goes down now.
        GoAway(TClock::now() + m_Options.ReplugDelay);
        // The listener is called without m_Mutex, so that it may use methods such as BeginSession,
        // which take it.
        lock.unlock();
        NotifyPlugListener();
        return rsUnplugged;
    }
    _Report = m_Outbound.front().Report;
    m_Outbound.pop_front();
    ++m_OutboundReports;
    return rsReport;
}

bool TSimulatedHIDDevice::TakeReadyReport(TSimHidReport& _Report) {
    std::scoped_lock lock(m_Mutex);
    if (m_Closed || !m_Plugged || m_Outbound.empty() ||
        (m_Options.UsbPacing && TClock::now() < m_Outbound.front().Due)) {
        return false;
    }
    _Report = m_Outbound.front().Report;
    m_Outbound.pop_front();
    ++m_OutboundReports;
    return true;
}

void TSimulatedHIDDevice::Unplug() {
    {
        std::scoped_lock lock(m_Mutex);
        if (m_Closed) {
            return;
        }
        if (!m_Plugged) {
            // Cancelling the planned return keeps the device away until Replug.
            m_ReplugAt.reset();
            return;
        }
        GoAway(std::nullopt);
    }
    NotifyPlugListener();
}

void TSimulatedHIDDevice::Replug() {
    {
        std::scoped_lock lock(m_Mutex);
        if (m_Closed || m_Plugged) {
            return;
        }
        PlugIn();
    }
    NotifyPlugListener();
}

bool TSimulatedHIDDevice::BeginSession() {
    std::scoped_lock lock(m_Mutex);
    if (m_Closed || !m_Plugged) {
        return false;
    }
    StartSession();
    WakeEveryone();
    return true;
}

void TSimulatedHIDDevice::SetPlugListener(std::function<void()> _Listener) {
    std::scoped_lock lock(m_ListenerMutex);
    m_PlugListener = std::move(_Listener);
}

void TSimulatedHIDDevice::Close() {
    {
        std::scoped_lock lock(m_Mutex);
        if (m_Closed) {
            return;
        }
        m_Closed = true;
        GoAway(std::nullopt);
    }
    NotifyPlugListener();
}

TSimFramingCounters TSimulatedHIDDevice::InboundCounters() const {
    std::scoped_lock lock(m_Mutex);
    // A copy made by the worker, as m_Decoder itself changes while the lock is released.
    return m_InboundCounters;
}

void TSimulatedHIDDevice::Run() {
    std::unique_lock lock(m_Mutex);
    while (!m_Closed) {
        WaitForWork(lock);
        // Taking comes before sending, so with no latency the answers go out in the same pass.
        TakeInbound(lock);
        SendDueAnswers();
        SendDueLogLines(lock);
        if (ReplugIfDue()) {
            lock.unlock();
            NotifyPlugListener();
            lock.lock();
        }
    }
}

// Every step of the worker's pass looks at the clock itself, so waking early does no harm.
void TSimulatedHIDDevice::WaitForWork(std::unique_lock<std::mutex>& _Lock) {
    // Reports may have come while the worker had released the lock and was not waiting for the
    // signal, so the queue is looked at before sleeping.
    if (m_Inbound.empty() && !m_Closed) {
        m_WorkerWake.wait_until(_Lock, NextEventTime());
    }
}

TSimulatedHIDDevice::TClock::time_point TSimulatedHIDDevice::NextEventTime() const {
    auto next = TClock::now() + IdleWait;
    if (!m_Pending.empty()) {
        next = std::min(next, m_Pending.front().Due);
    }
    if (m_ReplugAt) {
        next = std::min(next, *m_ReplugAt);
    }
    // These are the conditions of SendDueLogLines. Without them, a poll time that has passed but
    // may not be served would keep the worker spinning.
    if (m_LogLinesOn && m_Plugged && !m_DropPending) {
        next = std::min(next, m_NextLogPoll);
    }
    return next;
}

// The module works with the lock released; what it answers for a session that has ended meanwhile is
// thrown away.
void TSimulatedHIDDevice::TakeInbound(std::unique_lock<std::mutex>& _Lock) {
    if (m_Inbound.empty()) {
        return;
    }
    std::deque<TSimHidReport> reports;
    reports.swap(m_Inbound);
    m_WriterWake.notify_all();
    if (m_DropPending) {
        return;
    }
    const std::uint64_t session = m_Session;
    _Lock.unlock();
    std::vector<TSimResult> results = Feed(reports, session);
    const TSimFramingCounters counters = m_Decoder.Counters();
    _Lock.lock();
    m_InboundCounters = counters;
    if (session != m_Session || m_DropPending) {
        return;
    }
    // The latency counts from the end of the module's work: done at 100 ms with a latency of 20
    // ms, the whole batch is due at 120 ms.
    const auto due = TClock::now() + m_Options.Latency;
    for (TSimResult& result : results) {
        if (!result.Replies.empty() || result.DropLink) {
            m_Pending.push_back({due, session, std::move(result)});
        }
    }
}

std::vector<TSimResult> TSimulatedHIDDevice::Feed(const std::deque<TSimHidReport>& _Reports,
                                                  std::uint64_t _Session) {
    // Compares with the number handed in, since m_Session may not be read without the lock. The
    // decoder is reset before the first reports of a new session, so no half message carries over.
    if (_Session != m_DecoderSession) {
        m_Decoder.Reset();
        m_Module.ResetLink();
        m_DecoderSession = _Session;
    }
    std::vector<TSimResult> results;
    for (const TSimHidReport& report : _Reports) {
        for (const TSimChannelBytes& piece : m_Decoder.DecodeReport(report)) {
            results.push_back(m_Module.Receive(piece.Channel, piece.Bytes));
        }
    }
    return results;
}

void TSimulatedHIDDevice::SendDueAnswers() {
    const auto now = TClock::now();
    while (!m_DropPending && !m_Pending.empty() && m_Pending.front().Due <= now) {
        const TPendingAnswer answer = std::move(m_Pending.front());
        m_Pending.pop_front();
        if (answer.Session != m_Session) {
            continue;
        }
        QueueReplies(answer.Result.Replies);
        // The drop comes after the answer's own replies and before later answers: if the second of
        // three due answers drops the link, the third is thrown away. The link itself goes down
        // when ReadReport finds m_Outbound empty.
        if (answer.Result.DropLink) {
            m_DropPending = true;
            m_Pending.clear();
            m_ReaderWake.notify_all();
        }
    }
}

void TSimulatedHIDDevice::SendDueLogLines(std::unique_lock<std::mutex>& _Lock) {
    const auto now = TClock::now();
    if (!m_LogLinesOn || !m_Plugged || m_DropPending || now < m_NextLogPoll) {
        return;
    }
    // Set from now, not from the time missed, so a late worker polls once and does not catch up.
    m_NextLogPoll = now + LogLinePollPeriod;
    const std::uint64_t session = m_Session;
    _Lock.unlock();
    const std::vector<TSimReply> lines = m_Module.DueLogLines(now);
    _Lock.lock();
    if (session == m_Session && !m_DropPending) {
        QueueReplies(lines);
    }
}

bool TSimulatedHIDDevice::ReplugIfDue() {
    if (m_Closed || m_Plugged || !m_ReplugAt || TClock::now() < *m_ReplugAt) {
        return false;
    }
    PlugIn();
    return true;
}

void TSimulatedHIDDevice::QueueReplies(const std::vector<TSimReply>& _Replies) {
    std::vector<TSimFrame> frames;
    for (const TSimReply& reply : _Replies) {
        const std::vector<TSimFrame> message = m_Encoder.EncodeMessage(reply.Channel, reply.Bytes);
        frames.insert(frames.end(), message.begin(), message.end());
    }
    if (frames.empty()) {
        return;
    }
    // All frames are joined into one stream before it is cut, so report borders need not fall on
    // frame borders.
    const std::vector<std::uint8_t> stream = m_Faults.MakeStream(frames);
    const auto now = TClock::now();
    for (const TSimHidReport& report :
         TSimFrameEncoder::PackReports(stream, m_Faults.ReportSizes(stream.size()))) {
        // When nobody reads, the oldest report makes room for the newest.
        if (m_Outbound.size() == OutboundLimit) {
            m_Outbound.pop_front();
        }
        m_LastReadTick = NextTick(now, m_LastReadTick);
        m_Outbound.push_back({report, m_LastReadTick});
    }
    m_ReaderWake.notify_all();
}

// The tick is taken at once, so that writers that come together go on successive ticks.
bool TSimulatedHIDDevice::WaitForWriteSlot(std::unique_lock<std::mutex>& _Lock) {
    if (m_Closed || !m_Plugged) {
        return false;
    }
    m_LastWriteTick = NextTick(TClock::now(), m_LastWriteTick);
    // A copy, since other writers move m_LastWriteTick on during the wait.
    const auto tick = m_LastWriteTick;
    m_WriterWake.wait_until(_Lock, tick, [this] { return m_Closed || !m_Plugged; });
    return !m_Closed && m_Plugged;
}

TSimulatedHIDDevice::TClock::time_point TSimulatedHIDDevice::NextTick(TClock::time_point _Ready,
                                                                      TClock::time_point _Last) {
    const auto sinceStart = _Ready.time_since_epoch();
    // Rounds up to a whole period, then keeps one period's distance from the last tick. With a
    // period of 10 units, ready at 23 gives 30 after a last tick of 20, but 40 after one of 30.
    const auto ticks = (sinceStart + ReportPeriod - TClock::duration(1)) / ReportPeriod;
    return std::max(TClock::time_point(ticks * ReportPeriod), _Last + ReportPeriod);
}

// Nothing when the reader may go on, else why it gives up.
std::optional<TSimReadStatus> TSimulatedHIDDevice::WaitForReader(std::unique_lock<std::mutex>& _Lock,
                                                                 TClock::time_point _Deadline,
                                                                 const std::stop_token& _Stop) {
    // A ready report comes before a stop request and the deadline, so a timeout of 0 still fetches
    // it.
    while (!ReaderMayProceed()) {
        if (_Stop.stop_requested()) {
            return rsCancelled;
        }
        if (TClock::now() >= _Deadline) {
            return rsTimeout;
        }
        // A wait woken while its predicate is false sleeps on to its own deadline, so the time that frees a
        // paced report is waited for apart from the arrival of reports.
        if (m_Outbound.empty()) {
            m_ReaderWake.wait_until(_Lock, _Stop, _Deadline,
                                    [this] { return ReaderMayProceed() || !m_Outbound.empty(); });
        } else {
            m_ReaderWake.wait_until(_Lock, _Stop, std::min(_Deadline, m_Outbound.front().Due),
                                    [this] { return m_Closed || !m_Plugged; });
        }
    }
    return std::nullopt;
}

bool TSimulatedHIDDevice::ReaderMayProceed() const {
    if (m_Closed || !m_Plugged) {
        return true;
    }
    if (m_Outbound.empty()) {
        // ReadReport relies on this: when it goes on with an empty queue on a plugged device, a
        // drop is pending.
        return m_DropPending;
    }
    return !m_Options.UsbPacing || TClock::now() >= m_Outbound.front().Due;
}

// The caller holds m_Mutex and calls the listener after releasing it. Without a time, the device
// stays out until Replug.
void TSimulatedHIDDevice::GoAway(std::optional<TClock::time_point> _ReplugAt) {
    m_Plugged = false;
    m_ReplugAt = _ReplugAt;
    StartSession();
    WakeEveryone();
}

void TSimulatedHIDDevice::PlugIn() {
    m_Plugged = true;
    m_ReplugAt.reset();
    StartSession();
    // Only plugging in restarts the write ticks; BeginSession keeps them. The log poll waits a
    // full period again, else one overdue from the time unplugged would come at once.
    m_LastWriteTick = {};
    m_NextLogPoll = TClock::now() + LogLinePollPeriod;
    WakeEveryone();
}

void TSimulatedHIDDevice::StartSession() {
    ++m_Session;
    m_Inbound.clear();
    m_Outbound.clear();
    m_LastReadTick = {};
    m_Pending.clear();
    m_DropPending = false;
}

void TSimulatedHIDDevice::WakeEveryone() {
    m_WorkerWake.notify_all();
    m_WriterWake.notify_all();
    m_ReaderWake.notify_all();
}

void TSimulatedHIDDevice::NotifyPlugListener() {
    std::scoped_lock lock(m_ListenerMutex);
    if (m_PlugListener) {
        m_PlugListener();
    }
}
