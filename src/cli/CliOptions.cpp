#include "cli/CliOptions.h"

#include <algorithm>
#include <charconv>

namespace {

const std::vector<std::vector<std::string>> Commands = {{"about"},           {"info"},         {"status"},
                                                        {"settings", "get"}, {"users", "get"}, {"events"}};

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
    return _Text.size() == 10 && _Text[4] == '-' && _Text[7] == '-' &&
           std::all_of(_Text.begin(), _Text.end(),
                       [](char _C) { return _C == '-' || (_C >= '0' && _C <= '9'); });
}

std::string Date(const std::string& _Option, const std::string& _Text) {
    if (!IsDate(_Text)) {
        throw ECliUsage(_Option + " needs a date as YYYY-MM-DD, not '" + _Text + "'");
    }
    return _Text;
}

void CheckCommand(const TCliOptions& _Options) {
    if (std::find(Commands.begin(), Commands.end(), _Options.Command) == Commands.end()) {
        throw ECliUsage(_Options.Command.empty() ? "no command given"
                                                 : "unknown command '" + _Options.Command.front() + "'");
    }
    if (_Options.Connection == ccTCP && _Options.SimIdentifier.empty()) {
        throw ECliUsage("--tcp needs --sim ID, the module's SIM identifier");
    }
    if (_Options.To && _Options.Days) {
        throw ECliUsage("--to and --days cannot be given together");
    }
}

} // namespace

TCliOptions ParseCliOptions(const std::vector<std::string>& _Arguments) {
    TCliOptions options;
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
            options.Days = Number(argument, value(), 1);
        } else if (argument.starts_with("-")) {
            throw ECliUsage("unknown option '" + argument + "'");
        } else {
            options.Command.push_back(argument);
        }
    }
    CheckCommand(options);
    return options;
}

std::string CliUsage() {
    return "Usage: remoter-cli [connection] [--json] [--quiet] COMMAND ...\n"
           "connection (one of):\n"
           "  --usb                 the module on USB (default)\n"
           "  --usb-socket PATH     a module on a report socket (a simulator)\n"
           "  --demo                the built-in simulated module on the USB path\n"
           "  --tcp HOST[:PORT]     through the relay server (PORT default 2016), with --sim ID\n"
           "  --connect-timeout S   give up connecting after S seconds (default 30)\n"
           "  --password-file FILE  the connection password (else REMOTER_PASSWORD, else a prompt)\n"
           "commands:\n"
           "  about                 version, folders, configuration file and languages\n"
           "  info                  module type, firmware generation, UID, user capacity, verdict\n"
           "  status                inputs, outputs, signal, firmware, SIM, clock\n"
           "  settings get [-o FILE.BRBS]   the settings and the access period\n"
           "  users get [-o FILE]   the users; -o saves .BRBU or .CSV by the extension\n"
           "  events [--from YYYY-MM-DD] [--to YYYY-MM-DD | --days N] [-o FILE.csv|.txt|.xlsx]\n";
}
