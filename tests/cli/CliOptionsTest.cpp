/*
 * Checks how a command line becomes a TCliOptions, and how the event options become a range of
 * days. One table lists command lines with the options they must give, another lists command lines
 * that must raise ECliUsage with a part of its text. Further tests cover the help, the command a
 * usage error points to, and CliEventRange, which takes the parsed options and a given day as
 * today. Dates stay text in the options and turn into calendar days in that last step.
 */
#include "cli/CliOptions.h"

#include <chrono>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Every field, so that a case also catches an option that changes more than it should.
auto Fields(const TCliOptions& _Options) {
    // std::tie holds references, so the options must live until the comparison is done; a
    // temporary inside EXPECT_EQ does. A new option has to be added here by hand, or a change to
    // it goes unseen. Help is compared in a test of its own.
    return std::tie(_Options.Connection, _Options.SocketPath, _Options.Host, _Options.Port,
                    _Options.SimIdentifier, _Options.ConnectTimeoutSeconds, _Options.Language, _Options.Json,
                    _Options.Quiet, _Options.PasswordFile, _Options.Output, _Options.DryRun, _Options.Force,
                    _Options.Command, _Options.Arguments, _Options.User, _Options.AllowEmpty, _Options.From,
                    _Options.To, _Options.Days, _Options.TimeoutSeconds, _Options.NoBackup);
}

// Expected is a function and not a finished object, so a case spells out just its differences from
// the defaults.
struct TGoodCase {
    const char* Name;
    std::vector<std::string> Arguments;
    // Turns the options of an empty command line into the expected ones.
    std::function<void(TCliOptions&)> Expected;
};

class CliOptionsAccepted : public testing::TestWithParam<TGoodCase> {};

TEST_P(CliOptionsAccepted, GiveTheseOptions) {
    // Starts from the defaults of TCliOptions; whatever a case does not set is thereby checked to
    // have kept its default.
    TCliOptions expected;
    GetParam().Expected(expected);
    EXPECT_EQ(Fields(ParseCliOptions(GetParam().Arguments)), Fields(expected));
}

