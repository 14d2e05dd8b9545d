#include "cli/CliCommandLine.h"

#include "common/CommonMethods.h"

#include <CLI/CLI.hpp>
#include <algorithm>

namespace {

const std::string Program = "remoter-cli";
const std::string Hidden; // the group of options that are accepted but not listed

std::string Join(const std::vector<std::string>& _Words, const std::string& _Separator = " ") {
    std::string text;
    for (const std::string& word : _Words) {
        text += (text.empty() ? "" : _Separator) + word;
    }
    return text;
}

// The connection and output options go before or after the command; the program's help lists them.
void AddGlobalOptions(CLI::App& _App, TCliWords& _Words, bool _Listed) {
    const std::string connection = _Listed ? "Connection" : Hidden;
    const std::string output = _Listed ? "Output" : Hidden;
    // The last connection given wins, so each one sets it as it is read.
    _App.add_flag_callback(
            "--usb", [&] { _Words.Connection = ccUSB; }, "the module on USB (default)")
        ->group(connection)
        ->trigger_on_parse();
    _App.add_option_function<std::string>(
            "--usb-socket",
            [&](const std::string& _Path) {
                _Words.Connection = ccUSBSocket;
                _Words.SocketPath = _Path;
            },
            "a module on a report socket (a simulator)")
        ->type_name("PATH")
        ->group(connection)
        ->trigger_on_parse();
    _App.add_flag_callback(
            "--demo", [&] { _Words.Connection = ccDemo; }, "the built-in simulated module on the USB path")
        ->group(connection)
        ->trigger_on_parse();
    _App.add_option_function<std::string>(
            "--tcp",
            [&](const std::string& _Host) {
                _Words.Connection = ccTCP;
                _Words.Tcp = _Host;
            },
            "through the relay server (PORT default 2016; an IPv6 address as [ADDRESS]:PORT), with --sim")
        ->type_name("HOST[:PORT]")
        ->group(connection)
        ->trigger_on_parse();
    _App.add_option("--sim", _Words.SimIdentifier, "the module's SIM identifier, for --tcp")
        ->type_name("ID")
        ->group(connection);
    _App.add_option("--profile", _Words.Profile, "a relay connection remembered under NAME ('profile list')")
        ->type_name("NAME")
        ->group(connection);
    _App.add_option_function<std::string>(
            "--connect-timeout", [&](const std::string& _Text) { _Words.ConnectTimeout = _Text; },
            "give up connecting after S seconds (default 30)")
        ->type_name("S")
        ->group(connection);
    _App.add_option_function<std::string>(
            "--timeout", [&](const std::string& _Text) { _Words.Timeout = _Text; },
            "cancel an operation that makes no progress for S seconds (default 60)")
        ->type_name("S")
        ->group(connection);
    _App.add_option("--password-file", _Words.PasswordFile,
                    "the connection password (else REMOTER_PASSWORD, else a prompt)")
        ->type_name("FILE")
        ->group(connection);
    _App.add_option("--language", _Words.Language,
                    "the language of the module's messages (default English; 'about' lists them)")
        ->type_name("ID|NAME")
        ->group(connection);
    _App.add_flag("--json", _Words.Json, "machine-readable results and failures on standard output")
        ->group(output);
    _App.add_flag("--raw", _Words.Raw, "the module's own key=value forms and protocol text, for scripts")
        ->group(output);
    _App.add_flag("--show-secrets", _Words.ShowSecrets,
                  "passwords in clear in the readable and dry-run output (masked by default)")
        ->group(output);
    _App.add_flag("-q,--quiet", _Words.Quiet, "standard error only: no progress and no informational lines")
        ->group(output);
    _App.add_flag("-v,--verbose", _Words.Verbose, "the connection's steps on standard error")->group(output);
}

// A command's option is also taken before the command, by an unlisted copy on the program; the
// command read later says whether it goes with it.
template <typename TAdd>
void AddCommandOption(CLI::App& _Root, CLI::App& _Command, const std::string& _Name, TAdd _Add) {
    // _Add runs at once, here and for the program's copy, so a caller's lambda may hold its
    // parameters by reference. The callbacks it registers live longer and may hold only what
    // outlives the parser.
    _Add(_Command);
    // Several commands share a name such as --days, and CLI11 refuses to add a name twice, so the
    // first command's copy serves the others too. That works only while a name is bound to the
    // same field wherever it is used: --days writes Days for both events and backup. The copy sits
    // on the program, not on a command in between: `--force users set F` is read, while `users
    // --force set F` is refused by Check.
    if (_Root.get_option_no_throw(_Name) == nullptr) {
        _Add(_Root)->group(Hidden);
    }
}

// The command's flag and the program's copy both set _Value, so the field does not tell where the
// flag stood; Check learns that from the count of the program's option.
void Flag(CLI::App& _Root, CLI::App& _Command, const std::string& _Name, bool& _Value,
          const std::string& _Description) {
    AddCommandOption(_Root, _Command, _Name,
                     [&](CLI::App& _App) { return _App.add_flag(_Name, _Value, _Description); });
}

// The optional keeps an option that was not given apart from one given an empty text. Both copies
// write the same field, and triggering as they are read makes the later word count: `--days 3
// events --days 5` leaves "5".
void Value(CLI::App& _Root, CLI::App& _Command, const std::string& _Name, std::optional<std::string>& _Value,
           const std::string& _Type, const std::string& _Description) {
    AddCommandOption(_Root, _Command, _Name, [&](CLI::App& _App) {
        return _App
            .add_option_function<std::string>(
                _Name, [&_Value](const std::string& _Text) { _Value = _Text; }, _Description)
            ->type_name(_Type)
            ->trigger_on_parse();
    });
}

void Output(CLI::App& _Root, CLI::App& _Command, TCliWords& _Words, const std::string& _Description) {
    AddCommandOption(_Root, _Command, "-o", [&](CLI::App& _App) {
        return _App.add_option("-o", _Words.Output, _Description)->type_name("FILE");
    });
}

// The arguments collect in their order, each positional adding its words.
void Positional(CLI::App& _Command, const std::string& _Name, std::vector<std::string>& _Arguments,
                const std::string& _Description) {
    // A missing word makes the parser throw RequiredError, which ReadCommandLine words through
    // ArgumentCount. The empty type name keeps CLI11 from printing a type beside the argument in
    // the help.
    _Command
        .add_option_function<std::string>(
            _Name, [&_Arguments](const std::string& _Word) { _Arguments.push_back(_Word); }, _Description)
        ->type_name("")
        ->required();
}

// For the commands that write settings or users. Declaring both options in one place keeps each
// bound to one field, which the program's copy relies on.
void Writes(CLI::App& _Root, CLI::App& _Command, TCliWords& _Words) {
    Flag(_Root, _Command, "--dry-run", _Words.DryRun, "print what would be written and write nothing");
    Flag(_Root, _Command, "--no-backup", _Words.NoBackup, "write without saving the module's data first");
}

void Force(CLI::App& _Root, CLI::App& _Command, TCliWords& _Words, const std::string& _Description) {
    Flag(_Root, _Command, "--force", _Words.Force, _Description);
}

// Yes and no are separate flags, so that neither given stays distinct from an explicit no. Both
// together pass the parser and are refused when ParseCliOptions judges the words.
void UserChoices(CLI::App& _Root, CLI::App& _Command, TCliWords& _Words) {
    Flag(_Root, _Command, "--master", _Words.Master, "a master user");
    Flag(_Root, _Command, "--no-master", _Words.NoMaster, "not a master user");
    Flag(_Root, _Command, "--all-time", _Words.AllTime, "allowed at all times (0-24)");
    Flag(_Root, _Command, "--no-all-time", _Words.NoAllTime, "allowed in the access period only");
    Value(_Root, _Command, "--gate", _Words.Gate, "A|B|A+B", "the gates the user opens");
    Value(_Root, _Command, "--recorder", _Words.Recorder, "TEXT",
          "who recorded the user (default BR Remoter)");
}

CLI::App& Command(CLI::App& _Parent, const std::string& _Name, const std::string& _Description) {
    // The parent owns the new command, so the reference holds as long as the parser lives. The
    // command takes over its parent's option defaults, help flag and formatter at this moment, so
    // a setting made on the parent later does not reach it.
    CLI::App& command = *_Parent.add_subcommand(_Name, _Description);
    command.footer("The connection and output options (" + Program +
                   " --help) go before or after the command.");
    return command;
}

// Every command, its arguments and options.
void AddCommands(CLI::App& _Root, TCliWords& _Words) {
    std::vector<std::string>& arguments = _Words.Arguments;
    Command(_Root, "about", "version, folders, configuration file and languages");
    Command(_Root, "info", "module type, firmware generation, UID, user capacity, verdict");
    CLI::App& status = Command(_Root, "status", "inputs, outputs, signal, firmware, SIM, clock");
    Flag(_Root, status, "--watch", _Words.Watch,
         "keep showing the status as it changes, with the module's log lines, until Ctrl-C");
    Command(_Root, "list", "the modules on USB and whether you may open them (connects to none)");
    Command(_Root, "password", "change the connection password (REMOTER_NEW_PASSWORD or a prompt)");
    Command(_Root, "clock", "set the module's clock to now (UTC)");

    CLI::App& events = Command(_Root, "events", "the module's events of some days (default today)");
    Value(_Root, events, "--from", _Words.From, "YYYY-MM-DD", "the first day");
    Value(_Root, events, "--to", _Words.To, "YYYY-MM-DD", "the last day");
    Value(_Root, events, "--days", _Words.Days, "N",
          "the last N days up to today (0: today), or N days on from --from");
    Output(_Root, events, _Words, "save a .csv, .txt or .xlsx file (by the extension)");

    // settings, users and profile only group other commands; Check refuses them when no
    // sub-command follows.
    CLI::App& settings = Command(_Root, "settings", "the module's settings and access period");
    CLI::App& settingsGet = Command(settings, "get", "print the settings and the access period");
    Output(_Root, settingsGet, _Words, "save a .BRBS settings file");
    CLI::App& settingsSet =
        Command(settings, "set", "write a .BRBS file, or a .TVD file over the module's settings");
    Positional(settingsSet, "FILE", arguments, "the settings file");
    Writes(_Root, settingsSet, _Words);
    Force(_Root, settingsSet, _Words,
          "write a file even when some of its lines could not be read, or a .BRBS that lacks keys (they keep "
          "the module's values)");
    CLI::App& put = Command(settings, "put", "change these keys (SHEMA.BEGIN/SHEMA.END: the access period)");
    // One positional that takes one or more words, unlike those of Positional, which makes
    // ArgumentCount say "or more". The lambda's own _Words hides the outer one, so the words go in
    // through the captured arguments.
    put.add_option_function<std::vector<std::string>>(
           "KEY=VALUE",
           [&arguments](const std::vector<std::string>& _Words) {
               arguments.insert(arguments.end(), _Words.begin(), _Words.end());
           },
           "a setting and its new value")
        ->type_name("")
        ->required();
    Writes(_Root, put, _Words);

    CLI::App& users = Command(_Root, "users", "the module's users");
    CLI::App& usersGet = Command(users, "get", "print the users");
    Output(_Root, usersGet, _Words, "save a .BRBU or .CSV file (by the extension)");
    CLI::App& usersSet = Command(users, "set", "replace the module's users by a .BRBU, .CSV or .BPD file");
    Positional(usersSet, "FILE", arguments, "the users file");
    Flag(_Root, usersSet, "--allow-empty", _Words.AllowEmpty, "a file without users empties the user table");
    Writes(_Root, usersSet, _Words);
    Force(_Root, usersSet, _Words, "write a file even when some of its lines could not be read");
    CLI::App& add = Command(users, "add", "add a user");
    // Positionals are filled in the order they are added, so NAME has to be declared before PHONE
    // for Arguments to hold them in that order.
    Positional(add, "NAME", arguments, "the user's name");
    Positional(add, "PHONE", arguments, "the user's phone number");
    UserChoices(_Root, add, _Words);
    Writes(_Root, add, _Words);
    CLI::App& modify = Command(users, "modify", "change only what is given of a user");
    Positional(modify, "NAME", arguments, "the user's name");
    Value(_Root, modify, "--phone", _Words.Phone, "P", "a new phone number");
    // The new name goes into Name, apart from the positional NAME in Arguments that says which
    // user is meant.
    Value(_Root, modify, "--name", _Words.Name, "NEW", "a new name");
    UserChoices(_Root, modify, _Words);
    Writes(_Root, modify, _Words);
    CLI::App& remove = Command(users, "delete", "delete a user");
    Positional(remove, "NAME", arguments, "the user's name");
    Writes(_Root, remove, _Words);

    CLI::App& backup =
        Command(_Root, "backup", "save the settings, the users and the recent events into a folder");
    Positional(backup, "DIR", arguments, "the folder (created when missing)");
    Value(_Root, backup, "--days", _Words.Days, "N", "the events of the last N days (default 30)");
    CLI::App& restore =
        Command(_Root, "restore", "write the settings and the users of a backup folder to the module");
    Positional(restore, "DIR", arguments, "the folder that 'backup' wrote");
    Flag(_Root, restore, "--yes", _Words.Yes, "write without asking");
    Flag(_Root, restore, "--allow-empty", _Words.AllowEmpty, "a backup without users empties the user table");
    Writes(_Root, restore, _Words);
    Force(_Root, restore, _Words,
          "write files even when some of their lines could not be read, or a .BRBS that lacks keys");

    CLI::App& profile =
        Command(_Root, "profile", "the relay connections remembered by name (never a password)");
    // --tcp and --sim are not declared here: they are connection options, which Configure gives
    // this command as it does the others.
    CLI::App& profileAdd = Command(profile, "add", "remember --tcp HOST[:PORT] --sim ID under NAME");
    Positional(profileAdd, "NAME", arguments, "the profile's name");
    Command(profile, "list", "the remembered relay connections, most recent first");
    CLI::App& profileDelete = Command(profile, "delete", "forget a profile");
    Positional(profileDelete, "NAME", arguments, "the profile's name");

    // The words after help borrow Command until Check turns them into the help text; for other
    // commands Check fills the same field with the chosen path. The argument is not required, so
    // plain `help` gives the program's help.
    Command(_Root, "help", "this help, or a command's: help COMMAND [SUB-COMMAND]")
        .add_option("COMMAND", _Words.Command, "the command");
}

void Configure(CLI::App& _App, TCliWords& _Words) {
    // With extras allowed, a word without a place stays in remaining() instead of making the
    // parser throw, so that Check can say what is wrong with it.
    _App.allow_extras();
    // Zero is allowed so that Check words the missing command itself. The limit of one matters for
    // arguments that look like commands: in `help users` the program already has its command, so
    // `users` reaches help as an argument instead of starting a second one.
    _App.require_subcommand(0, 1);
    // With a filter, get_subcommands returns the declared commands; without one, those the parse
    // has chosen. The walk therefore needs AddCommands to have run before it, and reaches nested
    // commands by calling itself.
    for (CLI::App* command : _App.get_subcommands([](const CLI::App*) { return true; })) {
        AddGlobalOptions(*command, _Words, false);
        Configure(*command, _Words);
    }
}

// The parser's callbacks hold references into _Words, so that object must outlive the parser and
// stay in place until the parse has ended.
std::unique_ptr<CLI::App> MakeCommandLine(TCliWords& _Words) {
    auto root = std::make_unique<CLI::App>(
        "The Remoter's command line: reads and writes the settings, users and events of a gate-controller "
        "module.",
        Program);
    // An option copies these defaults when it is created, so they have to be set before
    // AddGlobalOptions and AddCommands run. A repeated option then keeps its last value instead of
    // failing: `--sim 1 --sim 2` leaves "2".
    root->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    root->set_help_flag("-h,--help", "print this help and exit");
    root->set_version_flag("--version", Program + " " + GetFileVersion(""), "print the version and exit");
    root->get_formatter()->label("SUBCOMMAND", "COMMAND");
    root->get_formatter()->label("SUBCOMMANDS", "COMMANDS");
    root->get_formatter()->label("Subcommands", "Commands");
    root->get_formatter()->label("Positionals", "Arguments");
    root->footer(
        "Exit codes: 0 done, 1 the operation failed, 2 usage, 3 no connection, 4 a bad file; 130 after "
        "Ctrl-C, 143 after SIGTERM.\nEach command's options: " +
        Program + " COMMAND --help.");
    AddGlobalOptions(*root, _Words, true);
    AddCommands(*root, _Words);
    Configure(*root, _Words);
    return root;
}

// The commands chosen, from the program's down to the last one.
std::vector<const CLI::App*> Chain(const CLI::App& _Root) {
    // Configure lets a level choose one command at most, so front() is the whole choice. `users
    // delete X` gives the program, users and delete; without a command the chain holds the program
    // alone and is never empty.
    std::vector<const CLI::App*> chain{&_Root};
    while (!chain.back()->get_subcommands().empty()) {
        chain.push_back(chain.back()->get_subcommands().front());
    }
    return chain;
}

// Entry 0 is the program, which is left out: the chain of `users add` gives "users add", and a
// chain of one gives an empty text.
std::string Path(const std::vector<const CLI::App*>& _Chain) {
    std::vector<std::string> names;
    for (std::size_t i = 1; i < _Chain.size(); ++i) {
        names.push_back(_Chain[i]->get_name());
    }
    return Join(names);
}

// App::help moves on to the sub-command that the parse chose; this describes exactly the command
// given, even one that was not chosen. The usage line then needs the path from the caller.
std::string Help(const CLI::App& _App, const std::string& _Path) {
    return _App.get_formatter()->make_help(&_App, _Path.empty() ? Program : Program + " " + _Path,
                                           CLI::AppFormatMode::Normal);
}

// CLI11 gives a listed option's name only.
std::string NameOf(const CLI::Option& _Option) {
    // -o is declared without a long name and takes the first branch; for an option with both kinds
    // the long name is used.
    return _Option.get_lnames().empty() ? "-" + _Option.get_snames().front()
                                        : "--" + _Option.get_lnames().front();
}

// The commands without sub-commands, by their paths.
void Leaves(const CLI::App& _App, const std::string& _Path,
            std::vector<std::pair<std::string, const CLI::App*>>& _Found) {
    const auto commands = _App.get_subcommands([](const CLI::App*) { return true; });
    // Only the ends of the tree count: users is passed over, while "users get" and its neighbours
    // are added in the order of their declaration. The program has an empty path and is not a
    // result.
    if (commands.empty() && !_Path.empty()) {
        _Found.emplace_back(_Path, &_App);
    }
    for (const CLI::App* command : commands) {
        Leaves(*command, _Path.empty() ? command->get_name() : _Path + " " + command->get_name(), _Found);
    }
}

// The commands that take the option _Name, listed.
std::string CommandsWith(const CLI::App& _Root, const std::string& _Name) {
    std::vector<std::pair<std::string, const CLI::App*>> leaves;
    Leaves(_Root, "", leaves);
    std::vector<std::string> paths;
    for (const auto& [path, command] : leaves) {
        const CLI::Option* option = command->get_option_no_throw(_Name);
        // Configure leaves unlisted copies of the connection and output options on the commands;
        // only an option that the command lists counts as its own.
        if (option != nullptr && !option->get_group().empty()) {
            paths.push_back(path);
        }
    }
    return Join(paths, ", ");
}

// For `info --days 3` the text is "--days does not go with 'info': it can only go with events,
// backup".
std::string NotHere(const CLI::App& _Root, const std::string& _Option, const std::string& _Path) {
    const std::string commands = CommandsWith(_Root, _Option);
    return _Option + " does not go with '" + (_Path.empty() ? Program : _Path) + "'" +
           (commands.empty() ? "" : ": it can only go with " + commands);
}

std::string ArgumentCount(const CLI::App& _Command, const std::string& _Path) {
    // Counts the declared arguments, not the words given: `users add NAME` without a phone gives
    // "'users add' takes 2 argument(s)", and `settings put` alone gives "'settings put' takes 1 or
    // more argument(s)".
    const auto positionals = _Command.get_options([](const CLI::Option* _O) { return _O->get_positional(); });
    const bool more = std::any_of(positionals.begin(), positionals.end(),
                                  [](const CLI::Option* _O) { return _O->get_expected_max() > 1; });
    return "'" + _Path + "' takes " + std::to_string(positionals.size()) + (more ? " or more" : "") +
           " argument(s)";
}

// A word that no command or option took.
std::string Stray(const CLI::App& _Root, const CLI::App& _At, const std::string& _Path,
                  const std::string& _Word) {
    // A lone "-" counts as an ordinary word. A value joined by '=' is cut off before the lookup,
    // so "--days=3" is searched as --days.
    if (_Word.size() > 1 && _Word.front() == '-') {
        const std::string name = _Word.substr(0, _Word.find('='));
        if (!CommandsWith(_Root, name).empty()) {
            return NotHere(_Root, name, _Path);
        }
        return "unknown option '" + name + "'";
    }
    // Where a sub-command could stand, the word is taken for a mistyped one: `users frob` is the
    // unknown command 'users frob'. Elsewhere it is one argument too many, and `info x` gives
    // "'info' takes 0 argument(s)".
    if (!_At.get_subcommands([](const CLI::App*) { return true; }).empty()) {
        return "unknown command '" + (_Path.empty() ? _Word : _Path + " " + _Word) + "'";
    }
    return ArgumentCount(_At, _Path);
}

// The command's help asked for by the help command.
std::string HelpCommand(const CLI::App& _Root, const std::vector<std::string>& _Path) {
    const CLI::App* command = &_Root;
    std::vector<std::string> path;
    for (const std::string& word : _Path) {
        path.push_back(word);
        const auto named = command->get_subcommands(
            [&word](const CLI::App* _Command) { return _Command->get_name() == word; });
        command = named.empty() ? nullptr : named.front();
        // The null test has to come before the next round uses command. The word help is refused
        // like an unknown name, so `help help` fails. The message holds the words up to the bad
        // one, as in 'users frob', and with no words at all the loop is skipped and the program's
        // help results.
        if (command == nullptr || word == "help") {
            throw ECliUsage("unknown command '" + Join(path) + "'");
        }
    }
    return Help(*command, Join(path));
}

// The order decides which message wins. Strays come first, from the program downwards, so a
// mistyped command is called unknown rather than missing. The help command returns before the test
// of the options, so `--days 3 help` is accepted.
void Check(const CLI::App& _Root, TCliWords& _Words) {
    const std::vector<const CLI::App*> chain = Chain(_Root);
    for (std::size_t i = 0; i < chain.size(); ++i) {
        // CLI11 keeps the "--" that ends the options among the words it leaves.
        std::vector<std::string> stray = chain[i]->remaining();
        stray.erase(std::remove(stray.begin(), stray.end(), "--"), stray.end());
        if (!stray.empty()) {
            // The path ends at the level that left the word, not at the last command chosen: in
            // `users --force set F` the message speaks of 'users'.
            const std::string path =
                Path({chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(i) + 1});
            throw ECliUsage(Stray(_Root, *chain[i], path, stray.front()), path);
        }
    }
    const std::string path = Path(chain);
    const CLI::App& command = *chain.back();
    if (chain.size() == 1) {
        throw ECliUsage("no command given");
    }
    if (path == "help") {
        _Words.Help = HelpCommand(_Root, _Words.Command);
        return;
    }
    if (!command.get_subcommands([](const CLI::App*) { return true; }).empty()) {
        throw ECliUsage("'" + path + "' needs a sub-command", path, Help(command, path));
    }
    // The program's unlisted options are the copies made by AddCommandOption. One used before the
    // command must exist on the command too: `--days 3 events` passes, `--days 3 info` is refused.
    // The connection and output options are listed on the program, so the test skips them.
    for (const CLI::Option* option : _Root.get_options()) {
        if (option->get_group().empty() && option->count() > 0 &&
            command.get_option_no_throw(NameOf(*option)) == nullptr) {
            throw ECliUsage(NotHere(_Root, NameOf(*option), path), path);
        }
    }
    _Words.Command.clear();
    for (std::size_t i = 1; i < chain.size(); ++i) {
        _Words.Command.push_back(chain[i]->get_name());
    }
}

// CLI11's own message, but a missing value said in the program's words. A value is missing only after
// the last word, an option; CLI11 leaves the names of unlisted options out.
std::string Message(const CLI::ParseError& _Error, const std::vector<std::string>& _Arguments) {
    const std::string what = _Error.what();
    // `events --days` becomes "--days needs a value"; a mismatch whose text ends otherwise keeps
    // CLI11's wording.
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&_Error) != nullptr && what.ends_with(" missing") &&
        !_Arguments.empty()) {
        return _Arguments.back() + " needs a value";
    }
    return what;
}

} // namespace

TCliWords ReadCommandLine(const std::vector<std::string>& _Arguments) {
    TCliWords words;
    const std::unique_ptr<CLI::App> root = MakeCommandLine(words);
    // CLI11's parse of a vector takes the words from its back, so the first word has to stand
    // last.
    std::vector<std::string> reversed(_Arguments.rbegin(), _Arguments.rend());
    try {
        root->parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // help() moves on to the chosen command, so `users add --help` prints the help of that
        // command. CLI11 raises this before it looks for missing arguments, so NAME and PHONE need
        // not be there.
        words.Help = root->help();
        return words;
    } catch (const CLI::CallForVersion& version) {
        words.Help = std::string(version.what()) + "\n";
        return words;
    } catch (const CLI::RequiredError&) {
        // RequiredError is a ParseError, like the two caught above, so the general handler has to
        // stand last. The commands chosen so far stay recorded after the throw, and Chain still
        // finds the one whose argument is missing.
        const auto chain = Chain(*root);
        throw ECliUsage(ArgumentCount(*chain.back(), Path(chain)), Path(chain));
    } catch (const CLI::ParseError& error) {
        throw ECliUsage(Message(error, _Arguments), Path(Chain(*root)));
    }
    Check(*root, words);
    return words;
}
