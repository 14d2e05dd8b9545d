/*
 * Plays a gate module in memory, answering the bytes that a tool sends over its link. Receive
 * gathers pieces into whole requests per channel, and each one goes through Respond, which
 * journals it, applies the configured faults and otherwise gets its reply from Answer. Property
 * requests end in the stored properties, the firmware or the clock offset, and table requests in
 * the tables built by the constructor. The methods called from outside take the mutex once, and
 * the helpers below them rely on it being held. Requests are numbered across both channels, and
 * the faults refer to these numbers.
 */
#include "sim/ModuleSimulator.h"

#include "BuildSettings.h"
#include "common/MD5.h"
#include "sim/SimDateTime.h"
#include "sim/SimSchema.h"
#include "sim/SimSeed.h"
#include "sim/SimTableRequest.h"

#include <algorithm>
#include <exception>

namespace {

constexpr std::string_view OK_END = "\r\nOK\r\n";
constexpr std::string_view ERROR_LINE = "\r\nERROR\r\n";
constexpr std::string_view PROPERTY_PREFIX = "PROP => ";
constexpr std::string_view STATUS_REQUEST = "get status";
// This row and the schema below are parsed at start-up and the result is used without a test, so
// an edit must keep them valid records.
constexpr std::string_view REMOTER_USER =
    "<mphnr=REMOTER><phnr=><name=REMOTER><schem=><master=A><callb=0><csmsr=0><out1=1><out2=1><ovrm=><ovrt=>"
    "<ovrs=><ovre=><ring=0><cam1=0><cam2=0><pushe=0>";
constexpr std::string_view DEFAULT_SCHEMA =
    "<name=DEFAULT><mon=07:00-19:00><tue=07:00-19:00><wed=07:00-19:00><thu=07:00-19:00><fri=07:00-19:00>"
    "<sat=07:00-19:00><sun=07:00-19:00><hol=07:00-19:00>";
constexpr std::size_t SMALL_MODULE_USERS = 20;
constexpr std::size_t LARGE_MODULE_USERS = 1000;
constexpr std::size_t LOG_CAPACITY = 10000;
constexpr std::size_t SCHEMAS_CAPACITY = 16;
constexpr std::size_t APPIDS_CAPACITY = 16;

template <std::size_t Count>
std::vector<std::string> Columns(const std::array<std::string_view, Count>& _Names) {
    return {_Names.begin(), _Names.end()};
}

// An assignment passes an empty text and gets the OK line alone; a query gets, for example,
// "ID:UID=7" followed by the OK line.
std::string Ok(std::string_view _Answer) {
    return std::string(_Answer) + std::string(OK_END);
}

// The line without its LF and a CR before it; nothing when a CR or LF is left inside.
std::optional<std::string_view> LineText(std::string_view _Line) {
    // The line must hold at least its LF, since a suffix cannot be removed from an empty view. One
    // CR goes with it: "A\r\n" gives "A", while "A\r\r\n" keeps a CR and is refused.
    _Line.remove_suffix(1);
    if (_Line.ends_with('\r')) {
        _Line.remove_suffix(1);
    }
    if (_Line.find_first_of("\r\n") != std::string_view::npos) {
        return std::nullopt;
    }
    return _Line;
}

// Keeps only the end of _Pending that may begin a status request whose rest is still to come.
void KeepPossibleStatusStart(std::string& _Pending) {
    // A whole request has been taken out before, so at most 9 of its 10 characters can be waiting:
    // "xxget st" is cut to "get st", and "xyz" to nothing. This also bounds what is kept between
    // calls.
    for (std::size_t length = std::min(_Pending.size(), STATUS_REQUEST.size() - 1); length > 0; --length) {
        if (STATUS_REQUEST.starts_with(std::string_view(_Pending).substr(_Pending.size() - length))) {
            _Pending.erase(0, _Pending.size() - length);
            return;
        }
    }
    _Pending.clear();
}

} // namespace

// The later members read m_Options, because _Options has been moved from. Members are initialised
// in the order of their declaration, so m_Options must stay declared before them.
TModuleSimulator::TModuleSimulator(TModuleSimOptions _Options)
    : m_Options(std::move(_Options)), m_Clock(TSystemClock::Instance()),
      m_Properties(m_Options.HardwareDescription, m_Options.Uid), m_LogLines(m_Options.LogLineInterval) {
    InitTables();
}

std::size_t TModuleSimulator::UserCapacity(std::string_view _HardwareDescription) {
    return _HardwareDescription.find("BRM2L") != std::string_view::npos ? SMALL_MODULE_USERS
                                                                        : LARGE_MODULE_USERS;
}

