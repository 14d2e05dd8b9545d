/*
 * Writes results to standard output and problems to standard error, so that a result can be piped
 * on by itself. Done and Saved pass through Print, which chooses between text and JSON, while the
 * functions that report errors also return the exit code the command should end with.
 */
#include "cli/CliPrint.h"

#include "cli/CliSession.h"
#include "storage/FileReport.h"

#include <algorithm>
#include <iostream>

void Print(const TCliOptions& _Options, const nlohmann::ordered_json& _Json, const std::string& _Text,
           const std::string& _ListName) {
    if (!_Options.Json) {
        std::cout << _Text;
        return;
    }
    // The ordered type keeps insertion order, so the schema stays first. Without a list name the
    // members of _Json are merged in beside it, which needs _Json to be an object.
    nlohmann::ordered_json json = {{"schema", 1}};
    if (_ListName.empty()) {
        json.update(_Json);
    } else {
        json[_ListName] = _Json;
    }
    std::cout << json.dump(2) << '\n';
}

int Done(const TCliOptions& _Options, const std::string& _What) {
    Print(_Options, {{"done", _What}}, _What + "\n");
    return ceDone;
}

int Saved(const TCliOptions& _Options, int _Exit, const std::string& _What) {
    if (_Exit == ceDone) {
        Print(_Options, {{"done", "saved " + _What + " to " + _Options.Output}, {"file", _Options.Output}},
              "saved " + _What + " to " + _Options.Output + "\n");
    }
    return _Exit;
}

void PrintItems(const std::string& _Title, const std::string& _Items, char _Separator) {
    std::cout << _Title << ":\n";
    std::size_t start = 0;
    while (start < _Items.size()) {
        // A last item without a separator ends at the text's end. "A\rB\r" gives two lines and no
        // empty third, because the loop stops when start reaches the size.
        const auto end = std::min(_Items.find(_Separator, start), _Items.size());
        std::string item = _Items.substr(start, end - start);
        // The control character would not show on a terminal, so a blank takes its place.
        std::replace(item.begin(), item.end(), '\x03', ' ');
        std::cout << "  " << item << '\n';
        start = end + 1;
    }
}

std::string Counted(std::size_t _Count, const std::string& _Thing) {
    return std::to_string(_Count) + " " + _Thing + (_Count == 1 ? "" : "s");
}

int UsageError(const ECliUsage& _Error) {
    std::cerr << "remoter-cli: " << _Error.what() << '\n';
    if (!_Error.Help().empty()) {
        std::cerr << '\n' << _Error.Help();
    } else {
        std::cerr << "see remoter-cli " << (_Error.Command().empty() ? "" : _Error.Command() + " ")
                  << "--help\n";
    }
    return ceUsage;
}

int FileResult(const TFileReport& _Report, const std::string& _FileName) {
    if (_Report.Success) {
        return ceDone;
    }
    std::cerr << "remoter-cli: " << _FileName << ": " << ReportError(_Report) << '\n';
    return ceBadFile;
}

int UsersFileResult(const TFileReport& _Report, const std::string& _FileName) {
    // This test relies on ceDone being zero. A failed write returns at once, and the users left
    // out are not listed.
    if (const int exit = FileResult(_Report, _FileName)) {
        return exit;
    }
    for (const std::string& name : _Report.LeftOut) {
        std::cerr << "remoter-cli: " << _FileName << ": left out, a users file cannot hold its \";\" or line "
                  << "break: " << name << '\n';
    }
    // The file exists at this point, but the exit code still tells a script that it is incomplete.
    return _Report.LeftOut.empty() ? ceDone : ceBadFile;
}
