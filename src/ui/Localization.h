#pragma once

class QWidget;
class TConfigurationFile;

// The windows' side of the languages.
//
// Every top-level window whose objectName is set is translated from the language file's section of that
// name, by its language controller (ui/LanguageController.h): captions, hints and combo box items of its
// controls found by objectName, then the accessible names (ui/AccessibleNames.h). A window needs no code
// for this. Texts that a window builds in code (from LangConstant or the text container) are its own to
// redo when the language changes:
//
//     connect(TLanguageController::Of(this), &TLanguageController::LanguageChanged, this, &TMyForm::Retext);
//
// Windows are expected to exist before the forced ApplyLocalization at start; one made later carries its
// built-in texts until TLanguageController::Of(window)->Apply() or the next change of language.

// Lists the languages (every registered one but the built-in texts) in every language selector
// (ui/LanguageSelector.h) and selects the one the configuration names, the system's without one (Hungarian
// for a Hungarian locale, English otherwise); the current language stays the built-in texts until
// ApplyLocalization. The language files are those the start-up sequence registered. Without a configuration,
// the one named after the executable is used.
void InitLocalization();
void InitLocalization(const TConfigurationFile& _Configuration);

// Makes the selected language current and re-texts every window, the main window's caption included, and
// saves the choice as UI/Language; unless _Forced, only when the selected language is not already the
// current one. Always shows the program's version in the language selectors.
void ApplyLocalization(bool _Forced = true);

// A choice in a language selector: selects the language and applies it.
void SelectLanguage(int _LanguageId);
