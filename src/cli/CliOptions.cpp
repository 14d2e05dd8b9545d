#include "cli/CliOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <map>

namespace {

struct TCommandShape {
    std::vector<std::string> Words;
    std::size_t Arguments;      // how many words follow
    bool MoreArguments = false; // or at least that many
};

const std::vector<TCommandShape> Commands = {{{"about"}, 0},           {{"info"}, 0},
                                             {{"status"}, 0},          {{"settings", "get"}, 0},
                                             {{"settings", "set"}, 1}, {{"settings", "put"}, 1, true},
                                             {{"users", "get"}, 0},    {{"users", "set"}, 1},
                                             {{"users", "add"}, 2},    {{"users", "modify"}, 1},
                                             {{"users", "delete"}, 1}, {{"events"}, 0},
                                             {{"password"}, 0},        {{"clock"}, 0}};

int Number(const std::string& _Option, const std::string& _Text, int _Lowest) {
    int value = 0;
    const auto [end, error] = std::from_chars(_Text.data(), _Text.data() + _Text.size(), value);
    if (_Text.empty() || error != std::errc() || end != _Text.data() + _Text.size() || value < _Lowest) {
        throw ECliUsage(_Option + " needs a whole number of at least " + std::to_string(_Lowest) + ", not '" +
                        _Text + "'");
    }
    return value;
}

void SetHost(TCliOptions& _Options, const std::string& _Text) {
    _Options.Connection = ccTCP;
    const auto colon = _Text.rfind(':');
    _Options.Host = _Text.substr(0, colon);
    if (colon != std::string::npos) {
        _Options.Port = static_cast<unsigned>(Number("--tcp", _Text.substr(colon + 1), 1));
    }
    if (_Options.Host.empty() || _Options.Port > 65535) {
        throw ECliUsage("--tcp needs HOST or HOST:PORT, not '" + _Text + "'");
    }
}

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
void SetFlag(std::optional<bool>& _Flag, const std::string& _Option) {
    const bool value = !_Option.starts_with("--no-");
    if (_Flag && *_Flag != value) {
        throw ECliUsage("--" + _Option.substr(value ? 2 : 5) + " and --no-" + _Option.substr(value ? 2 : 5) +
                        " cannot be given together");
    }
    _Flag = value;
}

std::string Lowercase(std::string _Text) {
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
        if (Lowercase(candidate) == extension) {
            return;
        }
        list += (list.empty() ? "" : ", ") + candidate;
    }
    throw ECliUsage("-o " + _Options.Output + ": '" + command + "' saves " + list +
                    " files; the extension says which");
}

// Splits the plain words into the command and its arguments.
void SplitCommand(TCliOptions& _Options, const std::vector<std::string>& _Words) {
    for (const TCommandShape& shape : Commands) {
        if (_Words.size() < shape.Words.size() ||
            !std::equal(shape.Words.begin(), shape.Words.end(), _Words.begin())) {
            continue;
        }
        _Options.Command = shape.Words;
        _Options.Arguments.assign(_Words.begin() + static_cast<std::ptrdiff_t>(shape.Words.size()),
                                  _Words.end());
        const std::size_t count = _Options.Arguments.size();
        if (count < shape.Arguments || (!shape.MoreArguments && count > shape.Arguments)) {
            throw ECliUsage("'" + shape.Words.front() + (shape.Words.size() > 1 ? " " + shape.Words[1] : "") +
                            "' takes " + std::to_string(shape.Arguments) +
                            (shape.MoreArguments ? " or more" : "") + " argument(s)");
        }
        return;
    }
    throw ECliUsage(_Words.empty() ? "no command given" : "unknown command '" + _Words.front() + "'");
}

void CheckCommand(const TCliOptions& _Options) {
    if (_Options.Connection == ccTCP && _Options.SimIdentifier.empty()) {
        throw ECliUsage("--tcp needs --sim ID, the module's SIM identifier");
    }
    if (_Options.To && _Options.Days) {
        throw ECliUsage("--to and --days cannot be given together");
    }
    const bool modify = _Options.Command == std::vector<std::string>{"users", "modify"};
    if (!modify && (_Options.User.Name || _Options.User.PhoneNumber)) {
        throw ECliUsage("--name and --phone go with users modify");
    }
    if (_Options.From && _Options.To && *_Options.From > *_Options.To) {
        throw ECliUsage("--from " + *_Options.From + " is after --to " + *_Options.To);
    }
    CheckOutput(_Options);
}

} // namespace

