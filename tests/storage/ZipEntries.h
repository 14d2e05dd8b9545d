#pragma once

#include <map>
#include <string>

// The entries of a zip archive by name, each inflated, found through the archive's central directory.
// Throws std::runtime_error when the bytes are not a well-formed archive of stored or deflated entries.
std::map<std::string, std::string> ZipEntries(const std::string& _Archive);
