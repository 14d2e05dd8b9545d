/*
 * Turns the words of a command line into checked options and throws ECliUsage at a value that does
 * not fit. ParseCliOptions has the words sorted by ReadCommandLine, then JudgeGlobal settles the
 * connection and output options and JudgeCommand the values of the command itself. Dates are
 * checked here but stay text in the options; CliEventRange turns them into days later, once the
 * caller says which day is today.
 */
#include "cli/CliOptions.h"

#include "business/RelayTarget.h"
#include "cli/CliCommandLine.h"
#include "common/TextMessage.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <map>

namespace {

// The whole text has to be the number: from_chars stops at the first foreign character, so "30s"
// leaves a rest and is refused, as are "", " 5" and "+5". A value too large for an int comes back
// as an error instead of wrapping.
int Number(const std::string& _Option, const std::string& _Text, int _Lowest) {
    int value = 0;
    const auto [end, error] = std::from_chars(_Text.data(), _Text.data() + _Text.size(), value);
    if (_Text.empty() || error != std::errc() || end != _Text.data() + _Text.size() || value < _Lowest) {
        throw ECliUsage(_Option + " needs a whole number of at least " + std::to_string(_Lowest) + ", not '" +
                        _Text + "'");
    }
    return value;
}

// HOST, HOST:PORT, an IPv6 address alone or one in brackets with a port: [::1]:2016. Returns the port's
// text, the default port's when none is given; the relay target's check judges the values.
std::string SetHost(TCliOptions& _Options, const std::string& _Text) {
    _Options.Connection = ccTCP;
    const auto bad = [&] { return ECliUsage("--tcp needs HOST or HOST:PORT, not '" + _Text + "'"); };
    // Kept as text so that a given port and the default take the same way through the relay
    // target's check.
    std::string port = std::to_string(_Options.Port);
    if (_Text.starts_with("[")) {
        const auto close = _Text.find(']');
        if (close == std::string::npos || (close + 1 < _Text.size() && _Text[close + 1] != ':')) {
            throw bad();
        }
        // For "[::1]:2016" the bracket closes at index 4: the host is the 3 characters from index
        // 1, "::1", and the port starts at index 6, past the colon. With "[::1]" nothing follows
        // the bracket and the default port stays.
        _Options.Host = _Text.substr(1, close - 1);
        if (close + 1 < _Text.size()) {
            port = _Text.substr(close + 2);
        }
    } else if (std::count(_Text.begin(), _Text.end(), ':') > 1) {
        // More than one colon without brackets is taken as a bare IPv6 address, since its last
        // group could not be told from a port; the default port applies.
        _Options.Host = _Text;
    } else {
        const auto colon = _Text.find(':');
        // Without a colon find gives npos, and substr then takes the whole text as the host.
        _Options.Host = _Text.substr(0, colon);
        if (colon != std::string::npos) {
            port = _Text.substr(colon + 1);
        }
    }
    return port;
}

// The relay target of --tcp and --sim, as the connection page judges it: every fault in one line.
void CheckRelayTarget(TCliOptions& _Options, const std::string& _Tcp, const std::string& _Port) {
    const TRelayTarget target(_Options.Host, _Port, _Options.SimIdentifier);
    std::string address;
    std::string sim;
    for (const TRelayTarget::TFault& fault : target.Check()) {
        // Faults are gathered by the option that has to be corrected; whatever does not concern
        // the SIM identifier counts against --tcp.
        std::string& text = fault.Field == TRelayTarget::rfSimIdentifier ? sim : address;
        text += " " + RenderMessage(fault.Message);
    }
    std::string text = address.empty() ? "" : "--tcp needs HOST or HOST:PORT, not '" + _Tcp + "':" + address;
    if (!sim.empty()) {
        text += (text.empty() ? "" : " ") + std::string("--tcp needs --sim ID:") + sim;
    }
    if (!text.empty()) {
        throw ECliUsage(text);
    }
    // Reached when no fault was reported, which is what allows the port to be dereferenced here.
    _Options.Port = *target.Port();
}

// Judges the form alone, ten characters with dashes at indexes 4 and 7 and digits elsewhere:
// "2024-13-45" passes and is left to the calendar check in Date.
bool IsDate(const std::string& _Text) {
    if (_Text.size() != 10) {
        return false;
    }
    for (std::size_t i = 0; i < _Text.size(); ++i) {
        const bool dash = i == 4 || i == 7;
        if (dash ? _Text[i] != '-' : _Text[i] < '0' || _Text[i] > '9') {
            return false;
        }
    }
    return true;
}

constexpr int FirstEventYear = 2000; // the years the module's event times can hold
constexpr int LastEventYear = 2099;

// Needs a text that IsDate accepts, otherwise stoi may throw something other than ECliUsage. The
// day returned may still not exist, so ok() has to be asked before it is used in calculations.
std::chrono::year_month_day DayOf(const std::string& _Text) {
    return std::chrono::year(std::stoi(_Text.substr(0, 4))) / std::stoi(_Text.substr(5, 2)) /
           std::stoi(_Text.substr(8, 2));
}

bool InEventYears(std::chrono::year_month_day _Day) {
    return _Day.year() >= std::chrono::year(FirstEventYear) &&
           _Day.year() <= std::chrono::year(LastEventYear);
}

std::string EventYears() {
    return std::to_string(FirstEventYear) + " to " + std::to_string(LastEventYear);
}

// The checks build on each other: the form makes DayOf possible, and the year is judged once the
// day is known to exist. The text is returned unchanged, in the fixed-width form that
// JudgeCommand's comparison relies on.
std::string Date(const std::string& _Option, const std::string& _Text) {
    if (!IsDate(_Text)) {
        throw ECliUsage(_Option + " needs a date as YYYY-MM-DD, not '" + _Text + "'");
    }
    const std::chrono::year_month_day day = DayOf(_Text);
    if (!day.ok()) {
        throw ECliUsage(_Option + " " + _Text + " is not a calendar date");
    }
    if (!InEventYears(day)) {
        throw ECliUsage(_Option + " " + _Text + " is outside the years " + EventYears() +
                        " that the module's events can have");
    }
    return _Text;
}

// --master or --no-master (the same for --all-time): one of the two, as often as wished.
std::optional<bool> Choice(bool _Yes, bool _No, const std::string& _Name) {
    if (_Yes && _No) {
        throw ECliUsage("--" + _Name + " and --no-" + _Name + " cannot be given together");
    }
    // An empty result means that neither was given, which is different from false, the result of
    // the --no- form.
    return _Yes || _No ? std::optional<bool>(_Yes) : std::nullopt;
}

std::string Lowercase(std::string _Text) {
    // The parameter is unsigned because tolower is undefined for negative values, which a plain
    // char can have for bytes above 127.
    std::transform(_Text.begin(), _Text.end(), _Text.begin(),
                   [](unsigned char _C) { return static_cast<char>(std::tolower(_C)); });
    return _Text;
}

// The files each command saves with -o, by their extensions.
const std::map<std::string, std::vector<std::string>>& OutputExtensions() {
    static const std::map<std::string, std::vector<std::string>> extensions = {
        {"settings get", {".BRBS"}}, {"users get", {".BRBU", ".CSV"}}, {"events", {".csv", ".txt", ".xlsx"}}};
    return extensions;
}

// Needs at least one command word when an output file is given. The first two words make the key,
// so {"users", "get"} is looked up as "users get"; a command without an entry passes with whatever
// extension it has.
void CheckOutput(const TCliOptions& _Options) {
    if (_Options.Output.empty()) {
        return;
    }
    const std::string command =
        _Options.Command[0] + (_Options.Command.size() > 1 ? " " + _Options.Command[1] : "");
    const auto known = OutputExtensions().find(command);
    if (known == OutputExtensions().end()) {
        return;
    }
    const std::string extension = Lowercase(std::filesystem::path(_Options.Output).extension().string());
    std::string list;
    for (const std::string& candidate : known->second) {
        // Both sides are lowercased, so "list.csv" matches the entry ".CSV". The list for the
        // message keeps the spelling of the table.
        if (Lowercase(candidate) == extension) {
            return;
        }
        list += (list.empty() ? "" : ", ") + candidate;
    }
    throw ECliUsage("-o " + _Options.Output + ": '" + command + "' saves " + list +
                    " files; the extension says which");
}

// The connection and output options, whose help is the program's.
TCliOptions JudgeGlobal(const TCliWords& _Words) {
    TCliOptions options;
    options.Connection = _Words.Connection;
    options.SocketPath = _Words.SocketPath;
    // Has to follow the copy of the connection above, because SetHost replaces it with ccTCP, and
    // precede the profile check, which must see that change. The port text waits until the SIM
    // identifier is filled in too.
    const std::optional<std::string> port =
        _Words.Tcp ? std::optional<std::string>(SetHost(options, *_Words.Tcp)) : std::nullopt;
    options.SimIdentifier = _Words.SimIdentifier;
    options.Profile = _Words.Profile;
    // A connection other than the default ccUSB shows that another way to connect was chosen. The
    // SIM identifier is tested separately because it does not change the connection by itself.
    if (!options.Profile.empty() && (options.Connection != ccUSB || !options.SimIdentifier.empty())) {
        throw ECliUsage("--profile gives the connection: it does not go with --tcp, --sim, --usb-socket or "
                        "--demo");
    }
    if (port) {
        CheckRelayTarget(options, *_Words.Tcp, *port);
    }
    if (_Words.ConnectTimeout) {
        options.ConnectTimeoutSeconds = Number("--connect-timeout", *_Words.ConnectTimeout, 1);
    }
    if (_Words.Timeout) {
        options.TimeoutSeconds = Number("--timeout", *_Words.Timeout, 1);
    }
    options.Language = _Words.Language;
    options.PasswordFile = _Words.PasswordFile;
    options.Json = _Words.Json;
    options.Raw = _Words.Raw;
    options.ShowSecrets = _Words.ShowSecrets;
    options.Quiet = _Words.Quiet;
    options.Verbose = _Words.Verbose;
    if (options.Quiet && options.Verbose) {
        throw ECliUsage("--quiet and --verbose cannot be given together");
    }
    return options;
}

// Copies the plain switches and judges the values that have rules. The pairs that exclude each
// other are compared after their single values, so a malformed date is reported before a conflict.
void JudgeCommand(const TCliWords& _Words, TCliOptions& _Options) {
    _Options.Command = _Words.Command;
    _Options.Arguments = _Words.Arguments;
    _Options.Output = _Words.Output;
    _Options.NoBackup = _Words.NoBackup;
    _Options.DryRun = _Words.DryRun;
    _Options.Force = _Words.Force;
    _Options.AllowEmpty = _Words.AllowEmpty;
    _Options.Watch = _Words.Watch;
    _Options.Yes = _Words.Yes;
    _Options.User.Master = Choice(_Words.Master, _Words.NoMaster, "master");
    _Options.User.AllTime = Choice(_Words.AllTime, _Words.NoAllTime, "all-time");
    if (_Words.Gate) {
        if (*_Words.Gate != "A" && *_Words.Gate != "B" && *_Words.Gate != "A+B") {
            throw ECliUsage("--gate takes A, B or A+B, not '" + *_Words.Gate + "'");
        }
        _Options.User.Gate = GateOfLetters(*_Words.Gate);
    }
    _Options.User.Recorder = _Words.Recorder;
    _Options.User.PhoneNumber = _Words.Phone;
    _Options.User.Name = _Words.Name;
    if (_Words.From) {
        _Options.From = Date("--from", *_Words.From);
    }
    if (_Words.To) {
        _Options.To = Date("--to", *_Words.To);
    }
    if (_Words.Days) {
        _Options.Days = Number("--days", *_Words.Days, 0);
    }
    if (_Options.To && _Options.Days) {
        throw ECliUsage("--to and --days cannot be given together");
    }
    // Texts of the form YYYY-MM-DD sort like the days they name: "2024-09-30" is less than
    // "2024-10-01". Equal dates are allowed and mean one day.
    if (_Options.From && _Options.To && *_Options.From > *_Options.To) {
        throw ECliUsage("--from " + *_Options.From + " is after --to " + *_Options.To);
    }
    CheckOutput(_Options);
}

std::string Joined(const std::vector<std::string>& _Words) {
    std::string text;
    for (const std::string& word : _Words) {
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

} // namespace

TCliOptions ParseCliOptions(const std::vector<std::string>& _Arguments) {
    const TCliWords words = ReadCommandLine(_Arguments);
    // Help comes before the judging, so a bad value elsewhere on the line does not keep it from
    // being shown.
    if (!words.Help.empty()) {
        TCliOptions options;
        options.Help = words.Help;
        return options;
    }
    TCliOptions options = JudgeGlobal(words);
    // Errors from JudgeCommand are thrown again with the command's words, so the message can point
    // to that command's help. Those from JudgeGlobal leave with an empty command and point to the
    // program's help.
    try {
        JudgeCommand(words, options);
    } catch (const ECliUsage& error) {
        throw ECliUsage(error.what(), Joined(words.Command));
    }
    return options;
}

// --days N makes the last day N days after the first, as the event page's "last N days" does: alone it
// ends today, with --from it begins on that day.
TEventRange CliEventRange(const TCliOptions& _Options, std::chrono::year_month_day _Today) {
    using namespace std::chrono;
    TEventRange range{_Options.From ? DayOf(*_Options.From) : _Today, _Today};
    // Without --days the range ends on --to or on its own first day: --from alone asks for a
    // single day, and no option at all for today.
    range.Last = _Options.To ? DayOf(*_Options.To) : range.First;
    if (_Options.Days && _Options.From) {
        // The sum is made in sys_days so that month ends and leap years come out right: 2024-02-28
        // plus 2 days is 2024-03-01.
        range.Last = year_month_day(sys_days(range.First) + days(*_Options.Days));
    } else if (_Options.Days) {
        // Both ends count as days of the range: --days 7 on 2024-03-05 begins on 2024-02-27 and
        // covers eight calendar days.
        range.First = year_month_day(sys_days(_Today) - days(*_Options.Days));
        range.Last = _Today;
    }
    // Adding or subtracting days can leave the years that Date checked for the texts, so the
    // finished range is judged again.
    if (!InEventYears(range.First) || !InEventYears(range.Last)) {
        throw ECliUsage("--days " + std::to_string(_Options.Days.value_or(0)) +
                        " reaches outside the years " + EventYears() + " that the module's events can have");
    }
    return range;
}
