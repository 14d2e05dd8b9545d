/*
 * Turns the registered languages and the configuration file into what a language menu needs: the
 * entries to offer and the id to start with. Both functions read afresh on each call.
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
        std::string name;
        // Looked up under the decimal id, such as "1038"; an empty answer falls back to the
        // language file's name.
        _Configuration.LoadSettingValue("Languages", std::to_string(id), name, "");
        languages.push_back({id, name.empty() ? _Manager.LanguageNames(i) : name});
    }
    return languages;
}

int ConfiguredLanguageId(const TConfigurationFile& _Configuration) {
    const std::string preselected = std::to_string(TLanguageManager::PreselectedLanguageId);
    std::string text = preselected;
    _Configuration.LoadSettingValue("UI", "Language", text, preselected);
    int id = 0;
    const auto [next, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    // The whole text must be a number: "1038x" parses as 1038 but stops before the x, so the
    // preselected id is used.
    return error == std::errc() && next == text.data() + text.size()
               ? id
               : TLanguageManager::PreselectedLanguageId;
}
