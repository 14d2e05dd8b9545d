#include "app/CommonMethods.h"
#include "app/LanguageSelection.h"
#include "app/StartupSequence.h"
#include "common/LanguageManager.h"
#include "common/Logger.h"
#include "common/QueueDispatcher.h"

#include <cstdio>
#include <string>

namespace {

int PrintAbout(TStartupSequence& _Sequence) {
    TConfigurationFile& configuration = _Sequence.Configuration();
    configuration.CheckIniFile();
    AppLogSimple("Configuration file: " + configuration.FileName());
    AppLogSimple("Language folder: " + TStartupSequence::LanguageFolder());

    std::printf("Brenlo Remoter v%s\n", GetFileVersion("").c_str());
    std::printf("Data folder:          %s\n", GetAppdataPath().c_str());
    std::printf("Log folder:           %s\n", TStartupSequence::LogFolder().c_str());
    std::printf("Configuration file:   %s%s\n", configuration.FileName().c_str(),
                configuration.Exists() ? "" : " (none yet: settings are not kept)");
    std::printf("Installed seed file:  %s\n", configuration.CommonFileName().c_str());
    std::printf("Language folder:      %s\n", TStartupSequence::LanguageFolder().c_str());
    const auto languages = SelectableLanguages(*g_LanguageManager, configuration);
    std::printf("Languages found:      %zu\n", languages.size());
    for (const auto& language : languages) {
        std::printf("  %5d  %s\n", language.Id, language.Name.c_str());
    }
    g_LanguageManager->SetLanguageId(ConfiguredLanguageId(configuration));
    std::printf("Current language:     %d\n", g_LanguageManager->LanguageId());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "about";
    if (command != "about" || argc > 2) {
        std::fprintf(stderr, "usage: %s [about]\n", argv[0]);
        return 2;
    }
    TQueueDispatcher mainThread;
    // The command line shares the windows program's configuration file and logs.
    TStartupSequence sequence("remoter", mainThread);
    return sequence.Run([&] { return PrintAbout(sequence); });
}