// The name given by the last lambda becomes part of the test's name, so it has to be unique and
// without spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    CliOptions, CliOptionsAccepted,
    testing::Values(TGoodCase{"UsbByDefault", {"info"}, [](TCliOptions& _O) { _O.Command = {"info"}; }},
                    TGoodCase{"OptionsBeforeAndAfterTheCommand",
                              {"--json", "status", "--quiet"},
                              [](TCliOptions& _O) {
                                  // One option stands before the command and one after it; both
                                  // count.
                                  _O.Json = _O.Quiet = true;
                                  _O.Command = {"status"};
                              }},
                    TGoodCase{"ReportSocket",
                              {"--usb-socket", "/run/module.sock", "about"},
                              [](TCliOptions& _O) {
                                  // A single option sets two fields, the kind of connection and
                                  // the path it goes to.
                                  _O.Connection = ccUSBSocket;
                                  _O.SocketPath = "/run/module.sock";
                                  _O.Command = {"about"};
                              }},
                    TGoodCase{"OperationTimeoutAndNoBackup",
                              {"users", "set", "u.BRBU", "--timeout", "2", "--no-backup"},
                              [](TCliOptions& _O) {
                                  // The command is kept as its separate words. What follows the
                                  // sub-command, here the file name, is an argument, even with
                                  // options still to come.
                                  _O.Command = {"users", "set"};
                                  _O.Arguments = {"u.BRBU"};
                                  // --timeout and --connect-timeout fill different fields;
                                  // ConnectTimeoutSeconds must keep its default here.
                                  _O.TimeoutSeconds = 2;
                                  _O.NoBackup = true;
                              }},
                    TGoodCase{"LastConnectionWins",
                              {"--demo", "--usb", "clock"},
                              [](TCliOptions& _O) { _O.Command = {"clock"}; }},
                    TGoodCase{"Demo",
                              {"--demo", "password", "--password-file", "pw.txt"},
                              [](TCliOptions& _O) {
                                  _O.Connection = ccDemo;
                                  _O.PasswordFile = "pw.txt";
                                  _O.Command = {"password"};
                              }},
                    TGoodCase{"RelayWithItsPort",
                              {"--tcp", "relay.example:4000", "--sim", "8936300012345", "info"},
                              [](TCliOptions& _O) {
                                  // The text after --tcp is split at its colon into host and port.
                                  _O.Connection = ccTCP;
                                  _O.Host = "relay.example";
                                  _O.Port = 4000;
                                  _O.SimIdentifier = "8936300012345";
                                  _O.Command = {"info"};
                              }},
                    TGoodCase{"RelayOnTheDefaultPort",
                              {"--sim", "7", "--tcp", "10.0.0.2", "status"},
                              [](TCliOptions& _O) {
                                  // No port is given, so Port keeps its default. --sim comes
                                  // before --tcp here, so the check that the two go together
                                  // cannot depend on their order.
                                  _O.Connection = ccTCP;
                                  _O.Host = "10.0.0.2";
                                  _O.SimIdentifier = "7";
                                  _O.Command = {"status"};
                              }},
                    TGoodCase{"RelayOnAnIPv6Address",
                              {"--tcp", "::1", "--sim", "7", "info"},
                              [](TCliOptions& _O) {
                                  _O.Connection = ccTCP;
                                  // More than one colon without brackets means a bare IPv6
                                  // address: nothing is split off as a port, although the text
                                  // ends in ":1".
                                  _O.Host = "::1";
                                  _O.SimIdentifier = "7";
                                  _O.Command = {"info"};
                              }},
                    TGoodCase{"RelayOnAnIPv6AddressWithItsPort",
                              {"--tcp=[::1]:4000", "--sim=7", "info"},
                              [](TCliOptions& _O) {
                                  _O.Connection = ccTCP;
                                  // The brackets mark where the address ends and are dropped from
                                  // the host. The same case covers values joined to their option
                                  // by an equals sign.
                                  _O.Host = "::1";
                                  _O.Port = 4000;
                                  _O.SimIdentifier = "7";
                                  _O.Command = {"info"};
                              }},
                    TGoodCase{"ValuesAfterAnEqualsSign",
                              {"users", "modify", "Anna", "--phone=+3612", "--name=Anna=K", "--gate=A+B"},
                              [](TCliOptions& _O) {
                                  _O.Command = {"users", "modify"};
                                  _O.Arguments = {"Anna"};
                                  _O.User.PhoneNumber = "+3612";
                                  // Only the first equals sign separates option and value, so the
                                  // second one stays in the name.
                                  _O.User.Name = "Anna=K";
                                  _O.User.Gate = gAB;
                              }},
                    TGoodCase{"ArgumentsThatLookLikeOptionsAfterTheEnd",
                              {"users", "add", "--master", "--", "--dry-run", "-5"},
                              [](TCliOptions& _O) {
                                  _O.Command = {"users", "add"};
                                  // After "--" nothing is an option any more: --dry-run becomes
                                  // the first argument and DryRun stays off. The two words also
                                  // make up the two arguments that users add needs.
                                  _O.Arguments = {"--dry-run", "-5"};
                                  _O.User.Master = true;
                              }},
                    TGoodCase{"ACommandsOptionsBeforeIt",
                              {"--no-backup", "--master", "users", "add", "A", "1"},
                              [](TCliOptions& _O) {
                                  _O.Command = {"users", "add"};
                                  _O.Arguments = {"A", "1"};
                                  // Options bound to certain commands may come before the command,
                                  // so whether they fit can be judged only once the command is
                                  // known.
                                  _O.NoBackup = true;
                                  _O.User.Master = true;
                              }},
                    TGoodCase{"AnOutputBeforeTheCommand",
                              {"-o", "u.CSV", "users", "get"},
                              [](TCliOptions& _O) {
                                  _O.Command = {"users", "get"};
                                  // The path is kept as typed, capital letters included; only its
                                  // extension is compared with the kinds the command can save.
                                  _O.Output = "u.CSV";
                              }},
                    TGoodCase{"TimeoutAndLanguage",
                              {"--connect-timeout", "007", "--language", "Hungarian", "info"},
                              [](TCliOptions& _O) {
                                  // Leading zeros do not make the number octal or invalid: "007"
                                  // is 7.
                                  _O.ConnectTimeoutSeconds = 7;
                                  _O.Language = "Hungarian";
                                  _O.Command = {"info"};
                              }},
                    TGoodCase{"SettingsGetToAFile",
                              {"settings", "get", "-o", "module.BRBS"},
                              [](TCliOptions& _O) {
                                  _O.Command = {"settings", "get"};
                                  _O.Output = "module.BRBS";
                              }},
                    TGoodCase{"SettingsSetForced",
                              {"settings", "set", "old.TVD", "--force"},
                              [](TCliOptions& _O) {
                                  _O.Command = {"settings", "set"};
                                  // The extension rule seen with -o is for files to be saved; this
                                  // name to be read is taken as it stands.
                                  _O.Arguments = {"old.TVD"};
                                  _O.Force = true;
                              }},
                    TGoodCase{
                        "SettingsPutSeveralKeys",
                        {"--dry-run", "settings", "put", "SHEMA.BEGIN=06", "SHEMA.END=22", "GATE:CMOD.MOD=3"},
                        [](TCliOptions& _O) {
                            _O.DryRun = true;
                            _O.Command = {"settings", "put"};
                            // Arguments of the form KEY=VALUE stay whole here; the parser does not
                            // split them. This command takes one or more of them, where others
                            // take a fixed number.
                            _O.Arguments = {"SHEMA.BEGIN=06", "SHEMA.END=22", "GATE:CMOD.MOD=3"};
                        }},
                    TGoodCase{"UsersSetFromStandardInput",
                              {"users", "set", "-"},
                              [](TCliOptions& _O) {
                                  _O.Command = {"users", "set"};
                                  // A lone dash is an argument, although other words that begin
                                  // with a dash are read as options.
                                  _O.Arguments = {"-"};
                              }},
                    TGoodCase{"UsersAddWithEveryChoice",
                              {"users", "add", "Kovács Ödön", "+36301234567", "--master", "--all-time",
                               "--gate", "B", "--recorder", "Béla"},
                              [](TCliOptions& _O) {
                                  _O.Command = {"users", "add"};
                                  _O.Arguments = {"Kovács Ödön", "+36301234567"};
                                  // Both switches are set to true as given values, next to the two
                                  // arguments users add requires.
                                  _O.User.Master = _O.User.AllTime = true;
                                  _O.User.Gate = gB;
                                  _O.User.Recorder = "Béla";
                              }},
                    TGoodCase{"UsersModifyGivesOnlyWhatIsNamed",
                              {"users", "modify", "Anna", "--no-master", "--phone", "+3612", "--name",
                               "Anna K", "--no-all-time"},
                              [](TCliOptions& _O) {
                                  _O.Command = {"users", "modify"};
                                  _O.Arguments = {"Anna"};
                                  // The "no" forms give the value false, which is more than
                                  // leaving the option out: users modify has to tell "take it
                                  // away" from "leave it". Gate and recorder are not named and
                                  // keep their defaults.
                                  _O.User.Master = _O.User.AllTime = false;
                                  _O.User.PhoneNumber = "+3612";
                                  _O.User.Name = "Anna K";
                              }},
                    TGoodCase{"UsersSetAllowingAnEmptyFile",
                              {"users", "set", "none.CSV", "--allow-empty"},
                              [](TCliOptions& _O) {
                                  _O.Command = {"users", "set"};
                                  _O.Arguments = {"none.CSV"};
                                  // This switch goes with users set and is refused with other
                                  // commands, as the table of refusals shows.
                                  _O.AllowEmpty = true;
                              }},
                    // Words after the command are its arguments even when they spell a command.
                    TGoodCase{"UserNamedLikeACommand",
                              {"users", "delete", "info"},
                              [](TCliOptions& _O) {
                                  _O.Command = {"users", "delete"};
                                  // Once the command is complete, "info" is no longer looked up as
                                  // a command, so a user of that name can be deleted.
                                  _O.Arguments = {"info"};
                              }},
                    TGoodCase{"EventsBetweenTwoDays",
                              {"events", "--from", "2024-01-31", "--to", "2024-02-02", "-o", "events.xlsx"},
                              [](TCliOptions& _O) {
                                  _O.Command = {"events"};
                                  // Dates are checked while parsing but stored as the text typed.
                                  // --from and --to may be given together as long as the first is
                                  // not the later one.
                                  _O.From = "2024-01-31";
                                  _O.To = "2024-02-02";
                                  _O.Output = "events.xlsx";
                              }},
                    TGoodCase{"EventsOfToday",
                              {"events", "--days", "0", "-o", "today.TXT"},
                              [](TCliOptions& _O) {
                                  _O.Command = {"events"};
                                  // Zero is a valid number of days, while both timeouts start at
                                  // 1.
                                  _O.Days = 0;
                                  _O.Output = "today.TXT";
                              }},
                    TGoodCase{"UsersAsCsvInSmallLetters",
                              {"users", "get", "-o", "users.csv"},
                              [](TCliOptions& _O) {
                                  _O.Command = {"users", "get"};
                                  // Together with "u.CSV" above this shows that letter case in the
                                  // extension does not matter, although the error text lists .CSV
                                  // in capitals.
                                  _O.Output = "users.csv";
                              }},
                    TGoodCase{"EventsForDaysFromADay",
                              {"events", "--from", "2024-01-01", "--days", "3"},
                              [](TCliOptions& _O) {
                                  _O.Command = {"events"};
                                  _O.From = "2024-01-01";
                                  // --days may join --from, in which case it counts forward; with
                                  // --to it is refused.
                                  _O.Days = 3;
                              }}),
    [](const auto& _Info) { return std::string(_Info.param.Name); });

