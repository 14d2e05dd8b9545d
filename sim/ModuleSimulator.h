#pragma once

#include "common/Clock.h"
#include "sim/SimFirmware.h"
#include "sim/SimLineAssembler.h"
#include "sim/SimLogLines.h"
#include "sim/SimOptions.h"
#include "sim/SimProperties.h"
#include "sim/SimTable.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct TSimTableRequest;

// Bytes the module sends back on one channel.
struct TSimReply {
    std::uint16_t Channel;
    std::string Bytes;
};

// One request as the module received it.
struct TSimJournalEntry {
    std::uint64_t Number; // from 1, in arrival order over all channels
    std::uint16_t Channel;
    std::string Bytes; // exactly as received, line end included
    std::chrono::system_clock::time_point Time;
};

// What the module does about the bytes just received.
struct TSimResult {
    std::vector<TSimReply> Replies; // in the order they are to be sent
    bool DropLink = false;          // the link goes down after the replies (an injected unplug)
};

// The module at the far end of the link, as the tool sees it: properties, the tables USER, LOG, SCHEMAS
// and APPIDS with their request language, status records, log lines and firmware lines. It knows nothing
// of frames or reports; the link ends (USB device, report socket, relay) feed it channel bytes and send
// its replies. All members may be called from any thread.
//
// Every answer on the command channel ends with CR LF "OK" CR LF, or is CR LF "ERROR" CR LF for a
// request the module refuses: malformed, unknown, or a line of more than 64 KiB without its LF. The fault
// options count status requests too; a request that they leave unanswered or answer with the error line
// is not carried out, and after a dropped link the requests not yet complete are gone.
class TModuleSimulator {
public:
    static constexpr std::uint16_t LOG_CHANNEL = 3;
    static constexpr std::uint16_t STATUS_CHANNEL = 4;
    static constexpr std::uint16_t COMMAND_CHANNEL = 6;
    static constexpr std::size_t JOURNAL_LIMIT = 10000; // the oldest entries go first

    explicit TModuleSimulator(TModuleSimOptions _Options = {});

    // The rows of USER, the REMOTER row included, of a module with this hardware description.
    static std::size_t UserCapacity(std::string_view _HardwareDescription);

    // Bytes that arrived on a channel, in any pieces. Every request completed by them (channel 6: a line
    // ended by LF; channel 4: the text "get status") is journaled and answered; other channels are ignored.
    TSimResult Receive(std::uint16_t _Channel, std::string_view _Bytes);
    // Forgets requests not yet complete: a new link session starts.
    void ResetLink();
    // Module log lines on channel 3 that are due by _Now, each ended by CR.
    std::vector<TSimReply> DueLogLines(std::chrono::steady_clock::time_point _Now);
    // Whether the module sends log lines at all.
    bool SendsLogLines() const;

    std::vector<TSimJournalEntry> Journal() const;
    void ClearJournal();

    // The clock behind the journal's times and the module's own clock, which starts at this clock's time
    // and runs on from the time the tool sets (DateTime:NowStr).
    void SetClock(std::shared_ptr<const TClock> _Clock);
    // State shown in the status records. Inputs count from 1 to 4, relays from 1 to 2 (std::out_of_range
    // otherwise); an input's contact type is its property GATE:IN<n>.POL. Signal qualities outside 0 to 4
    // are sent as they are.
    void SetInput(int _Input, bool _NormallyClosed, bool _Level);
    void SetRelay(int _Relay, bool _On);
    void SetSignal(int _Quality);

    std::optional<std::string> Property(std::string_view _Key) const;
    // As an assignment from the tool would: false for an unknown or read-only key.
    bool SetProperty(std::string_view _Key, std::string _Value);
    // The rows of a table in index order; none for an unknown table.
    std::vector<TSimRow> Rows(std::string_view _Table) const;
    // Adds a row given as a record text ("<field=value>..."), as an add request would.
    bool AddRow(std::string_view _Table, std::string_view _Record);
    // The appid of the APPIDS row of REMOTER: the digest of the tool's connection password.
    std::optional<std::string> RemoterAppId() const;
    // The firmware image written so far, and whether its size and checksum lines matched it.
    std::vector<std::uint8_t> FirmwareImage() const;
    bool FirmwareVerified() const;
    // The tool has said goodbye (REM:STOP=1).
    bool GoodbyeReceived() const;
    // From now on the command-channel request _Request (line end included) is answered with exactly
    // _Answer, as a module with faulty firmware might.
    void SetScriptedAnswer(std::string _Request, std::string _Answer);
    // Replaces the request faults with these, counted from now on: 1 is the next request to arrive. A
    // silent module answers again.
    void SetFaultsFromNow(const std::set<std::uint64_t>& _NoAnswerTo, const std::set<std::uint64_t>& _ErrorTo,
                          const std::set<std::uint64_t>& _DropLinkAfter);

private:
    void InitTables();
    void AddFactoryRows();
    void AddSeedRows();
    void ReceiveCommands(std::string_view _Bytes, TSimResult& _Result);
    void ReceiveStatusRequests(std::string_view _Bytes, TSimResult& _Result);
    void ForgetPendingRequests();
    // Journals a complete request and answers it as the fault options say; false when the link drops.
    bool Respond(std::uint16_t _Channel, const std::string& _Request, bool _Overlong, TSimResult& _Result);
    std::uint64_t Journalize(std::uint16_t _Channel, const std::string& _Request);
    std::string Answer(std::uint16_t _Channel, const std::string& _Request, bool _Overlong);
    std::string AnswerCommand(std::string_view _Line);
    std::string AnswerProperty(std::string_view _Expression);
    std::string AnswerTable(std::string_view _Line);
    bool IsRefusedPasswordRow(const TSimTableRequest& _Request) const;
    std::optional<std::string> Query(std::string_view _Key) const;
    bool Assign(std::string_view _Key, std::string _Value);
    bool SetModuleClock(std::string_view _Value);
    TDateTime ModuleNow() const;
    std::string StatusRecords() const;
    TSimTable* FindTable(std::string_view _Table);

    mutable std::mutex m_Mutex;
    TModuleSimOptions m_Options;
    std::shared_ptr<const TClock> m_Clock;
    TDateTime::duration m_ModuleClockOffset{};
    TSimProperties m_Properties;
    TSimFirmware m_Firmware;
    std::map<std::string, TSimTable, std::less<>> m_Tables;
    TSimLineAssembler m_Commands;
    std::string m_StatusPending;
    TSimLogLines m_LogLines;
    std::deque<TSimJournalEntry> m_Journal;
    std::uint64_t m_RequestCount = 0;
    std::array<bool, 4> m_InputLevels{true, true, true, true}; // idle: open contacts read 1
    std::array<bool, 2> m_Relays{};
    int m_Signal = 3;
    bool m_GoodbyeReceived = false;
    std::map<std::string, std::string, std::less<>> m_ScriptedAnswers;
};