TCliOptions ParseCliOptions(const std::vector<std::string>& _Arguments) {
    TCliOptions options;
    std::vector<std::string> words;
    for (std::size_t i = 0; i < _Arguments.size(); ++i) {
        const std::string& argument = _Arguments[i];
        const auto value = [&]() -> const std::string& {
            if (i + 1 == _Arguments.size()) {
                throw ECliUsage(argument + " needs a value");
            }
            return _Arguments[++i];
        };
        if (argument == "--usb") {
            options.Connection = ccUSB;
        } else if (argument == "--usb-socket") {
            options.Connection = ccUSBSocket;
            options.SocketPath = value();
        } else if (argument == "--demo") {
            options.Connection = ccDemo;
        } else if (argument == "--tcp") {
            SetHost(options, value());
        } else if (argument == "--sim") {
            options.SimIdentifier = value();
        } else if (argument == "--connect-timeout") {
            options.ConnectTimeoutSeconds = Number(argument, value(), 1);
        } else if (argument == "--timeout") {
            options.TimeoutSeconds = Number(argument, value(), 1);
        } else if (argument == "--no-backup") {
            options.NoBackup = true;
        } else if (argument == "--language") {
            options.Language = value();
        } else if (argument == "--json") {
            options.Json = true;
        } else if (argument == "--quiet") {
            options.Quiet = true;
        } else if (argument == "--password-file") {
            options.PasswordFile = value();
        } else if (argument == "-o") {
            options.Output = value();
        } else if (argument == "--from") {
            options.From = Date(argument, value());
        } else if (argument == "--to") {
            options.To = Date(argument, value());
        } else if (argument == "--days") {
            options.Days = Number(argument, value(), 0);
        } else if (argument == "--dry-run") {
            options.DryRun = true;
        } else if (argument == "--force") {
            options.Force = true;
        } else if (argument == "--allow-empty") {
            options.AllowEmpty = true;
        } else if (argument == "--master" || argument == "--no-master") {
            SetFlag(options.User.Master, argument);
        } else if (argument == "--all-time" || argument == "--no-all-time") {
            SetFlag(options.User.AllTime, argument);
        } else if (argument == "--gate") {
            options.User.Gate = value();
            if (*options.User.Gate != "A" && *options.User.Gate != "B" && *options.User.Gate != "A+B") {
                throw ECliUsage("--gate takes A, B or A+B, not '" + *options.User.Gate + "'");
            }
        } else if (argument == "--recorder") {
            options.User.Recorder = value();
        } else if (argument == "--phone") {
            options.User.PhoneNumber = value();
        } else if (argument == "--name") {
            options.User.Name = value();
        } else if (argument.starts_with("-") && argument.size() > 1) {
            throw ECliUsage("unknown option '" + argument + "'");
        } else {
            words.push_back(argument);
        }
    }
    SplitCommand(options, words);
    CheckCommand(options);
    return options;
}

// --days N makes the last day N days after the first, as the event page's "last N days" does: alone it
// ends today, with --from it begins on that day.
TEventRange CliEventRange(const TCliOptions& _Options, std::chrono::year_month_day _Today) {
    using namespace std::chrono;
    TEventRange range{_Options.From ? DayOf(*_Options.From) : _Today, _Today};
    range.Last = _Options.To ? DayOf(*_Options.To) : range.First;
    if (_Options.Days && _Options.From) {
        range.Last = year_month_day(sys_days(range.First) + days(*_Options.Days));
    } else if (_Options.Days) {
        range.First = year_month_day(sys_days(_Today) - days(*_Options.Days));
        range.Last = _Today;
    }
    if (!InEventYears(range.First) || !InEventYears(range.Last)) {
        throw ECliUsage("--days " + std::to_string(_Options.Days.value_or(0)) +
                        " reaches outside the years " + EventYears() + " that the module's events can have");
    }
    return range;
}

std::string CliUsage() {
    return "Usage: remoter-cli [connection] [--json] [--quiet] COMMAND ...\n"
           "connection (one of):\n"
           "  --usb                 the module on USB (default)\n"
           "  --usb-socket PATH     a module on a report socket (a simulator)\n"
           "  --demo                the built-in simulated module on the USB path\n"
           "  --tcp HOST[:PORT]     through the relay server (PORT default 2016), with --sim ID\n"
           "  --connect-timeout S   give up connecting after S seconds (default 30)\n"
           "  --timeout S           cancel an operation that makes no progress for S seconds (default 60)\n"
           "  --password-file FILE  the connection password (else REMOTER_PASSWORD, else a prompt)\n"
           "  --language ID|NAME    the language of the module's messages (default English)\n"
           "commands:\n"
           "  about                 version, folders, configuration file and languages\n"
           "  info                  module type, firmware generation, UID, user capacity, verdict\n"
           "  status                inputs, outputs, signal, firmware, SIM, clock\n"
           "  settings get [-o FILE.BRBS]   the settings and the access period\n"
           "  users get [-o FILE]   the users; -o saves .BRBU or .CSV by the extension\n"
           "  events [--from YYYY-MM-DD] [--to YYYY-MM-DD | --days N] [-o FILE.csv|.txt|.xlsx]\n"
           "                        --days N: the last N days up to today (0: today), or from --from on\n"
           "  settings set FILE              write a .BRBS file, or a .TVD file over the module's settings\n"
           "  settings put KEY=VALUE ...     change these keys (SHEMA.BEGIN/SHEMA.END: the period)\n"
           "  users set FILE [--allow-empty] replace the module's users by a .BRBU, .CSV or .BPD file (a "
           "file\n"
           "                                 without users only with --allow-empty)\n"
           "  users add NAME PHONE [--master] [--all-time] [--gate A|B|A+B] [--recorder TEXT]\n"
           "  users modify NAME [--phone P] [--name NEW] [--master | --no-master] [--all-time | "
           "--no-all-time]\n"
           "                    [--gate A|B|A+B] [--recorder TEXT]   change only what is given\n"
           "  users delete NAME\n"
           "  password                       change the connection password (REMOTER_NEW_PASSWORD or a "
           "prompt)\n"
           "  clock                          set the module's clock to now\n"
           "  --dry-run (set, put, add, modify, delete): print what would be written and write nothing\n"
           "  --force (set): write a file even when some of its lines could not be read, or a .BRBS that\n"
           "                 lacks keys (they keep the module's values)\n"
           "  --no-backup (set, put, add, modify, delete): write without saving the module's data first\n";
}
