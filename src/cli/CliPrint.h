#pragma once

#include "cli/CliOptions.h"

#include <nlohmann/json.hpp>
#include <string>

// A command's result on standard output: _Text, or with --json an object that starts with its schema
// and holds _Json (a list goes under _ListName).
void Print(const TCliOptions& _Options, const nlohmann::ordered_json& _Json, const std::string& _Text,
           const std::string& _ListName = {});
// The one line a successful write ends with ({"done": ...} with --json, nothing with --quiet).
int Done(const TCliOptions& _Options, const std::string& _What);
