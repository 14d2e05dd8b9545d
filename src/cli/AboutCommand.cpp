#include "cli/AboutCommand.h"

#include "app/LanguageSelection.h"
#include "app/StartupSequence.h"
#include "cli/CliPrint.h"
#include "cli/CliSession.h"
#include "common/CommonMethods.h"
#include "common/LanguageManager.h"

#include <cstdio>
#include <nlohmann/json.hpp>

int AboutCommand(const TCliOptions& _Options, TStartupSequence& _Sequence) {
    TConfigurationFile& configuration = _Sequence.Configuration();
    const auto languages = SelectableLanguages(*g_LanguageManager, configuration);
    const std::vector<TSkippedLanguageFile> skipped = g_LanguageManager->SkippedFiles();
    if (_Options.Json) {
        nlohmann::ordered_json skippedList = nlohmann::ordered_json::array();
        for (const TSkippedLanguageFile& file : skipped) {
            skippedList.push_back({{"file", file.Path.string()}, {"reason", file.Reason}});
        }
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const auto& language : languages) {
            list.push_back({{"id", language.Id}, {"name", language.Name}});
        }
        Print(_Options,
              {{"version", GetFileVersion("")},
               {"dataFolder", GetAppdataPath()},
               {"logFolder", TStartupSequence::LogFolder()},
               {"configurationFile", configuration.FileName()},
               {"configurationFileExists", configuration.Exists()},
               {"installedSeedFile", configuration.CommonFileName()},
               {"languageFolder", TStartupSequence::LanguageFolder()},
               {"languages", list},
               {"skippedLanguageFiles", skippedList}},
              {});
        return ceDone;
    }
    std::printf("Brenlo Remoter v%s\n", GetFileVersion("").c_str());
    std::printf("Data folder:          %s\n", GetAppdataPath().c_str());
    std::printf("Log folder:           %s\n", TStartupSequence::LogFolder().c_str());
    std::printf("Configuration file:   %s%s\n", configuration.FileName().c_str(),
                configuration.Exists() ? "" : " (none yet: settings are not kept)");
    std::printf("Installed seed file:  %s\n", configuration.CommonFileName().c_str());
    std::printf("Language folder:      %s\n", TStartupSequence::LanguageFolder().c_str());
    std::printf("Languages found:      %zu\n", languages.size());
    for (const auto& language : languages) {
        std::printf("  %5d  %s\n", language.Id, language.Name.c_str());
    }
    if (!skipped.empty()) {
        std::printf("Language files skipped: %zu\n", skipped.size());
        for (const TSkippedLanguageFile& file : skipped) {
            std::printf("  %s: %s\n", file.Path.string().c_str(), file.Reason.c_str());
        }
    }
    return ceDone;
}