// The tables must exist before rows are added, as at() throws for a missing one. Factory rows go
// in ahead of the seeded ones, so a full seed cannot take their place.
void TModuleSimulator::InitTables() {
    m_Tables.emplace("USER", TSimTable(Columns(USER_COLUMNS), UserCapacity(m_Options.HardwareDescription)));
    m_Tables.emplace("LOG", TSimTable(Columns(LOG_COLUMNS), LOG_CAPACITY));
    m_Tables.emplace("SCHEMAS", TSimTable(Columns(SCHEMAS_COLUMNS), SCHEMAS_CAPACITY));
    m_Tables.emplace("APPIDS", TSimTable(Columns(APPIDS_COLUMNS), APPIDS_CAPACITY));
    AddFactoryRows();
    AddSeedRows();
}

void TModuleSimulator::AddFactoryRows() {
    m_Tables.at("USER").Add(*TSimRecord::Parse(REMOTER_USER));
    m_Tables.at("SCHEMAS").Add(*TSimRecord::Parse(DEFAULT_SCHEMA));
    // The row holds a hash of the name and password together; IsRefusedPasswordRow has to build it
    // the same way for its comparison to match.
    const std::string appId = HashPassword("REMOTER:" + std::string(BuildSettings::FactoryPassword), true);
    m_Tables.at("APPIDS").Add(TSimRecord({{"uname", "REMOTER"},
                                          {"appid", appId},
                                          {"hwname", "xxx"},
                                          {"ring", "0"},
                                          {"pushe", "0"},
                                          {"pushd", "0"}}));
}

void TModuleSimulator::AddSeedRows() {
    TSimTable& users = m_Tables.at("USER");
    const int userRoom = static_cast<int>(users.Capacity()) - 1; // beside the REMOTER row
    // With 20 places, a request for 50 users gives 19 and a negative number gives none, so the
    // seeded users fit beside the factory row.
    const std::vector<TSimRecord> seeded = SeedUsers(std::clamp(m_Options.SeedUsers, 0, userRoom));
    for (const TSimRecord& user : seeded) {
        users.Add(user);
    }
    const int events = std::clamp(m_Options.SeedEvents, 0, static_cast<int>(LOG_CAPACITY));
    for (const TSimRecord& event : SeedEvents(events, m_Options.SeedEventDays, ModuleNow(), seeded)) {
        m_Tables.at("LOG").Add(event);
    }
}

// Bytes may end in the middle of a request; the rest is awaited in a later call. Bytes on a
// channel other than these two are ignored and give an empty result.
TSimResult TModuleSimulator::Receive(std::uint16_t _Channel, std::string_view _Bytes) {
    std::scoped_lock lock(m_Mutex);
    TSimResult result;
    if (_Channel == COMMAND_CHANNEL) {
        ReceiveCommands(_Bytes, result);
    } else if (_Channel == STATUS_CHANNEL) {
        ReceiveStatusRequests(_Bytes, result);
    }
    return result;
}

void TModuleSimulator::ReceiveCommands(std::string_view _Bytes, TSimResult& _Result) {
    for (TSimLine& line : m_Commands.Feed(_Bytes)) {
        if (!Respond(COMMAND_CHANNEL, line.Bytes, line.Overlong, _Result)) {
            // After a drop, the remaining lines of this piece are neither journalled nor answered,
            // and half-received requests of both channels are forgotten, so they cannot join up
            // with bytes of the next connection.
            ForgetPendingRequests();
            return;
        }
    }
}

void TModuleSimulator::ReceiveStatusRequests(std::string_view _Bytes, TSimResult& _Result) {
    m_StatusPending.append(_Bytes);
    for (auto at = m_StatusPending.find(STATUS_REQUEST); at != std::string::npos;
         at = m_StatusPending.find(STATUS_REQUEST)) {
        // The request is removed together with anything in front of it, so stray bytes are skipped
        // and the search moves on to the next request in the same piece.
        m_StatusPending.erase(0, at + STATUS_REQUEST.size());
        if (!Respond(STATUS_CHANNEL, std::string(STATUS_REQUEST), false, _Result)) {
            ForgetPendingRequests();
            return;
        }
    }
    KeepPossibleStatusStart(m_StatusPending);
}

