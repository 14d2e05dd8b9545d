/*
 * Builds the list of languages a user can pick and settles which one the program starts in. A
 * saved setting decides the start language, and the system's locale does when none is saved; the
 * id is not checked against the registered languages.
 */
#include "app/LanguageSelection.h"

#include "app/ConfigurationFile.h"
#include "common/LanguageManager.h"

#include <charconv>

std::vector<TLanguageEntry> SelectableLanguages(const TLanguageManager& _Manager,
                                                const TConfigurationFile& _Configuration) {
    std::vector<TLanguageEntry> languages;
    for (int i = 0; i < _Manager.LanguageCount(); ++i) {
        const int id = _Manager.LanguageIds(i);
        if (id == _Manager.DefaultLanguageId()) {
            continue;
        }
        // A missing or empty entry leaves this empty, so the language file's own name is shown.
        std::string name;
        _Configuration.LoadSettingValue("Languages", std::to_string(id), name, "");
        languages.push_back({id, name.empty() ? _Manager.LanguageNames(i) : name});
    }
    return languages;
}

int SystemLanguageId(const std::string& _SystemLanguage) {
    constexpr int English = 1033;
    // The language code is the letters before the territory, the encoding or the modifier.
    const std::string code = _SystemLanguage.substr(0, _SystemLanguage.find_first_of("_-.@"));
    // Only a two-letter code counts, in either case: "HU-hu" is cut to "HU" and matches, "hun"
    // does not.
    const bool hungarian =
        code.size() == 2 && (code[0] == 'h' || code[0] == 'H') && (code[1] == 'u' || code[1] == 'U');
    return hungarian ? TLanguageManager::PreselectedLanguageId : English;
}

int ConfiguredLanguageId(const TConfigurationFile& _Configuration, const std::string& _SystemLanguage) {
    std::string text;
    if (!_Configuration.LoadSettingValue("UI", "Language", text, "") || text.empty()) {
        return SystemLanguageId(_SystemLanguage);
    }
    int id = 0;
    const auto [next, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    // The whole text must be a number that fits an int: "1038" passes, "1038x" stops before the
    // end and gives the preselected language.
    return error == std::errc() && next == text.data() + text.size()
               ? id
               : TLanguageManager::PreselectedLanguageId;
}