// Message is a fragment, so a case can fix the telling part of a text without repeating all of it.
struct TBadCase {
    const char* Name;
    std::vector<std::string> Arguments;
    const char* Message; // a part of the error's text
};

class CliOptionsRefused : public testing::TestWithParam<TBadCase> {};

TEST_P(CliOptionsRefused, RaiseAUsageErrorThatSaysWhy) {
    try {
        ParseCliOptions(GetParam().Arguments);
        // Reached when nothing was thrown. An exception of another type is not caught here, and
        // GoogleTest reports it as a failure of its own.
        FAIL() << "accepted";
    } catch (const ECliUsage& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr(GetParam().Message));
    }
}

// Numbers are tried just outside their range: port 65536 is one past the largest 16-bit value,
// port 0 and a timeout of 0 are refused, and 99999999999 is rejected instead of wrapping round in
// an int. Dates must have the exact form YYYY-MM-DD, then exist in the calendar, then lie in the
// years 2000 to 2099; 2024-02-30 passes the first test and fails the second. Contradicting
// switches are refused in either order, unlike connections, where the last one wins.
INSTANTIATE_TEST_SUITE_P(
    CliOptions, CliOptionsRefused,
    testing::Values(
        TBadCase{"Nothing", {}, "no command given"},
        TBadCase{"OnlyOptions", {"--json", "--demo"}, "no command given"},
        TBadCase{"UnknownCommand", {"teleport"}, "unknown command 'teleport'"},
        TBadCase{"UnknownSubcommand", {"settings", "teleport"}, "unknown command 'settings"},
        TBadCase{"CommandWithoutItsSubcommand", {"users"}, "'users' needs a sub-command"},
        TBadCase{"UnknownOption", {"info", "--loud"}, "unknown option '--loud'"},
        TBadCase{"ValueMissingAtTheEnd", {"info", "--usb-socket"}, "--usb-socket needs a value"},
        TBadCase{"ArgumentToACommandWithout", {"info", "extra"}, "'info' takes 0 argument(s)"},
        TBadCase{"SecondFileForSettingsSet",
                 {"settings", "set", "a.BRBS", "b.BRBS"},
                 "'settings set' takes 1 argument(s)"},
        TBadCase{"UserWithoutPhone", {"users", "add", "Anna"}, "'users add' takes 2 argument(s)"},
        TBadCase{"PutWithoutAKey", {"settings", "put"}, "'settings put' takes 1 or more argument(s)"},
        TBadCase{"TimeoutZero",
                 {"--connect-timeout", "0", "info"},
                 "--connect-timeout needs a whole number of at least 1, not '0'"},
        TBadCase{"OperationTimeoutZero",
                 {"--timeout", "0", "info"},
                 "--timeout needs a whole number of at least 1, not '0'"},
        TBadCase{"TimeoutNegative", {"--connect-timeout", "-3", "info"}, "not '-3'"},
        TBadCase{"TimeoutWithUnit", {"--connect-timeout", "5s", "info"}, "not '5s'"},
        TBadCase{"TimeoutBeyondAnInt", {"--connect-timeout", "99999999999", "info"}, "not '99999999999'"},
        TBadCase{"DaysNegative",
                 {"events", "--days", "-1"},
                 "--days needs a whole number of at least 0, not '-1'"},
        TBadCase{"FromAfterTo",
                 {"events", "--from", "2024-03-05", "--to", "2024-03-01"},
                 "--from 2024-03-05 is after --to 2024-03-01"},
        TBadCase{"YearBeforeTheModulesYears",
                 {"events", "--from", "1999-12-31"},
                 "outside the years 2000 to 2099"},
        TBadCase{
            "YearAfterTheModulesYears", {"events", "--to", "2100-01-01"}, "outside the years 2000 to 2099"},
        TBadCase{"NotACalendarDate", {"events", "--from", "2024-02-30"}, "2024-02-30 is not a calendar date"},
        TBadCase{"SettingsToAUsersFile",
                 {"settings", "get", "-o", "a.BRBU"},
                 "-o a.BRBU: 'settings get' saves .BRBS files"},
        TBadCase{
            "UsersToAnUnknownKind", {"users", "get", "-o", "a.xlsx"}, "'users get' saves .BRBU, .CSV files"},
        TBadCase{"UsersWithoutAnExtension", {"users", "get", "-o", "users"}, "'users get' saves .BRBU, .CSV"},
        TBadCase{
            "EventsToASettingsFile", {"events", "-o", "log.BRBS"}, "'events' saves .csv, .txt, .xlsx files"},
        TBadCase{"RelayWithoutSim", {"--tcp", "relay.example", "info"}, "--tcp needs --sim ID"},
        TBadCase{"RelayWithoutHost",
                 {"--tcp", ":2016", "--sim", "1", "info"},
                 "--tcp needs HOST or HOST:PORT, not ':2016'"},
        TBadCase{"RelayPortBeyondTheLast",
                 {"--tcp", "relay:65536", "--sim", "1", "info"},
                 "--tcp needs HOST or HOST:PORT, not 'relay:65536'"},
        TBadCase{"RelayIPv6WithoutItsBracket",
                 {"--tcp", "[::1:2016", "--sim", "1", "info"},
                 "--tcp needs HOST or HOST:PORT, not '[::1:2016'"},
        TBadCase{"RelayIPv6PortWithoutAColon",
                 {"--tcp", "[::1]2016", "--sim", "1", "info"},
                 "--tcp needs HOST or HOST:PORT, not '[::1]2016'"},
        TBadCase{"RelayIPv6WithAnEmptyPort", {"--tcp", "[::1]:", "--sim", "1", "info"}, "not '[::1]:'"},
        TBadCase{"OptionOfAnotherCommand",
                 {"status", "--allow-empty"},
                 "--allow-empty does not go with 'status': it can only go with users set"},
        TBadCase{"OptionOfAnotherCommandBeforeTheCommand",
                 {"--force", "settings", "put", "A=1"},
                 "--force does not go with 'settings put': it can only go with settings set, users set"},
        TBadCase{"HelpOfAnUnknownCommand", {"help", "users", "teleport"}, "unknown command 'users teleport'"},
        TBadCase{"RelayPortNotANumber",
                 {"--tcp", "relay:http", "--sim", "1", "info"},
                 "--tcp needs HOST or HOST:PORT, not 'relay:http'"},
        TBadCase{"RelayPortEmpty", {"--tcp", "relay:", "--sim", "1", "info"}, "HOST:PORT, not 'relay:'"},
        TBadCase{"RelayPortZero", {"--tcp", "relay:0", "--sim", "1", "info"}, "HOST:PORT, not 'relay:0'"},
        TBadCase{"RelaySimOfTwoLines", {"--tcp", "relay", "--sim", "89\n36", "info"}, "--tcp needs --sim ID"},
        TBadCase{
            "GateBoth", {"users", "add", "A", "1", "--gate", "AB"}, "--gate takes A, B or A+B, not 'AB'"},
        TBadCase{"MasterAndNoMaster",
                 {"users", "modify", "A", "--master", "--no-master"},
                 "--master and --no-master cannot be given together"},
        TBadCase{"AllTimeTwoWays",
                 {"users", "modify", "A", "--no-all-time", "--all-time"},
                 "--all-time and --no-all-time cannot be given together"},
        TBadCase{"PhoneOptionWithAdd", {"users", "add", "A", "1", "--phone", "2"}, "go with users modify"},
        TBadCase{"ModifyWithoutAName", {"users", "modify"}, "'users modify' takes 1 argument(s)"},
        TBadCase{"DateWithSlashes",
                 {"events", "--from", "2024/01/31"},
                 "--from needs a date as YYYY-MM-DD, not '2024/01/31'"},
        TBadCase{
            "DateWithoutLeadingZeros", {"events", "--to", "2024-1-31"}, "--to needs a date as YYYY-MM-DD"},
        TBadCase{"DateWithDashesForDigits", {"events", "--from", "2024-01---"}, "--from needs a date"},
        TBadCase{"DateWithASign", {"events", "--from", "2024--1-01"}, "--from needs a date"},
        TBadCase{"ToAndDays",
                 {"events", "--to", "2024-01-31", "--days", "2"},
                 "--to and --days cannot be given together"}),
    [](const auto& _Info) { return std::string(_Info.param.Name); });

