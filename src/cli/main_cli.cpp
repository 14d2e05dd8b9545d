#include "app/LanguageSelection.h"
#include "app/StartupSequence.h"
#include "cli/CliOptions.h"
#include "cli/CliPrint.h"
#include "cli/CliSession.h"
#include "cli/CommandTable.h"
#include "cli/InterruptWatcher.h"
#include "cli/JsonFailure.h"
#include "common/LanguageManager.h"
#include "common/QueueDispatcher.h"
#include "demo/DemoModule.h"
#include "transport/HIDBackend.h"
#include "transport/ReportSocketBackend.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int EnglishLanguageId = 1033;

// English unless another language is asked for by its id or its name.
bool SelectLanguage(const std::string& _Language, TStartupSequence& _Sequence) {
    if (_Language.empty()) {
        g_LanguageManager->SetLanguageId(EnglishLanguageId);
        return true;
    }
    for (const TLanguageEntry& language :
         SelectableLanguages(*g_LanguageManager, _Sequence.Configuration())) {
        // Matches the id in decimal digits or the full name in the same letter case; the first
        // match wins.
        if (std::to_string(language.Id) == _Language || language.Name == _Language) {
            g_LanguageManager->SetLanguageId(language.Id);
            return true;
        }
    }
    return false;
}

// --json among the options, for a command line that cannot be read as a whole.
bool AsksForJson(const std::vector<std::string>& _Arguments) {
    // Words after "--" are plain arguments, so a "--json" there does not count. Without a "--" the
    // search covers the whole line, and end is the list's own end.
    const auto end = std::find(_Arguments.begin(), _Arguments.end(), "--");
    return std::find(_Arguments.begin(), end, "--json") != end;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    TCliOptions options;
    {
        // The command line's own words are English, and so are the messages of the rules it applies to
        // the options before the program's language is chosen.
        TLanguageManager optionTexts;
        optionTexts.ScanForLangFiles(TStartupSequence::LanguageFolder());
        optionTexts.SetLanguageId(EnglishLanguageId);
        g_LanguageManager = &optionTexts;
        try {
            options = ParseCliOptions(arguments);
            g_LanguageManager = nullptr;
        } catch (const ECliUsage& error) {
            g_LanguageManager = nullptr;
            if (AsksForJson(arguments)) {
                const TJsonFailure failure(std::cerr);
                const int exit = UsageError(error);
                std::cout << failure.Json(exit);
                return exit;
            }
            return UsageError(error);
        }
    }
    if (!options.Help.empty()) {
        std::cout << options.Help;
        return ceDone;
    }
    std::optional<TJsonFailure> failure;
    if (options.Json) {
        failure.emplace(std::cerr);
    }
    TQueueDispatcher mainThread; // outlives the interrupt watcher, which wakes it
    const TInterruptWatcher
        interrupts; // before any other thread: every thread started later leaves the signals to it
    std::unique_ptr<TDemoModule> demo;
    if (options.Connection == ccDemo) {
        demo = std::make_unique<TDemoModule>();
    } else if (options.Connection == ccUSBSocket) {
        SetHIDBackend(std::make_shared<TReportSocketBackend>(options.SocketPath));
    }
    // The command line shares the windows program's configuration file and logs.
    TStartupSequence sequence("remoter", mainThread);
    const int exit = sequence.Run([&] {
        sequence.Configuration().CheckIniFile();
        if (const std::string problem = sequence.Configuration().ReadProblem(); !problem.empty()) {
            std::cerr << "remoter-cli: " << problem << "; the program goes on without its settings\n";
        }
        if (!SelectLanguage(options.Language, sequence)) {
            std::cerr << "remoter-cli: no language '" << options.Language << "' (see remoter-cli about)\n";
            return static_cast<int>(ceUsage);
        }
        return RunCliCommand(options, mainThread, sequence);
    });
    // A signal's cancellation ends as the shell reports a process the signal ended.
    const int code = TInterruptWatcher::Signal() != 0 ? 128 + TInterruptWatcher::Signal() : exit;
    if (failure && code != ceDone) {
        std::cout << failure->Json(code, options.Watch);
    }
    return code;
}
