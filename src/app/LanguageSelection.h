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

// The language of a system locale or language tag ("hu_HU.UTF-8", "hu-HU", "en"): Hungarian (1038) for
// Hungarian, English (1033) for any other and for none.
int SystemLanguageId(const std::string& _SystemLanguage);

// The language chosen at start: UI/Language of the configuration file; without one saved (a first run,
// or no configuration file), the system's language (SystemLanguageId). A saved value that is no number
// selects Hungarian (1038).
int ConfiguredLanguageId(const TConfigurationFile& _Configuration, const std::string& _SystemLanguage);