bool TModuleSimulator::Respond(std::uint16_t _Channel, const std::string& _Request, bool _Overlong,
                               TSimResult& _Result) {
    // Numbering comes first, so a request that gets no answer still counts. With SilentFrom at 5,
    // request 4 is answered and 5 and later ones are not.
    const std::uint64_t number = Journalize(_Channel, _Request);
    const bool silent = m_Options.SilentFrom && number >= *m_Options.SilentFrom;
    if (!silent && !m_Options.NoAnswerTo.contains(number)) {
        // A request chosen for an error, like one left unanswered, never reaches Answer and so
        // changes nothing in the module.
        std::string answer = m_Options.ErrorTo.contains(number) ? std::string(ERROR_LINE)
                                                                : Answer(_Channel, _Request, _Overlong);
        _Result.Replies.push_back({_Channel, std::move(answer)});
    }
    // The reply is already queued at this point, so a link that drops after a request still
    // carries its answer.
    _Result.DropLink = m_Options.DropLinkAfter.contains(number);
    return !_Result.DropLink;
}

// At the limit the oldest entry makes room, while the count goes on. The time is that of the
// underlying clock, so setting the module's own clock does not shift the journal.
std::uint64_t TModuleSimulator::Journalize(std::uint16_t _Channel, const std::string& _Request) {
    if (m_Journal.size() >= JOURNAL_LIMIT) {
        m_Journal.pop_front();
    }
    m_Journal.push_back({++m_RequestCount, _Channel, _Request, m_Clock->Now()});
    return m_RequestCount;
}

std::string TModuleSimulator::Answer(std::uint16_t _Channel, const std::string& _Request, bool _Overlong) {
    if (_Channel == STATUS_CHANNEL) {
        return StatusRecords();
    }
    if (_Overlong) {
        return std::string(ERROR_LINE);
    }
    // The key is the whole request with its line end. A scripted answer replaces the normal
    // handling, so the request has no effect on the module; status requests and overlong lines
    // have been dealt with before.
    if (const auto scripted = m_ScriptedAnswers.find(_Request); scripted != m_ScriptedAnswers.end()) {
        return scripted->second;
    }
    // An exception from parsing or a table becomes the error line instead of reaching the caller
    // of Receive.
    try {
        return AnswerCommand(_Request);
    } catch (const std::exception&) {
        return std::string(ERROR_LINE);
    }
}

std::string TModuleSimulator::AnswerCommand(std::string_view _Line) {
    const std::optional<std::string_view> text = LineText(_Line);
    if (!text) {
        return std::string(ERROR_LINE);
    }
    if (text->starts_with(PROPERTY_PREFIX)) {
        return AnswerProperty(text->substr(PROPERTY_PREFIX.size()));
    }
    return AnswerTable(*text);
}

std::string TModuleSimulator::AnswerProperty(std::string_view _Expression) {
    const auto equal = _Expression.find('=');
    const auto question = _Expression.find('?');
    // Whichever sign comes first decides: "A=b?" assigns "b?" to A, while "A?" is a query. A query
    // must end at its question mark, so "A?b" and "A?=" are errors.
    if (equal != std::string_view::npos && (question == std::string_view::npos || equal < question)) {
        const bool done = Assign(_Expression.substr(0, equal), std::string(_Expression.substr(equal + 1)));
        return done ? Ok("") : std::string(ERROR_LINE);
    }
    if (question == std::string_view::npos || question + 1 != _Expression.size()) {
        return std::string(ERROR_LINE);
    }
    const std::string_view key = _Expression.substr(0, question);
    const std::optional<std::string> value = Query(key);
    return value ? Ok(std::string(key) + "=" + *value) : std::string(ERROR_LINE);
}

std::string TModuleSimulator::AnswerTable(std::string_view _Line) {
    const std::optional<TSimTableRequest> request = TSimTableRequest::Parse(_Line);
    // A line that does not parse leaves the pointer null as an unknown table does, so the one
    // check below covers both and the request may be dereferenced after it.
    TSimTable* table = request ? FindTable(request->Table) : nullptr;
    if (table == nullptr) {
        return std::string(ERROR_LINE);
    }
    if (IsRefusedPasswordRow(*request)) {
        return std::string(ERROR_LINE);
    }
    const std::optional<std::string> answer = table->Answer(*request);
    return answer ? Ok(*answer) : std::string(ERROR_LINE);
}

// The record carries only a hash, so each refused password is hashed for comparison. This concerns
// adding to APPIDS; a record without an appid is not refused here.
bool TModuleSimulator::IsRefusedPasswordRow(const TSimTableRequest& _Request) const {
    if (_Request.Table != "APPIDS" || _Request.Action != staAdd) {
        return false;
    }
    const std::optional<std::string> appId = _Request.Record.Value("appid");
    return appId && std::any_of(m_Options.RefusedPasswords.begin(), m_Options.RefusedPasswords.end(),
                                [&](const std::string& _Password) {
                                    return HashPassword("REMOTER:" + _Password, true) == *appId;
                                });
}