// The help names the command it is asked for; nothing else is read.
TEST(CliOptionsHelp, IsTheHelpOfTheCommandAskedFor) {
    // Neither the unknown --loud nor the missing NAME raises an error once --help has been met.
    EXPECT_THAT(ParseCliOptions({"users", "modify", "--help", "--loud"}).Help,
                testing::HasSubstr("Usage: remoter-cli users modify [OPTIONS] NAME"));
    // The help command and the short -h lead to the same text as each other.
    EXPECT_EQ(ParseCliOptions({"help", "users", "modify"}).Help,
              ParseCliOptions({"users", "modify", "-h"}).Help);
    EXPECT_THAT(ParseCliOptions({"help"}).Help, testing::HasSubstr("Usage: remoter-cli [OPTIONS] [COMMAND]"));
    // The version travels in the Help field too. Just its beginning is compared, so a new version
    // number does not break the test.
    EXPECT_THAT(ParseCliOptions({"--version"}).Help, testing::StartsWith("remoter-cli "));
}

// A usage error names the command whose help explains it, or none for the program's own options.
TEST(CliOptionsRefused, PointToTheHelpThatExplains) {
    // Returns the command named by the error. "accepted" marks a line that raised none, which
    // keeps it apart from the empty text of an error that points to no command.
    const auto command = [](const std::vector<std::string>& _Arguments) {
        try {
            ParseCliOptions(_Arguments);
        } catch (const ECliUsage& error) {
            return error.Command();
        }
        return std::string("accepted");
    };
    EXPECT_EQ(command({"users", "add", "A", "1", "--gate", "C"}), "users add");
    EXPECT_EQ(command({"events", "--days", "x"}), "events");
    // --timeout is one of the program's own options, so its error names no command, although
    // events is on the line. --days above belongs to events and names it.
    EXPECT_EQ(command({"--timeout", "0", "events"}), "");
    // With an unknown sub-command the error points to the group, whose help can list the right
    // ones; an unknown first word has no such group and gives empty text.
    EXPECT_EQ(command({"settings", "teleport"}), "settings");
    EXPECT_EQ(command({"teleport"}), "");
}

