/*
 * Writes results to standard output as text or as JSON, and hands a finished write's exit code
 * back through Done.
 */
#include "cli/CliPrint.h"

#include "cli/CliSession.h"

#include <iostream>

void Print(const TCliOptions& _Options, const nlohmann::ordered_json& _Json, const std::string& _Text,
           const std::string& _ListName) {
    if (!_Options.Json) {
        std::cout << _Text;
        return;
    }
    nlohmann::ordered_json json = {{"schema", 1}};
    if (_ListName.empty()) {
        // Merges the keys of _Json after "schema", so _Json has to be an object here: {"done":
        // "x"} gives {"schema": 1, "done": "x"}.
        json.update(_Json);
    } else {
        json[_ListName] = _Json;
    }
    std::cout << json.dump(2) << '\n';
}

int Done(const TCliOptions& _Options, const std::string& _What) {
    if (_Options.Json) {
        Print(_Options, {{"done", _What}}, {});
    } else if (!_Options.Quiet) {
        std::cout << _What << '\n';
    }
    return ceDone;
}