std::optional<std::string> TModuleSimulator::Query(std::string_view _Key) const {
    if (_Key == "DateTime:NowStr") {
        return FormatModuleDateTime(ModuleNow());
    }
    return m_Properties.Value(_Key);
}

bool TModuleSimulator::Assign(std::string_view _Key, std::string _Value) {
    if (_Key == "DateTime:NowStr") {
        return SetModuleClock(_Value);
    }
    if (_Key == "FLASH:WR") {
        return m_Firmware.Write(_Value);
    }
    if (_Key == "FLASH:FWSIZ") {
        return m_Firmware.AnnounceSize(_Value);
    }
    if (_Key == "FLASH:FWCRC") {
        return m_Firmware.AnnounceCrc(_Value);
    }
    // This is worked out before the value is moved away. The flag is set only if the property
    // accepts the value, and later assignments do not clear it.
    const bool goodbye = _Key == "REM:STOP" && _Value == "1";
    if (!m_Properties.Assign(_Key, std::move(_Value))) {
        return false;
    }
    m_GoodbyeReceived = m_GoodbyeReceived || goodbye;
    return true;
}

bool TModuleSimulator::SetModuleClock(std::string_view _Value) {
    // The tool sends the pattern of its time text, "|", then the time.
    const auto bar = _Value.rfind('|');
    // Everything up to the last "|" is dropped; a text without one is read as the time itself.
    const std::optional<TDateTime> time =
        ParseModuleDateTime(bar == std::string_view::npos ? _Value : _Value.substr(bar + 1));
    if (!time) {
        return false;
    }
    // Only the difference is stored, so the module's clock keeps running: set to 12:00 when the
    // real clock shows 10:00, it reads 12:05 five minutes later. A time that does not parse leaves
    // the old difference.
    m_ModuleClockOffset = *time - m_Clock->Now();
    return true;
}

TDateTime TModuleSimulator::ModuleNow() const {
    return m_Clock->Now() + m_ModuleClockOffset;
}

// Builds one run of "{key=value}" records, starting with IN1S. The time and the polarities are
// taken at the moment of asking, and a polarity without a value is sent empty.
std::string TModuleSimulator::StatusRecords() const {
    std::string records;
    const auto record = [&records](std::string_view _Key, std::string_view _Value) {
        records += "{" + std::string(_Key) + "=" + std::string(_Value) + "}";
    };
    for (int input = 1; input <= 4; ++input) {
        const std::string number = std::to_string(input);
        record("IN" + number + "S", m_Properties.Value("GATE:IN" + number + ".POL").value_or(""));
        record("IN" + number + "V", m_InputLevels[input - 1] ? "1" : "0");
    }
    record("RE1", m_Relays[0] ? "1" : "0");
    record("RE2", m_Relays[1] ? "1" : "0");
    record("FWv", m_Options.FirmwareVersion);
    record("RFP", std::to_string(m_Signal));
    record("DID", m_Options.SimIdentifier);
    record("DTS", FormatModuleDateTime(ModuleNow()));
    return records;
}

TSimTable* TModuleSimulator::FindTable(std::string_view _Table) {
    const auto found = m_Tables.find(_Table);
    return found == m_Tables.end() ? nullptr : &found->second;
}

// Drops only partly received requests; the tables, properties, journal and request numbers outlast
// the connection. The work sits in ForgetPendingRequests because Receive needs it while already
// holding the lock.
void TModuleSimulator::ResetLink() {
    std::scoped_lock lock(m_Mutex);
    ForgetPendingRequests();
}

void TModuleSimulator::ForgetPendingRequests() {
    m_Commands.Reset();
    m_StatusPending.clear();
}

std::vector<TSimReply> TModuleSimulator::DueLogLines(std::chrono::steady_clock::time_point _Now) {
    std::scoped_lock lock(m_Mutex);
    std::vector<TSimReply> replies;
    for (const std::string& message : m_LogLines.Due(_Now)) {
        // The steady time decides which lines are due, but the stamp shows the module's own clock.
        // Each line ends with CR alone.
        replies.push_back({LOG_CHANNEL, FormatModuleDateTime(ModuleNow()) + " " + message + "\r"});
    }
    return replies;
}

bool TModuleSimulator::SendsLogLines() const {
    std::scoped_lock lock(m_Mutex);
    return m_LogLines.IsOn();
}

std::vector<TSimJournalEntry> TModuleSimulator::Journal() const {
    std::scoped_lock lock(m_Mutex);
    return {m_Journal.begin(), m_Journal.end()};
}

// The request count is kept, so numbers continue and pending faults still hit the intended
// requests.
void TModuleSimulator::ClearJournal() {
    std::scoped_lock lock(m_Mutex);
    m_Journal.clear();
}