// First and Last both belong to the range, so a single day has them equal.
struct TRangeCase {
    const char* Name;
    std::vector<std::string> Arguments;
    std::chrono::year_month_day First;
    std::chrono::year_month_day Last;
};

class CliEventRanges : public testing::TestWithParam<TRangeCase> {};

// The days as the event page's download dialog takes them, on 2024-03-10.
TEST_P(CliEventRanges, AreTheDaysOfTheEventPage) {
    using namespace std::chrono;
    // Today is passed in as a fixed day, so the results do not depend on the clock of the machine.
    const TEventRange range = CliEventRange(ParseCliOptions(GetParam().Arguments), 2024y / March / 10);
    EXPECT_EQ(range.First, GetParam().First);
    EXPECT_EQ(range.Last, GetParam().Last);
}

using namespace std::chrono;
// Without --from the days count back from today: 3 gives 7 to 10 March, four calendar days, and 10
// reaches 29 February because 2024 is a leap year. With --from they count forward, so 3 days from
// 31 January end on 3 February. --from alone means that one day.
INSTANTIATE_TEST_SUITE_P(
    CliOptions, CliEventRanges,
    testing::Values(
        TRangeCase{"Today", {"events"}, 2024y / March / 10, 2024y / March / 10},
        TRangeCase{"LastZeroDaysIsToday", {"events", "--days", "0"}, 2024y / March / 10, 2024y / March / 10},
        TRangeCase{"LastThreeDays", {"events", "--days", "3"}, 2024y / March / 7, 2024y / March / 10},
        TRangeCase{"OverTheMonthsEnd", {"events", "--days", "10"}, 2024y / February / 29, 2024y / March / 10},
        TRangeCase{"OneDay", {"events", "--from", "2024-01-31"}, 2024y / January / 31, 2024y / January / 31},
        TRangeCase{"ThreeDaysOnFromADay",
                   {"events", "--from", "2024-01-31", "--days", "3"},
                   2024y / January / 31,
                   2024y / February / 3},
        TRangeCase{"BetweenTwoDays",
                   {"events", "--from", "2024-01-31", "--to", "2024-02-02"},
                   2024y / January / 31,
                   2024y / February / 2}),
    [](const auto& _Info) { return std::string(_Info.param.Name); });

// A plain TEST may share its suite name with the parameterised fixture above, because instantiated
// suites carry the prefix CliOptions/ in their names.
TEST(CliEventRanges, StayInTheYearsOfTheModulesEvents) {
    using namespace std::chrono;
    // No date is typed here; the start is worked out from today, and 9000 days back falls in 1999.
    EXPECT_THROW(CliEventRange(ParseCliOptions({"events", "--days", "9000"}), 2024y / March / 10), ECliUsage);
    // The typed date is within the years, but two days on from 30 December 2099 is 1 January 2100,
    // one day too late.
    EXPECT_THROW(
        CliEventRange(ParseCliOptions({"events", "--from", "2099-12-30", "--days", "2"}), 2024y / March / 10),
        ECliUsage);
    // The furthest start still allowed: 24 years from 1 January 2000 are 8766 days with 6 leap
    // days, and 69 more lead to 10 March 2024, 8835 in all.
    EXPECT_EQ(CliEventRange(ParseCliOptions({"events", "--days", "8835"}), 2024y / March / 10).First,
              2000y / January / 1);
}

} // namespace
