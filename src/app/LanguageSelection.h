#pragma once

#include <string>
#include <vector>

class TConfigurationFile;
class TLanguageManager;

struct TLanguageEntry {
    int Id;
    std::string Name;

    bool operator==(const TLanguageEntry&) const = default;
};

// The languages a user can choose: every registered one but the built-in default, named by the
// configuration file's Languages section where it gives a name, else by the language file itself.
std::vector<TLanguageEntry> SelectableLanguages(const TLanguageManager& _Manager,
                                                const TConfigurationFile& _Configuration);

// The language chosen at start: UI/Language of the configuration file, Hungarian (1038) without one.
int ConfiguredLanguageId(const TConfigurationFile& _Configuration);