// The module's offset stays and now applies to the new clock, which must not be null because it is
// used without a test.
void TModuleSimulator::SetClock(std::shared_ptr<const TClock> _Clock) {
    std::scoped_lock lock(m_Mutex);
    m_Clock = std::move(_Clock);
}

void TModuleSimulator::SetInput(int _Input, bool _NormallyClosed, bool _Level) {
    std::scoped_lock lock(m_Mutex);
    // Inputs count from 1. The level is set first, so a number out of range throws here before a
    // polarity is stored.
    m_InputLevels.at(static_cast<std::size_t>(_Input - 1)) = _Level;
    m_Properties.Assign("GATE:IN" + std::to_string(_Input) + ".POL", _NormallyClosed ? "NC" : "NO");
}

void TModuleSimulator::SetRelay(int _Relay, bool _On) {
    std::scoped_lock lock(m_Mutex);
    m_Relays.at(static_cast<std::size_t>(_Relay - 1)) = _On;
}

void TModuleSimulator::SetSignal(int _Quality) {
    std::scoped_lock lock(m_Mutex);
    m_Signal = _Quality;
}

std::optional<std::string> TModuleSimulator::Property(std::string_view _Key) const {
    std::scoped_lock lock(m_Mutex);
    return Query(_Key);
}

// Takes the same path as an assignment over the link, so setting the clock or REM:STOP has the
// same effects, but nothing is journalled and no fault applies.
bool TModuleSimulator::SetProperty(std::string_view _Key, std::string _Value) {
    std::scoped_lock lock(m_Mutex);
    return Assign(_Key, std::move(_Value));
}

std::vector<TSimRow> TModuleSimulator::Rows(std::string_view _Table) const {
    std::scoped_lock lock(m_Mutex);
    const auto found = m_Tables.find(_Table);
    return found == m_Tables.end() ? std::vector<TSimRow>() : found->second.Rows();
}

// Gives false for an unknown table, a record that does not parse or a row the table does not take.
// Refused passwords are not looked at on this path.
bool TModuleSimulator::AddRow(std::string_view _Table, std::string_view _Record) {
    std::scoped_lock lock(m_Mutex);
    TSimTable* table = FindTable(_Table);
    const std::optional<TSimRecord> record = TSimRecord::Parse(_Record);
    return table != nullptr && record && table->Add(*record);
}

std::optional<std::string> TModuleSimulator::RemoterAppId() const {
    std::scoped_lock lock(m_Mutex);
    for (const TSimRow& row : m_Tables.at("APPIDS").Rows()) {
        if (row.Record.Value("uname") == "REMOTER") {
            return row.Record.Value("appid");
        }
    }
    return std::nullopt;
}

std::vector<std::uint8_t> TModuleSimulator::FirmwareImage() const {
    std::scoped_lock lock(m_Mutex);
    return m_Firmware.Image();
}

bool TModuleSimulator::FirmwareVerified() const {
    std::scoped_lock lock(m_Mutex);
    return m_Firmware.Verified();
}

bool TModuleSimulator::GoodbyeReceived() const {
    std::scoped_lock lock(m_Mutex);
    return m_GoodbyeReceived;
}

// The given numbers count from the next request: after 7 requests, 1 means request 8. The new sets
// replace the earlier ones, and an empty set ends that kind of fault.
void TModuleSimulator::SetFaultsFromNow(const std::set<std::uint64_t>& _NoAnswerTo,
                                        const std::set<std::uint64_t>& _ErrorTo,
                                        const std::set<std::uint64_t>& _DropLinkAfter) {
    std::scoped_lock lock(m_Mutex);
    const auto shifted = [this](const std::set<std::uint64_t>& _Numbers) {
        std::set<std::uint64_t> result;
        for (const std::uint64_t number : _Numbers) {
            result.insert(m_RequestCount + number);
        }
        return result;
    };
    m_Options.NoAnswerTo = shifted(_NoAnswerTo);
    m_Options.ErrorTo = shifted(_ErrorTo);
    m_Options.DropLinkAfter = shifted(_DropLinkAfter);
    // A silence still in force would hide the new faults, so it is lifted.
    m_Options.SilentFrom.reset();
}

// The request must be given with its line end to match, and the answer with its OK or error line,
// since it is sent exactly as given. A second call for the same request replaces the first.
void TModuleSimulator::SetScriptedAnswer(std::string _Request, std::string _Answer) {
    std::scoped_lock lock(m_Mutex);
    m_ScriptedAnswers[std::move(_Request)] = std::move(_Answer);
}
