#include "cli/CommandTable.h"

#include "cli/CliOptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Joined(const std::vector<std::string>& _Words) {
    std::string words;
    for (const std::string& word : _Words) {
        words += (words.empty() ? "" : " ") + word;
    }
    return words;
}

// The commands a help lists below its "Subcommands:" line, but for "help", which only shows helps.
std::vector<std::string> ListedCommands(const std::string& _Help) {
    std::vector<std::string> commands;
    std::istringstream lines(_Help);
    bool listed = false;
    for (std::string line; std::getline(lines, line);) {
        if (line == "Subcommands:") {
            listed = true;
        } else if (listed && line.rfind("  ", 0) == 0) {
            std::istringstream words(line);
            std::string command;
            words >> command;
            if (command != "help") {
                commands.push_back(command);
            }
        } else if (listed && !line.empty()) {
            break;
        }
    }
    return commands;
}

// Every command the command line reads, as its words, from the helps: a command with sub-commands is
// none itself.
void CommandsOfTheHelp(const std::vector<std::string>& _Words, std::set<std::string>& _Commands) {
    std::vector<std::string> arguments = _Words;
    arguments.push_back("--help");
    const std::vector<std::string> listed = ListedCommands(ParseCliOptions(arguments).Help);
    if (listed.empty()) {
        _Commands.insert(Joined(_Words));
    }
    for (const std::string& command : listed) {
        std::vector<std::string> words = _Words;
        words.push_back(command);
        CommandsOfTheHelp(words, _Commands);
    }
}

TEST(CommandTable, HoldsEachCommandOfTheHelpOnceAndNoOther) {
    std::set<std::string> helped;
    CommandsOfTheHelp({}, helped);
    ASSERT_THAT(helped, testing::Contains("users modify")); // the helps were read at all
    std::multiset<std::string> tabled;
    for (const TCliCommand& command : CliCommands()) {
        tabled.insert(std::string(command.Words));
    }
    EXPECT_EQ(std::set<std::string>(tabled.begin(), tabled.end()), helped);
    EXPECT_EQ(tabled.size(), helped.size()) << "a command stands twice in the table";
}

TEST(CommandTable, RunsEachCommandOneWayAndAsksOnlyBeforeAConnection) {
    for (const TCliCommand& command : CliCommands()) {
        SCOPED_TRACE(std::string(command.Words));
        EXPECT_NE(command.Local == nullptr, command.OnModule == nullptr);
        EXPECT_TRUE(command.Ask == nullptr || command.OnModule != nullptr);
    }
}

TEST(CommandTable, FindsACommandByTheWordsTheOptionsGive) {
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"users", "delete", "Anna"},
                                                      {"--json", "settings", "put", "A=1"},
                                                      {"status", "--watch"},
                                                      {"profile", "list"}}) {
        const TCliOptions options = ParseCliOptions(arguments);
        const TCliCommand* command = FindCliCommand(options.Command);
        ASSERT_NE(command, nullptr) << Joined(arguments);
        EXPECT_EQ(command->Words, Joined(options.Command));
    }
    EXPECT_EQ(FindCliCommand({"users"}), nullptr);
    EXPECT_EQ(FindCliCommand({"settings", "get", "more"}), nullptr);
    EXPECT_EQ(FindCliCommand({}), nullptr);
}

} // namespace
