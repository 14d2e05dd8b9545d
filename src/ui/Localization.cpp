#include "ui/Localization.h"

#include "app/ConfigurationFile.h"
#include "app/LanguageSelection.h"
#include "app/StartupSequence.h"
#include "common/CommonMethods.h"
#include "common/LanguageManager.h"
#include "common/Logger.h"
#include "ui/LanguageController.h"
#include "ui/LanguageSelector.h"
#include "ui/QtTranslations.h"

#include <QApplication>
#include <QLocale>
#include <QWidget>
#include <filesystem>
#include <optional>
#include <string>

namespace {

constexpr char MainWindowName[] = "TFormMain";

// Main thread only, like every window.
struct TLocalizationState {
    std::optional<TConfigurationFile> Configuration;
    int SelectedLanguageId = TLanguageManager::PreselectedLanguageId;
};

TLocalizationState& State() {
    static TLocalizationState state;
    return state;
}

QList<TLanguageSelector*> LanguageSelectors() {
    QList<TLanguageSelector*> selectors;
    for (QWidget* window : QApplication::topLevelWidgets())
        selectors += window->findChildren<TLanguageSelector*>();
    return selectors;
}

// Names beginning with "qt_" are those Qt gives its internal widgets, so they count as unnamed
// here.
bool IsTranslatedWindow(const QWidget* _Window) {
    return !_Window->objectName().isEmpty() && !_Window->objectName().startsWith("qt_");
}

void RetextWindows() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!IsTranslatedWindow(window))
            continue;
        // The caption first: a window that adds to it (the demo mode's note) does so on LanguageChanged.
        if (window->objectName() == MainWindowName)
            window->setWindowTitle(QString::fromStdString(g_LanguageManager->Text("CAPTION_STR")));
        TLanguageController::Of(window)->Apply();
    }
}

// The user's language as the desktop gives it (LANGUAGE, else LC_ALL, LC_MESSAGES, LANG on Unix).
std::string SystemLanguage() {
    return QLocale::system().uiLanguages().value(0, QLocale::system().name()).toStdString();
}

void ShowVersion() {
    const QString version = "v" + QString::fromStdString(GetFileVersion(""));
    for (TLanguageSelector* selector : LanguageSelectors())
        selector->ShowVersion(version);
}

} // namespace

void InitLocalization() {
    // The stem drops the folder and the last extension: "/opt/tool.exe" gives "tool".
    InitLocalization(TConfigurationFile(std::filesystem::path(GetExecutablePath()).stem().string()));
}

void InitLocalization(const TConfigurationFile& _Configuration) {
    TLocalizationState& state = State();
    state.Configuration = _Configuration;
    std::vector<TLanguageEntry> languages;
    if (g_LanguageManager) {
        g_LanguageManager->SetDefaultLanguageId(TLanguageManager::BuiltinLanguageId);
        g_LanguageManager->SetLanguageId(TLanguageManager::BuiltinLanguageId);
        languages = SelectableLanguages(*g_LanguageManager, _Configuration);
    }
    AppLogSimple("Configuration file: " + _Configuration.FileName());
    AppLogSimple("Language folder: " + TStartupSequence::LanguageFolder());
    state.SelectedLanguageId = ConfiguredLanguageId(_Configuration, SystemLanguage());
    for (TLanguageSelector* selector : LanguageSelectors())
        selector->SetLanguages(languages, state.SelectedLanguageId);
}

void ApplyLocalization(bool _Forced) {
    const TLocalizationState& state = State();
    if (g_LanguageManager && (_Forced || state.SelectedLanguageId != g_LanguageManager->LanguageId())) {
        g_LanguageManager->SetLanguageId(state.SelectedLanguageId);
        TQtTranslations::Apply(g_LanguageManager->LanguageId());
        RetextWindows();
        if (state.Configuration)
            state.Configuration->SaveSettingValue("UI", "Language",
                                                  std::to_string(g_LanguageManager->LanguageId()));
    }
    ShowVersion();
}

void SelectLanguage(int _LanguageId) {
    State().SelectedLanguageId = _LanguageId;
    ApplyLocalization(false);
}
